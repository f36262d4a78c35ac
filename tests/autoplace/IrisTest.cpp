// The scale's iris markers start where placement found the irises' edges: on both portraits
// within a unit of where they were marked by hand.
#include "AutoPlace.h"
#include "support/HandPlaced.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kalvora {
namespace {

// Each parameter is a portrait's file name. The test places the portrait automatically, then
// compares its four iris edges, index by index, with the hand-marked ones in frame units, so both
// lists must keep the same order.
class IrisEdges : public testing::TestWithParam<const char*> {};

TEST_P(IrisEdges, LieWithinAUnitOfTheHandMarkedOnes) {
    const std::string photo = GetParam();
    const QString file = QString(KALVORA_TEST_PHOTOS "/") + photo.c_str();
    // A missing photo would load as a null image and give the frame below an empty size.
    if (!QFileInfo::exists(file) || !QFileInfo::exists(faceModelFile()) ||
        !QFileInfo::exists(irisModelFile()))
        GTEST_SKIP() << "the face or iris model or the test portrait is not installed";
    const FrameGeometry frame{QRectF(8, 8, 257, 321), QImage(file).size(), 0, false};
    const AutoPlacement placed = autoPlaceFile(file, frame, PlacedView::Front);
    ASSERT_EQ(placed.outcome, AutoPlacement::Outcome::Placed) << placed.detail.toStdString();
    // The fixture's name comes from the photo's stem: "grace_hopper.jpg" reads
    // "grace_hopper_irises.json".
    const auto hand = test::handPlacedPoints(std::string(KALVORA_FIXTURES "/") +
                                             photo.substr(0, photo.find('.')) + "_irises.json");
    // Both counts are fatal checks because the loop indexes four entries of each list.
    ASSERT_EQ(hand.size(), 4u);
    ASSERT_EQ(placed.irisEdges.size(), 4u);
    double worst = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The marks are in photo pixels, so they go through the same frame that placement used.
        const QPointF marked = frame.toUnits(QPointF(hand[i].first, hand[i].second));
        const TPointF found = placed.irisEdges[i];
        const double off = std::hypot(found.X - marked.x(), found.Y - marked.y());
        worst = std::max(worst, off);
        // Not fatal, so the remaining edges still count towards the printed worst distance.
        EXPECT_LE(off, 1.0) << "edge " << i << ": found (" << found.X << ", " << found.Y
                            << "), marked (" << marked.x() << ", " << marked.y() << ")";
    }
    std::printf("%s: iris edges at most %.2f units from the hand-marked ones\n", photo.c_str(),
                worst);
}

INSTANTIATE_TEST_SUITE_P(Portraits, IrisEdges, testing::Values("grace_hopper.jpg", "astronaut.png"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, so the
                             // extension is cut at the dot.
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace kalvora
