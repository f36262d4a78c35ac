#include "support/HandPlaced.h"
#include "vision/FaceMesh.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kalvora::vision {
namespace {

/** The hand-placed points of a fixture file. */
std::vector<cv::Point2f> handPlaced(const std::string& fixture) {
    std::vector<cv::Point2f> points;
    for (const auto& [x, y] : test::handPlacedPoints(std::string(KALVORA_FIXTURES "/") + fixture))
        points.emplace_back(float(x), float(y));
    return points;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Group {
    const char* name;
    std::vector<int> landmarks; // numbers, P1 = 1
    double goal;                // median error, % of the distance between the eye centres
};

const std::vector<Group> Groups{
    {"eye corners", {9, 10, 11, 12}, 3},
    {"nose", {15, 16, 17, 18, 19, 20}, 3},
    {"mouth", {23, 24, 25, 26}, 3},
    {"brows", {5, 6, 7, 8}, 6},
    {"chin and jaw", {4, 21, 22, 27, 28}, 6},
    {"cheeks", {13, 14}, 6},
    {"hairline", {1, 2, 3}, 0}, // reported only
};

class PlacementAccuracy : public testing::TestWithParam<const char*> {};

TEST_P(PlacementAccuracy, TheFrontLandmarksLieWhereTheyWerePlacedByHand) {
    const std::string photoName = GetParam();
    auto loaded = FaceMesh::load(KALVORA_FACE_MODEL, KALVORA_FACE_CASCADE, KALVORA_IRIS_MODEL,
                                 KALVORA_DETECTOR_MODEL);
    cv::Mat photo = cv::imread(std::string(KALVORA_TEST_PHOTOS "/") + photoName);
    if (std::holds_alternative<std::string>(loaded) || photo.empty())
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    const std::vector<cv::Point2f> hand =
        handPlaced(photoName.substr(0, photoName.find('.')) + ".json");
    ASSERT_EQ(hand.size(), 28u);
    const std::optional<Mesh> mesh = std::get<FaceMesh>(loaded).find(photo);
    ASSERT_TRUE(mesh.has_value());
    const auto found = frontLandmarksFromMesh(*mesh, photo);
    const auto eyeCentre = [&hand](int outer, int inner) {
        return (hand[std::size_t(outer - 1)] + hand[std::size_t(inner - 1)]) / 2;
    };
    const double eyes = cv::norm(eyeCentre(9, 10) - eyeCentre(12, 11));
    std::printf("%s: eye centres %.1f px apart\n", photoName.c_str(), eyes);
    for (const Group& group : Groups) {
        std::vector<double> errors;
        for (int n : group.landmarks)
            errors.push_back(100 * cv::norm(found[std::size_t(n - 1)] - hand[std::size_t(n - 1)]) /
                             eyes);
        const double middle = median(errors);
        std::printf("  %-13s median %5.2f %%, worst %5.2f %%\n", group.name, middle,
                    *std::max_element(errors.begin(), errors.end()));
        if (group.goal > 0) {
            EXPECT_LE(middle, group.goal) << group.name;
        }
    }
    // Each point of a left and right pair on its own side, as on the sample face: a swap moves
    // two points of a group of five, which its median would not show.
    for (const auto& [left, right] : {std::pair{1, 2},
                                      {5, 8},
                                      {6, 7},
                                      {9, 12},
                                      {10, 11},
                                      {13, 14},
                                      {17, 18},
                                      {19, 20},
                                      {21, 22},
                                      {23, 24},
                                      {27, 28}})
        EXPECT_LT(found[std::size_t(left - 1)].x, found[std::size_t(right - 1)].x)
            << "P" << left << " and P" << right;
}

/** A portrait as users' photos stand: turned in the picture (about its centre, the photo's
 *  size kept and its corners filled from its edges), or cropped close around the face. */
struct Variant {
    const char* photo;
    double angle; ///< degrees, counter-clockwise as shown
    bool cropped; ///< to the brows and the chin, with 3 % of the face around them
};
void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.photo << (v.cropped ? " cropped" : "") << " turned " << v.angle;
}

class TurnedOrCropped : public testing::TestWithParam<Variant> {};

TEST_P(TurnedOrCropped, TheFaceIsFoundAndItsInnerPointsAreAsGoodAsUpright) {
    const Variant& v = GetParam();
    auto loaded = FaceMesh::load(KALVORA_FACE_MODEL, KALVORA_FACE_CASCADE, KALVORA_IRIS_MODEL,
                                 KALVORA_DETECTOR_MODEL);
    cv::Mat photo = cv::imread(std::string(KALVORA_TEST_PHOTOS "/") + v.photo);
    if (std::holds_alternative<std::string>(loaded) || photo.empty())
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    const std::string name = v.photo;
    std::vector<cv::Point2f> hand = handPlaced(name.substr(0, name.find('.')) + ".json");
    ASSERT_EQ(hand.size(), 28u);
    if (v.cropped) {
        // From the brows (P5-P8) to the chin (P4) and the face's sides (P13, P14).
        const cv::Rect2f face =
            cv::boundingRect(std::vector<cv::Point2f>(hand.begin() + 3, hand.end()));
        const float margin = 0.03f * face.width;
        const cv::Rect crop =
            cv::Rect(cv::Point(int(face.x - margin), int(face.y - margin)),
                     cv::Point(int(face.br().x + margin), int(face.br().y + margin))) &
            cv::Rect(0, 0, photo.cols, photo.rows);
        photo = photo(crop).clone();
        for (cv::Point2f& p : hand)
            p -= cv::Point2f(float(crop.x), float(crop.y));
    }
    if (v.angle != 0) {
        const cv::Point2f centre(photo.cols / 2.0f, photo.rows / 2.0f);
        const cv::Mat turn = cv::getRotationMatrix2D(centre, v.angle, 1);
        cv::warpAffine(photo, photo, turn, photo.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        for (cv::Point2f& p : hand) { // pixel centres at +0.5 turn about the same point
            const cv::Point2f q = p - cv::Point2f(0.5f, 0.5f);
            p = cv::Point2f(float(turn.at<double>(0, 0) * q.x + turn.at<double>(0, 1) * q.y +
                                  turn.at<double>(0, 2)),
                            float(turn.at<double>(1, 0) * q.x + turn.at<double>(1, 1) * q.y +
                                  turn.at<double>(1, 2))) +
                cv::Point2f(0.5f, 0.5f);
        }
    }
    const std::optional<Mesh> mesh = std::get<FaceMesh>(loaded).find(photo);
    ASSERT_TRUE(mesh.has_value()) << "no face found";
    const auto found = frontLandmarksFromMesh(*mesh, photo);
    const auto eyeCentre = [&hand](int outer, int inner) {
        return (hand[std::size_t(outer - 1)] + hand[std::size_t(inner - 1)]) / 2;
    };
    const double eyes = cv::norm(eyeCentre(9, 10) - eyeCentre(12, 11));
    for (const Group& group : Groups) {
        if (group.goal != 3)
            continue; // the eyes, the nose and the mouth
        std::vector<double> errors;
        for (int n : group.landmarks)
            errors.push_back(100 * cv::norm(found[std::size_t(n - 1)] - hand[std::size_t(n - 1)]) /
                             eyes);
        std::printf("  %-13s median %5.2f %%\n", group.name, median(errors));
        // The upright goal is 3 %; a turned or cropped photo is resampled or loses the context
        // around the face, which on the astronaut's small face (43 px between the eyes, 1 % is
        // 0.4 px) costs up to 2.5 % more (a pixel).
        EXPECT_LE(median(errors), group.goal + 2.5) << group.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Portraits, TurnedOrCropped,
    testing::Values(Variant{"grace_hopper.jpg", 15, false}, Variant{"grace_hopper.jpg", -15, false},
                    Variant{"grace_hopper.jpg", 30, false}, Variant{"grace_hopper.jpg", -30, false},
                    Variant{"grace_hopper.jpg", 45, false}, Variant{"grace_hopper.jpg", -45, false},
                    Variant{"grace_hopper.jpg", 0, true}, Variant{"grace_hopper.jpg", 30, true},
                    Variant{"astronaut.png", 15, false}, Variant{"astronaut.png", -15, false},
                    Variant{"astronaut.png", 30, false}, Variant{"astronaut.png", -30, false},
                    Variant{"astronaut.png", 45, false}, Variant{"astronaut.png", -45, false},
                    Variant{"astronaut.png", 0, true}, Variant{"astronaut.png", -30, true}),
    [](const auto& info) {
        std::string name = std::string(info.param.photo);
        name = name.substr(0, name.find('.')) + (info.param.cropped ? "_cropped" : "") +
               "_turned_" + (info.param.angle < 0 ? "minus" : "") +
               std::to_string(int(std::abs(info.param.angle)));
        return name;
    });

/** Points the model cannot see are marked to check: the hairline under the portrait's cap, the
 *  chin under a beard painted on it (dark, rough as hair is); the eyes, nose and mouth are not. */
TEST(PointsToCheck, AreThoseThatCannotBeSeen) {
    auto loaded = FaceMesh::load(KALVORA_FACE_MODEL, KALVORA_FACE_CASCADE, KALVORA_IRIS_MODEL,
                                 KALVORA_DETECTOR_MODEL);
    cv::Mat photo = cv::imread(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
    if (std::holds_alternative<std::string>(loaded) || photo.empty())
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    FaceMesh& faces = std::get<FaceMesh>(loaded);
    const auto toCheck = [&faces](const cv::Mat& rgb) {
        const std::optional<Mesh> mesh = faces.find(rgb);
        std::vector<int> numbers;
        if (!mesh) {
            ADD_FAILURE() << "no face found";
            return numbers;
        }
        std::array<float, 28> confidence{};
        frontLandmarksFromMesh(*mesh, rgb, &confidence);
        for (std::size_t i = 0; i < confidence.size(); ++i)
            if (confidence[i] < SureEnough)
                numbers.push_back(int(i) + 1);
        return numbers;
    };
    EXPECT_EQ(toCheck(photo), (std::vector<int>{1, 2, 3}));

    // A beard: dark brown hairs over the chin and the jaw, from under the mouth down.
    const std::vector<cv::Point2f> hand = handPlaced("grace_hopper.json");
    cv::Mat mask = cv::Mat::zeros(photo.size(), CV_8UC1);
    const std::vector<cv::Point> beard{hand[20],
                                       hand[22] + (hand[3] - hand[22]) * 0.3f,
                                       hand[23] + (hand[3] - hand[23]) * 0.3f,
                                       hand[21],
                                       hand[27] + cv::Point2f(0, 6),
                                       hand[3] + cv::Point2f(0, 8),
                                       hand[26] + cv::Point2f(0, 6)};
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{beard}, cv::Scalar(255));
    cv::Mat hairs(photo.size(), CV_8UC3, cv::Scalar(70, 50, 35));
    cv::RNG random(7);
    for (int strand = 0; strand < int(hairs.total() / 20); ++strand) {
        const cv::Point from(random.uniform(0, hairs.cols), random.uniform(0, hairs.rows));
        const cv::Point along(random.uniform(-2, 3), random.uniform(3, 7));
        cv::line(hairs, from, from + along,
                 random.uniform(0, 2) ? cv::Scalar(25, 18, 12) : cv::Scalar(140, 105, 80));
    }
    cv::Mat bearded = photo.clone();
    hairs.copyTo(bearded, mask);
    const std::vector<int> beardCheck = toCheck(bearded);
    for (int chin : {4, 27, 28})
        EXPECT_NE(std::find(beardCheck.begin(), beardCheck.end(), chin), beardCheck.end())
            << "P" << chin;
    for (int seen : {9, 10, 11, 12, 15, 16, 23, 24})
        EXPECT_EQ(std::find(beardCheck.begin(), beardCheck.end(), seen), beardCheck.end())
            << "P" << seen;
}

INSTANTIATE_TEST_SUITE_P(Portraits, PlacementAccuracy,
                         testing::Values("grace_hopper.jpg", "astronaut.png"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace kalvora::vision
