#include "vision/Profile.h"

#include "SampleFace.h"
#include "landmarks/Landmarks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <opencv2/imgproc.hpp>

#include <cstdio>

namespace kalvora::vision {
namespace {

/** The program's own sample profile drawn large, so that its landmarks are known exactly. */
struct DrawnProfile {
    cv::Mat rgb;
    std::array<cv::Point2f, 17> truth; // in the picture's pixels
    double headLength;                 // S1 to S15, pixels
};

DrawnProfile drawnProfile(bool noisyBackground, bool mirrored) {
    const QSize size(800, 969); // the sample frame's proportions, 3 pixels a unit
    QImage picture = sampleface::sidePicture(size).convertToFormat(QImage::Format_RGB888);
    const QRgb paper = picture.pixel(0, 0);
    if (noisyBackground) {
        QRandomGenerator random(17);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == paper)
                    picture.setPixel(x, y, random.generate() | 0xFF000000);
    }
    if (mirrored)
        picture = picture.mirrored(true, false);
    DrawnProfile d;
    d.rgb = cv::Mat(picture.height(), picture.width(), CV_8UC3, picture.bits(),
                    std::size_t(picture.bytesPerLine()))
                .clone();
    const QTransform toPicture = sampleface::rectangleToPicture(size, sampleface::SideFrame);
    for (std::size_t i = 0; i < 17; ++i) {
        const TPointF s = SideLandmarkTable[i].sample;
        QPointF p = toPicture.map(QPointF(s.X, s.Y));
        if (mirrored)
            p.setX(size.width() - p.x());
        d.truth[i] = cv::Point2f(float(p.x()), float(p.y()));
    }
    d.headLength = cv::norm(d.truth[14] - d.truth[0]);
    return d;
}

struct Case {
    const char* name;
    bool noisy, mirrored;
};

class SampleProfile : public testing::TestWithParam<Case> {};

TEST_P(SampleProfile, ContourLandmarksLieOnTheDrawnProfile) {
    const DrawnProfile drawn = drawnProfile(GetParam().noisy, GetParam().mirrored);
    const std::optional<Profile> found = findProfile(drawn.rgb);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->facesRight, GetParam().mirrored);
    std::printf("%s (error, %% of head length):", GetParam().name);
    for (int n = 1; n <= 17; ++n) {
        const double error =
            100 * cv::norm(found->points[std::size_t(n - 1)] - drawn.truth[std::size_t(n - 1)]) /
            drawn.headLength;
        std::printf(" S%d %.2f", n, error);
        // S5, S9 and S13 lie inside the head and follow the others. The hairline S1, and S2 just
        // below it, are where the outline meets the hair's colour, which the drawing ends in a
        // thin wedge along the outline: they are held to a looser bound.
        const bool onContour = n != 5 && n != 9 && n != 13;
        if (n == 1 || n == 2) {
            EXPECT_LE(error, 3.0) << "S" << n;
        } else if (onContour) {
            EXPECT_LE(error, 2.0) << "S" << n;
        } else {
            EXPECT_LE(error, 4.0) << "S" << n;
        }
    }
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, SampleProfile,
                         testing::Values(Case{"plain", false, false}, Case{"noisy", true, false},
                                         Case{"mirrored", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Profile, NoHeadInAPictureOfNothing) {
    EXPECT_FALSE(findProfile(cv::Mat()).has_value());
    EXPECT_FALSE(findProfile(cv::Mat(300, 240, CV_8UC3, cv::Scalar(200, 200, 200))).has_value());
}

} // namespace
} // namespace kalvora::vision
