#include "vision/Profile.h"

#include "DrawnHeads.h"
#include "SampleFace.h"
#include "landmarks/Landmarks.h"
#include "vision/FaceMesh.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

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
    const auto search = findProfile(drawn.rgb);
    ASSERT_TRUE(std::holds_alternative<Profile>(search));
    const Profile* found = &std::get<Profile>(search);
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

/** The person model and the face detector, read once; none when not installed. */
PersonModel* personModel() {
    static std::optional<PersonModel> model = []() -> std::optional<PersonModel> {
        auto loaded = PersonModel::load(KALVORA_PERSON_MODEL);
        if (auto* read = std::get_if<PersonModel>(&loaded))
            return std::move(*read);
        return std::nullopt;
    }();
    return model ? &*model : nullptr;
}

FaceDetector* faceDetector() {
    static std::optional<FaceDetector> model = []() -> std::optional<FaceDetector> {
        auto loaded = FaceDetector::load(KALVORA_DETECTOR_MODEL);
        if (auto* read = std::get_if<FaceDetector>(&loaded))
            return std::move(*read);
        return std::nullopt;
    }();
    return model ? &*model : nullptr;
}

/** The models as placement uses them where all are installed. */
ProfileModels installedModels() {
    return {personModel(), faceDetector()};
}

/** The median of some errors. */
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/** Each varied head is placed, looking the right way, with its points near where they were
 *  drawn; a point that cannot be seen (the hairline of a bald head, under a fringe or a cap,
 *  the chin under a beard) is marked to check. Only a head in a busy room may be refused
 *  instead (and a cap, without the face detector), never placed wrong. Prints the accuracy by
 *  group. */
void placeTheVariedSet(bool heldOut, const ProfileModels& models) {
    std::map<std::string, std::vector<double>> byGroup;
    std::map<std::string, int> heads, refused, toCheck;
    std::map<std::string, std::vector<double>> byGroupToCheck;
    std::map<std::string, std::vector<double>> inside; // S5, S9, S13: inside the head
    for (const drawnheads::Look& look : drawnheads::variedSet(heldOut)) {
        SCOPED_TRACE(look.name);
        const drawnheads::Drawn d = drawnheads::draw(look);
        const auto search = findProfile(d.rgb, models);
        ++heads[look.group];
        const Profile* found = std::get_if<Profile>(&search);
        if (!found) {
            ++refused[look.group];
            // Without the detector a cap's brim stands where the nose should: refused, not
            // placed on the brim.
            EXPECT_TRUE(look.clutter || (!models.detector && look.hair == drawnheads::Hair::Cap))
                << "not placed";
            continue;
        }
        EXPECT_EQ(found->facesRight, look.facesRight);
        std::vector<double> errors;
        for (std::size_t i = 0; i < 17; ++i) {
            const double error = 100 * cv::norm(found->points[i] - d.truth[i]) / d.headLength;
            if (d.hidden[i]) {
                // Marked to check, and estimated from the points that are seen, not taken from
                // the outline of the hair or the beard over it.
                EXPECT_LT(found->confidence[i], SureEnough) << "S" << i + 1 << " hidden";
                EXPECT_LE(error, 8.0) << "S" << i + 1 << " hidden";
                continue;
            }
            // A point placement doubts is the user's to check: it may be off, it says so.
            if (found->confidence[i] < SureEnough) {
                ++toCheck[look.group];
                byGroupToCheck[look.group].push_back(error);
                continue;
            }
            // S5, S9, S13 lie inside the head and follow the others; S1 and S2 go with the hair;
            // S16, the corner under the jaw, is where the neck meets what is behind it.
            const bool loose = i == 4 || i == 8 || i == 12 || i < 2 || i == 15;
            EXPECT_LE(error, loose ? 7.0 : 4.0) << "S" << i + 1;
            errors.push_back(error);
            byGroup[look.group].push_back(error);
            if (i == 4 || i == 8 || i == 12)
                inside[look.group].push_back(error);
        }
        // Faces far from the sample's proportions are held to a looser median: a nose that is
        // hardly there puts the points about it less sharply.
        EXPECT_LE(median(errors), look.group == "uncommon proportions" ? 3.0 : 2.0);
    }
    std::printf("%s heads, %s: median error by group, %% of the head length (S1 to S15)\n",
                heldOut ? "Held-out" : "Tuning",
                models.person && models.detector
                    ? "with the person model and the face detector"
                    : "without the person model and the face detector");
    for (const auto& [group, count] : heads) {
        const auto& errors = byGroup[group];
        const auto& doubted = byGroupToCheck[group];
        std::printf("  %-24s %d/%d placed  median %.1f  worst %.1f  inside the head median %.1f"
                    "  to check %d (worst %.1f)\n",
                    group.c_str(), count - refused[group], count, median(errors),
                    errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end()),
                    median(inside[group]), toCheck[group],
                    doubted.empty() ? 0.0 : *std::max_element(doubted.begin(), doubted.end()));
    }
}

