// A face small in a large photo, as a phone takes a portrait from across a room: placed as the
// window places it (the photo decoded at the size placement asks for), mirrored as well.
#include "AutoPlace.h"
#include "support/HandPlaced.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kalvora {
namespace {

struct Small {
    const char* photo;
    double share; ///< the portrait's width, of the large photo's
    bool mirrored;
};

class SmallFace : public testing::TestWithParam<Small> {};

TEST_P(SmallFace, IsFoundInATwelveMegapixelPhoto) {
    const Small s = GetParam();
    const QImage portrait(QString(KALVORA_TEST_PHOTOS "/") + s.photo);
    if (portrait.isNull() || !QFileInfo::exists(faceModelFile()))
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    // 4000 x 3000 of a plain room colour, the portrait off centre in it, as a file.
    const QSize large(4000, 3000);
    QImage photo(large, QImage::Format_RGB888);
    photo.fill(QColor(0x9A, 0x94, 0x8C));
    const QRect where(QPoint(2400, 900), portrait.size().scaled(int(s.share * large.width()),
                                                                100000, Qt::KeepAspectRatio));
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(where, s.mirrored ? portrait.mirrored(true, false) : portrait);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("large.jpg");
    ASSERT_TRUE(photo.save(file, "JPEG", 92));
    const AutoPlacement placed =
        autoPlaceFile(file, FrameGeometry{QRectF(8, 8, 257, 321), {}, 0, false}, PlacedView::Front);
    ASSERT_EQ(placed.outcome, AutoPlacement::Outcome::Placed) << placed.detail.toStdString();
    // Where the hand-placed points are, in the large photo; mirrored, each is its partner's.
    const std::string name = s.photo;
    const auto hand = test::handPlacedPoints(std::string(KALVORA_FIXTURES "/") +
                                             name.substr(0, name.find('.')) + ".json");
    ASSERT_EQ(hand.size(), 28u);
    const double scale = double(where.width()) / portrait.width();
    const auto truth = [&](std::size_t i) {
        const auto [x, y] = hand[s.mirrored ? std::size_t(FrontMirrorIndex[i]) : i];
        return QPointF(where.x() + (s.mirrored ? portrait.width() - x : x) * scale,
                       where.y() + y * scale);
    };
    const auto middle = [&](std::size_t a, std::size_t b) { return (truth(a) + truth(b)) / 2; };
    const QPointF eyes = middle(8, 9) - middle(10, 11);
    const double eyeDistance = std::hypot(eyes.x(), eyes.y());
    // The eyes, nose and mouth as near as the face's size allows: within 8 % of the distance
    // between the eye centres (median), as on the portraits at their own size.
    std::vector<double> errors;
    for (std::size_t i : {8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25}) {
        const QPointF d = placed.pixels[i] - truth(i);
        errors.push_back(100 * std::hypot(d.x(), d.y()) / eyeDistance);
    }
    std::nth_element(errors.begin(), errors.begin() + 7, errors.end());
    std::printf("%s: eye centres %.0f px apart, median error %.1f %%\n", name.c_str(), eyeDistance,
                errors[7]);
    EXPECT_LE(errors[7], 8.0);
}

INSTANTIATE_TEST_SUITE_P(Portraits, SmallFace,
                         testing::Values(Small{"grace_hopper.jpg", 0.12, false},
                                         Small{"grace_hopper.jpg", 0.12, true},
                                         Small{"grace_hopper.jpg", 0.08, false},
                                         Small{"astronaut.png", 0.12, false},
                                         Small{"astronaut.png", 0.12, true}),
                         [](const auto& info) {
                             const std::string name = info.param.photo;
                             return name.substr(0, name.find('.')) + "_" +
                                    std::to_string(int(info.param.share * 100)) +
                                    (info.param.mirrored ? "_mirrored" : "");
                         });

} // namespace
} // namespace kalvora
