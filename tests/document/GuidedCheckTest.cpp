// The guided check as a model: when it may give up, what it asks again, and what it calls sure.

#include "document/GuidedCheck.h"
#include "document/CertaintyModel.h"
#include "document/Document.h"
#include "genotype/Certainty.h"
#include "genotype/Evaluation.h"
#include "measure/Front.h"
#include "measure/Side.h"
#include "support/SampleProfileLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace kalvora {
namespace {

constexpr FaceView Front = FaceView::Front;
constexpr FaceView Side = FaceView::Side;

/** A document, its certainty and its check, with a Qt event loop for the certainty's pool. */
class CheckFixture : public ::testing::Test {
protected:
    CheckFixture()
        : app(argc, argv), model(&document, &pool, nullptr), check(&document, &model, nullptr) {}

    /** Every landmark of both views put by the program where it stands, `sigma` unsure. */
    void estimateEverything(double sigma) {
        for (FaceView v : FaceViews) {
            std::vector<LandmarkMove> moves;
            for (int i = 0; i < document.landmarkCount(v); ++i)
                moves.push_back({i, document.position(v, i), document.position(v, i),
                                 document.state(v, i), MarkerState::Estimated, sigma});
            document.moveLandmarks(v, "estimate", moves);
        }
    }

    /** Runs the check to its end, `answer` called at every point it asks (after its signals);
     *  false when it did not end within the time. */
    bool runCheck(std::function<void()> answer) {
        QObject::connect(&check, &GuidedCheck::markerWanted, &check,
                         [answer] { QTimer::singleShot(0, answer); });
        bool ended = false;
        QObject::connect(&check, &GuidedCheck::finished, &check, [&ended] { ended = true; });
        check.start();
        QElapsedTimer timer;
        timer.start();
        while (!ended && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return ended;
    }

    /** Confirms the asked point where it stands, as Enter at the check's zoom does; keeps it
     *  where the program asks a second time. */
    void confirmAsked() {
        const auto asked = check.current();
        if (!asked)
            return;
        if (check.asksSecondOpinion())
            check.keep();
        else
            document.confirm(asked->first, asked->second, "confirm",
                             placedSigma(GuidedCheck::CheckScale));
    }

    int argc = 1;
    char name[24] = "kalvora_document_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app;
    QThreadPool pool;
    Document document;
    CertaintyModel model;
    GuidedCheck check;
};

/** A brow ridge (S3) moved along x until, with every point exact, a grade or the winner is
 *  still less than sure: a face on a boundary. */
std::optional<TPointF> browOnABoundary() {
    const FrontLandmarks front = frontSamplePositions();
    FrontSigmas frontSigma;
    frontSigma.fill(VerifiedSigma);
    SideSigmas sideSigma;
    sideSigma.fill(VerifiedSigma);
    for (double dx = -20; dx <= 20; dx += 0.25) {
        SideLandmarks side = sideSamplePositions();
        side[2].X += float(dx);
        const Certainty best = certainty(front, side, frontSigma, sideSigma);
        if (best.winnerShare < SureFrom ||
            std::any_of(best.grades.begin(), best.grades.end(),
                        [](const GradeCertainty& g) { return g.share < SureFrom; }))
            return side[2];
    }
    return std::nullopt;
}

TEST_F(CheckFixture, AsksEveryUnverifiedDecisivePointBeforeSayingNoCheckMakesItSure) {
    const std::optional<TPointF> brow = browOnABoundary();
    ASSERT_TRUE(brow.has_value());
    estimateEverything(3);
    document.moveLandmarks(Side, "brow",
                           {{2, document.position(Side, 2), *brow, MarkerState::Estimated,
                             MarkerState::Estimated, 3.0}});
    // Even the best a check could do is unsure here: the check still asks before it says so.
    int asked = 0;
    ASSERT_TRUE(runCheck([&] {
        ++asked;
        confirmAsked();
    }));
    EXPECT_GT(asked, 0);
    EXPECT_EQ(check.verdict(), CheckVerdict::Unsure);
    // It gave up only once every point deciding the result was verified.
    ASSERT_TRUE(model.latest().has_value());
    for (const DecisivePoint& p : model.latest()->decisiveBelow(SureFrom))
        EXPECT_TRUE(
            isVerified(document.view(p.front ? Front : Side).landmarks[std::size_t(p.index)]))
            << (p.front ? "P" : "S") << p.index + 1;
}

TEST_F(CheckFixture, APointTheUserDraggedOffTheFaceIsAskedAndKeptItIsDisputed) {
    estimateEverything(0.5);
    // Every point verified, one the grades are made of dragged far onto the background.
    const auto slipped = [](int i) {
        FrontLandmarks front = frontSamplePositions();
        front[std::size_t(i)].X += 120;
        front[std::size_t(i)].Y += 40;
        return front;
    };
    int offFace = -1; // one whose slip changes the result
    for (int i = 0; i < document.landmarkCount(Front) && offFace < 0; ++i)
        if (evaluateNumbers(slipped(i), sideSamplePositions()).categories !=
            evaluateNumbers(frontSamplePositions(), sideSamplePositions()).categories)
            offFace = i;
    ASSERT_GE(offFace, 0);
    for (FaceView v : FaceViews)
        for (int i = 0; i < document.landmarkCount(v); ++i)
            document.confirm(v, i, "confirm", placedSigma(GuidedCheck::CheckScale));
    const TPointF at = document.position(Front, offFace);
    document.moveLandmarks(Front, "slip",
                           {{offFace,
                             at,
                             {at.X + 120, at.Y + 40},
                             MarkerState::Placed,
                             MarkerState::Placed,
                             placedSigma(GuidedCheck::CheckScale)}});
    std::optional<std::pair<FaceView, int>> secondOpinion;
    QObject::connect(&check, &GuidedCheck::secondOpinion, &check,
                     [&](FaceView v, int index, Contradiction evidence) {
                         secondOpinion = {v, index};
                         EXPECT_EQ(evidence.kind, EvidenceKind::Face);
                     });
    ASSERT_TRUE(runCheck([&] { confirmAsked(); }));
    ASSERT_TRUE(secondOpinion.has_value());
    EXPECT_EQ(*secondOpinion, std::make_pair(Front, offFace));
    EXPECT_TRUE(document.view(Front).landmarks[std::size_t(offFace)].disputed);
    EXPECT_EQ(check.verdict(), CheckVerdict::Disputed);
}

TEST_F(CheckFixture, ANoseTipConfirmedUpTheBridgeIsAskedAgainAndNeverCalledSure) {
    estimateEverything(0.5);
    const SideLandmarks sample = sideSamplePositions();
    const auto xAt = test::sampleProfileX;
    document.setSilhouette(Side, test::sampleProfileLine());
    for (FaceView v : FaceViews)
        for (int i = 0; i < document.landmarkCount(v); ++i)
            if (!(v == Side && i == 7))
                document.confirm(v, i, "confirm", placedSigma(GuidedCheck::CheckScale));
    // The tip placed on the bridge, 15 units up and back, on the line: confirmed there.
    const TPointF tip = document.position(Side, 7);
    const TPointF onBridge{xAt(tip.Y - 15), tip.Y - 15};
    document.moveLandmarks(Side, "tip",
                           {{7, tip, onBridge, MarkerState::Estimated, MarkerState::Placed,
                             placedSigma(GuidedCheck::CheckScale)}});
    std::optional<Contradiction> asked;
    QObject::connect(&check, &GuidedCheck::secondOpinion, &check,
                     [&](FaceView v, int index, Contradiction evidence) {
                         if (v == Side && index == 7)
                             asked = evidence;
                     });
    ASSERT_TRUE(runCheck([&] { confirmAsked(); }));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->kind, EvidenceKind::Silhouette);
    EXPECT_NEAR(asked->expected.Y, sample[7].Y, 1.0);
    EXPECT_TRUE(document.view(Side).landmarks[7].disputed);
    // Sure at most if the tip stands where the user kept it (unsure anyway, near a boundary).
    EXPECT_NE(check.verdict(), CheckVerdict::Sure);
    ASSERT_TRUE(model.latest().has_value());
    EXPECT_TRUE(model.latest()->disputes.decide);

    // Moved where the program finds it, the point is no longer disputed.
    document.moveLandmarks(Side, "to the tip",
                           {{7, onBridge, asked->expected, MarkerState::Placed, MarkerState::Placed,
                             placedSigma(GuidedCheck::CheckScale)}});
    EXPECT_FALSE(document.view(Side).landmarks[7].disputed);
    EXPECT_FALSE(document.contradiction(Side, 7).has_value());
    // Undone, the dispute comes back with the place it was kept at.
    document.undoStack(Side)->undo();
    EXPECT_TRUE(document.view(Side).landmarks[7].disputed);
}

} // namespace
} // namespace kalvora