TEST(VariedHeads, TheHeadsTunedOnArePlaced) {
    placeTheVariedSet(false, installedModels());
}

TEST(VariedHeads, TheHeldOutHeadsArePlaced) {
    if (!personModel() || !faceDetector())
        GTEST_SKIP() << "the person model or the face detector is not installed";
    placeTheVariedSet(true, installedModels());
}

// Where those models are not installed, the silhouette comes from GrabCut alone and the way
// the face looks from the outline's bends.
TEST(VariedHeads, TheHeldOutHeadsArePlacedWithoutThePersonModelOrTheDetector) {
    placeTheVariedSet(true, {});
}

/** A photo without colour (black and white) says nothing of skin: its profile is placed. */
TEST(VariedHeads, AProfileInBlackAndWhiteIsPlaced) {
    drawnheads::Look look = drawnheads::variedSet(true).front();
    look.wall = QColor(0x50, 0x54, 0x58); // skin and wall apart in grey as well
    const drawnheads::Drawn d = drawnheads::draw(look);
    cv::Mat grey, rgb;
    cv::cvtColor(d.rgb, grey, cv::COLOR_RGB2GRAY);
    cv::cvtColor(grey, rgb, cv::COLOR_GRAY2RGB);
    const auto search = findProfile(rgb);
    ASSERT_TRUE(std::holds_alternative<Profile>(search));
    EXPECT_LT(cv::norm(std::get<Profile>(search).points[7] - d.truth[7]), 0.04 * d.headLength);
}

/** What is no profile is refused, not made into one. */
TEST(VariedHeads, WhatIsNoProfileIsRefused) {
    const cv::Mat portrait = cv::imread(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
    const cv::Mat astronaut = cv::imread(KALVORA_TEST_PHOTOS "/astronaut.png");
    const struct {
        const char* name;
        cv::Mat picture;
        std::vector<NoProfile> refusals;
    } cases[] = {
        {"a face from the front", portrait, {NoProfile::NotAProfile}},
        {"another face from the front", astronaut, {NoProfile::NotAProfile}},
        {"the back of a head", drawnheads::backOfHead(), {NoProfile::NotAProfile}},
        {"a room with no one",
         drawnheads::emptyRoom(),
         {NoProfile::NotAProfile, NoProfile::NoHead}},
        {"a grey wall", cv::Mat(300, 240, CV_8UC3, cv::Scalar(200, 200, 200)), {NoProfile::NoHead}},
        {"nothing", cv::Mat(), {NoProfile::NoHead}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picture.empty() && std::string(c.name) != "nothing") {
            ADD_FAILURE() << "the test portrait is not installed";
            continue;
        }
        for (const ProfileModels& models : {installedModels(), ProfileModels{}}) {
            const auto search = findProfile(c.picture, models);
            ASSERT_TRUE(std::holds_alternative<NoProfile>(search))
                << (models.person ? "with" : "without") << " the models";
            EXPECT_NE(std::find(c.refusals.begin(), c.refusals.end(), std::get<NoProfile>(search)),
                      c.refusals.end());
        }
    }
}

/** A placement made implausible on purpose: behind a plain head, a band of the hair's colour
 *  runs from the back of the head to the picture's edge, so that the silhouette's back is the
 *  room's edge. The back of the head (S6) is not put there: it is marked to check and stays
 *  where the face's proportions put it, inside the head. Every point lies inside the photo. */
TEST(ImplausiblePlacement, ABackOfTheHeadThatIsTheRoomsEdgeIsMarkedNotOffered) {
    const drawnheads::Look look = drawnheads::variedSet(true).front();
    drawnheads::Drawn d = drawnheads::draw(look);
    const cv::Point2f back = d.truth[5];
    const int reach = int(0.12 * d.headLength);
    const QColor hair = look.hairColour;
    cv::rectangle(d.rgb, cv::Point(int(back.x) - reach, int(back.y) - reach),
                  cv::Point(d.rgb.cols, int(back.y) + reach),
                  cv::Scalar(hair.red(), hair.green(), hair.blue()), cv::FILLED);
    for (const ProfileModels& models : {installedModels(), ProfileModels{}}) {
        SCOPED_TRACE(models.person ? "with the models" : "without the models");
        const auto search = findProfile(d.rgb, models);
        if (std::holds_alternative<NoProfile>(search))
            continue; // refused: not offered either
        const Profile& found = std::get<Profile>(search);
        EXPECT_LT(found.confidence[5], SureEnough);
        EXPECT_LT(cv::norm(found.points[5] - back), 0.15 * d.headLength);
        for (const cv::Point2f& p : found.points)
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= d.rgb.cols && p.y <= d.rgb.rows)
                << p.x << ", " << p.y;
    }
}

