// The short-range detector: its boxes and eye points decoded from the model's four heads, and
// the turn of a face it gives, so that a turned portrait is found in one look.
#include "support/HandPlaced.h"
#include "vision/FaceMesh.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace kalvora::vision {
namespace {

/** A picture turned about its middle by `degrees` (counter-clockwise), its corners filled. */
cv::Mat turned(const cv::Mat& rgb, double degrees) {
    cv::Mat out;
    cv::warpAffine(
        rgb, out,
        cv::getRotationMatrix2D(cv::Point2f(rgb.cols / 2.0f, rgb.rows / 2.0f), degrees, 1),
        rgb.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

TEST(FaceDetector, ItsEyesAreThePortraitsEyesAndItsTurnTheFaces) {
    auto loaded = FaceDetector::load(KALVORA_DETECTOR_MODEL);
    cv::Mat photo = cv::imread(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
    if (photo.empty() || std::holds_alternative<std::string>(loaded))
        GTEST_SKIP() << "the face detector or the test portrait is not installed";
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    FaceDetector& detector = std::get<FaceDetector>(loaded);
    // The eye centres from the hand-placed eye corners (P9, P10 and P11, P12).
    const auto hand = test::handPlacedPoints(KALVORA_FIXTURES "/grace_hopper.json");
    ASSERT_EQ(hand.size(), 28u);
    const auto middle = [&](int a, int b) {
        return cv::Point2f(float(hand[std::size_t(a)].first + hand[std::size_t(b)].first) / 2,
                           float(hand[std::size_t(a)].second + hand[std::size_t(b)].second) / 2);
    };
    const cv::Point2f left = middle(8, 9), right = middle(10, 11);
    const double apart = cv::norm(right - left);
    for (const double degrees : {0.0, 25.0, -40.0}) {
        SCOPED_TRACE(degrees);
        const std::vector<DetectedFace> faces = detector.detect(turned(photo, degrees));
        ASSERT_EQ(faces.size(), 1u);
        const DetectedFace& face = faces[0];
        EXPECT_GT(face.score, 0.8f);
        const cv::Mat turn =
            cv::getRotationMatrix2D(cv::Point2f(photo.cols / 2.0f, photo.rows / 2.0f), degrees, 1);
        const auto moved = [&turn](cv::Point2f p) {
            return cv::Point2f(float(turn.at<double>(0, 0) * p.x + turn.at<double>(0, 1) * p.y +
                                     turn.at<double>(0, 2)),
                               float(turn.at<double>(1, 0) * p.x + turn.at<double>(1, 1) * p.y +
                                     turn.at<double>(1, 2)));
        };
        EXPECT_LT(cv::norm(face.points[0] - moved(left)), 0.2 * apart);
        EXPECT_LT(cv::norm(face.points[1] - moved(right)), 0.2 * apart);
        // The box about the face, about twice the eye distance across.
        EXPECT_LT(cv::norm(face.centre - moved((left + right) / 2)), apart);
        EXPECT_GT(face.size, 1.5 * apart);
        EXPECT_LT(face.size, 3.0 * apart);
    }
}

TEST(FaceDetector, ATurnedPortraitIsFoundInOneLookWithItsTurn) {
    auto loaded =
        FaceMesh::load(KALVORA_FACE_MODEL, KALVORA_FACE_CASCADE, {}, KALVORA_DETECTOR_MODEL);
    cv::Mat photo = cv::imread(KALVORA_TEST_PHOTOS "/astronaut.png");
    if (photo.empty() || std::holds_alternative<std::string>(loaded))
        GTEST_SKIP() << "the face models or the test portrait is not installed";
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    FaceMesh& mesh = std::get<FaceMesh>(loaded);
    // Upright the portrait's eye line leans by about 10 degrees; turned by 35 more, the
    // cascade sees no upright face and the detector's eyes give the turn to a few degrees
    // (the cascade's turned search would give a multiple of 15).
    const std::vector<FaceBox> upright = mesh.detect(photo);
    ASSERT_FALSE(upright.empty());
    const std::vector<FaceBox> faces = mesh.detect(turned(photo, 35));
    ASSERT_EQ(faces.size(), 1u);
    const std::optional<Mesh> found = mesh.find(turned(photo, 35));
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(std::fmod(faces[0].angle, 15.0), 0.0) << "a turn of the cascade's search";
    EXPECT_NEAR(faces[0].angle, FaceMesh::boxOf(*found).angle, 5.0);
}

} // namespace
} // namespace kalvora::vision
