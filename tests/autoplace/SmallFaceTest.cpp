// A face small in a large photo, as a phone takes a portrait from across a room: placed as the
// window places it (the photo decoded at the size placement asks for), mirrored as well.
#include "AutoPlace.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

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
    // On the face: the nose tip inside the pasted portrait.
    EXPECT_TRUE(QRectF(where).contains(placed.pixels[14]))
        << placed.pixels[14].x() << ", " << placed.pixels[14].y();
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