/** The front sample face, drawn large, is a face the front placement was never tuned on, with
 *  every landmark known. Turned up to 30 degrees either way, and cropped close, its eyes, nose
 *  and mouth are found within 5 % of the eye distance upright, 8 % turned (the drawing's brows,
 * cheeks and jaw lie where a drawing puts them, not where the mesh does). The table is printed for
 * the README. */
TEST(DrawnFront, TheSampleFaceIsPlacedHoweverItStands) {
    auto loaded = FaceMesh::load(KALVORA_FACE_MODEL, KALVORA_FACE_CASCADE);
    if (std::holds_alternative<std::string>(loaded))
        GTEST_SKIP() << "the face model is not installed";
    const QSize size(1136, 1354);
    const QImage picture = sampleface::frontPicture(size).convertToFormat(QImage::Format_RGB888);
    const cv::Mat drawn =
        cv::Mat(picture.height(), picture.width(), CV_8UC3, const_cast<uchar*>(picture.constBits()),
                std::size_t(picture.bytesPerLine()))
            .clone();
    const QTransform toPicture = sampleface::rectangleToPicture(size, sampleface::FrontFrame);
    std::vector<cv::Point2f> truth;
    for (const LandmarkInfo& l : FrontLandmarkTable) {
        const QPointF p = toPicture.map(QPointF(l.sample.X, l.sample.Y));
        truth.emplace_back(float(p.x()), float(p.y()));
    }
    const struct {
        const char* name;
        std::vector<int> landmarks;
    } groups[] = {{"eye corners", {9, 10, 11, 12}},      {"nose", {15, 16, 17, 18, 19, 20}},
                  {"mouth", {23, 24, 25, 26}},           {"brows", {5, 6, 7, 8}},
                  {"chin and jaw", {4, 21, 22, 27, 28}}, {"cheeks", {13, 14}}};
    const double eyes = cv::norm((truth[8] + truth[9]) / 2 - (truth[10] + truth[11]) / 2);
    for (const double angle : {0.0, 15.0, -15.0, 30.0, -30.0, 45.0, -45.0}) {
        for (const bool cropped : {false, true}) {
            cv::Mat photo = drawn.clone();
            std::vector<cv::Point2f> where = truth;
            if (cropped) { // the brows to the chin and the cheeks, a small margin round them
                const cv::Rect2f face =
                    cv::boundingRect(std::vector<cv::Point2f>(where.begin() + 3, where.end()));
                const cv::Rect crop =
                    cv::Rect(cv::Point(int(face.x - 10), int(face.y - 10)),
                             cv::Point(int(face.br().x + 10), int(face.br().y + 10)));
                photo = photo(crop).clone();
                for (cv::Point2f& p : where)
                    p -= cv::Point2f(float(crop.x), float(crop.y));
            }
            const cv::Mat turn = cv::getRotationMatrix2D(
                cv::Point2f(photo.cols / 2.0f - 0.5f, photo.rows / 2.0f - 0.5f), angle, 1);
            cv::Mat turned;
            cv::warpAffine(photo, turned, turn, photo.size(), cv::INTER_LINEAR,
                           cv::BORDER_REPLICATE);
            photo = turned;
            for (cv::Point2f& p : where) {
                const cv::Point2f q = p - cv::Point2f(0.5f, 0.5f);
                p = cv::Point2f(float(turn.at<double>(0, 0) * q.x + turn.at<double>(0, 1) * q.y +
                                      turn.at<double>(0, 2)),
                                float(turn.at<double>(1, 0) * q.x + turn.at<double>(1, 1) * q.y +
                                      turn.at<double>(1, 2))) +
                    cv::Point2f(0.5f, 0.5f);
            }
            SCOPED_TRACE(std::to_string(angle) + (cropped ? " cropped" : ""));
            const std::optional<Mesh> mesh = std::get<FaceMesh>(loaded).find(photo);
            std::printf("turned %+3.0f%s:", angle, cropped ? ", cropped" : "");
            if (!mesh) {
                std::printf(" no face found\n");
                EXPECT_GT(std::abs(angle), 30) << "no face found";
                continue;
            }
            const auto found = frontLandmarksFromMesh(*mesh, photo);
            for (const auto& group : groups) {
                std::vector<double> errors;
                for (int n : group.landmarks)
                    errors.push_back(
                        100 * cv::norm(found[std::size_t(n - 1)] - where[std::size_t(n - 1)]) /
                        eyes);
                std::printf("  %s %.1f", group.name, median(errors));
                const bool inner = group.landmarks[0] == 9 || group.landmarks[0] == 15 ||
                                   group.landmarks[0] == 23; // the eyes, the nose, the mouth
                if (std::abs(angle) <= 30 && inner) {
                    EXPECT_LE(median(errors), angle == 0 ? 5.0 : 8.0) << group.name;
                }
            }
            std::printf("\n");
        }
    }
}

} // namespace
} // namespace kalvora::vision
