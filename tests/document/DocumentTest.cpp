// The document without any widget: every edit and its undo and redo, the states, the stale
// result, modified and clean, and a session through the document alone.

#include "document/Document.h"
#include "document/Autosave.h"
#include "document/CertaintyModel.h"
#include "document/Determination.h"
#include "document/GuidedCheck.h"
#include "genotype/Evaluation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

namespace kalvora {
namespace {

constexpr FaceView Front = FaceView::Front;
constexpr FaceView Side = FaceView::Side;

/** Landmarks as they stand, to compare before and after. */
std::vector<LandmarkRecord> landmarks(const Document& d, FaceView v) {
    return d.view(v).landmarks;
}

void place(Document& d, FaceView v, int index, TPointF at) {
    d.moveLandmarks(v, "move",
                    {{index, d.position(v, index), at, d.state(v, index), MarkerState::Placed}});
}

/** A photo of 200 x 300 pixels in both views, as if opened from files. */
void openPhotos(Document& d) {
    d.setPhoto(Front, PhotoRecord{"/photos/front.jpg", "aa", {200, 300}}, false, true);
    d.setPhoto(Side, PhotoRecord{"/photos/side.jpg", "bb", {200, 300}}, false, true);
}

struct Edit {
    const char* what;
    FaceView view;
    std::function<void(Document&)> make;
    int steps; ///< undo steps it adds
};
void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.what;
}

class EveryEdit : public testing::TestWithParam<Edit> {};

TEST_P(EveryEdit, IsOneStepThatUndoesAndRedoesExactly) {
    Document d;
    openPhotos(d);
    place(d, Front, 8, {60, 100});
    place(d, Front, 11, {150, 104});
    place(d, Side, 7, {40, 150});
    d.setState(Front, 2, MarkerState::Estimated, "s");
    const Edit& edit = GetParam();
    QUndoStack* stack = d.undoStack(edit.view);
    const int before = stack->count();
    const auto landmarksBefore = landmarks(d, edit.view);
    const ViewRecord viewBefore = d.view(edit.view);
    edit.make(d);
    EXPECT_EQ(stack->count(), before + edit.steps);
    const ViewRecord viewAfter = d.view(edit.view);
    EXPECT_NE(viewAfter, viewBefore);
    stack->undo();
    EXPECT_EQ(d.view(edit.view), viewBefore); // positions bit for bit, states, turn, mirroring
    stack->redo();
    EXPECT_EQ(d.view(edit.view), viewAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EveryEdit,
    testing::Values(
        Edit{"move", Front,
             [](Document& d) {
                 place(d, Front, 0, {12.25f, 30.5f});
             },
             1},
        Edit{"confirm", Front, [](Document& d) { EXPECT_TRUE(d.confirm(Front, 2, "c", 0.5)); }, 1},
        Edit{"reset", Front, [](Document& d) { d.resetToSample(Front, "r"); }, 1},
        Edit{"place the rest", Front,
             [](Document& d) { EXPECT_EQ(d.placeRemaining(Front, "p").size(), 26u); }, 1},
        Edit{"automatic placement", Front,
             [](Document& d) {
                 std::vector<TPointF> found(28, TPointF{100, 100});
                 EXPECT_EQ(d.applyPlacement(Front, found, {}, "a").size(), 26u);
             },
             1},
        Edit{"turn", Side, [](Document& d) { d.turnPhoto(Side, 7, "t"); }, 1},
        Edit{"mirror", Side, [](Document& d) { d.mirrorPhoto(Side, "m"); }, 1}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(Document, StatesFollowWhatTheUserDid) {
    Document d;
    EXPECT_EQ(d.state(Front, 0), MarkerState::Sample);
    place(d, Front, 4, {50, 50});
    place(d, Front, 7, {120, 52});
    EXPECT_EQ(d.state(Front, 4), MarkerState::Placed);
    const std::vector<int> moved = d.placeRemaining(Front, "p");
    EXPECT_EQ(moved.front(), 0);
    EXPECT_EQ(d.state(Front, 0), MarkerState::Estimated);
    EXPECT_EQ(d.state(Front, 4), MarkerState::Placed); // the ones that fixed it stay
    EXPECT_TRUE(d.confirm(Front, 0, "c", 0.5));
    EXPECT_EQ(d.state(Front, 0), MarkerState::Placed);
    EXPECT_FALSE(d.confirm(Front, 0, "c", 0.5)); // placed already: nothing to confirm
    EXPECT_TRUE(d.confirm(Front, 0, "c", 0.1));  // ... unless confirmed closer up
    EXPECT_EQ(d.view(Front).landmarks[0].sigma, 0.1);
    // Automatic placement never moves what the user placed.
    const TPointF kept = d.position(Front, 4);
    d.applyPlacement(Front, std::vector<TPointF>(28, TPointF{1, 1}), {}, "a");
    EXPECT_EQ(d.position(Front, 4), kept);
    EXPECT_EQ(d.state(Front, 1), MarkerState::Estimated);
    d.resetToSample(Front, "r");
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(d.state(Front, i), MarkerState::Sample);
        EXPECT_EQ(d.position(Front, i), Document::samplePosition(Front, i));
    }
}

TEST(Document, ProfilePointsTheRestPlacesSnapToTheFoundSilhouette) {
    Document d;
    const auto Side = FaceView::Side;
    const std::vector<int> onLine{0, 1, 2, 3, 6, 7, 9, 10, 11, 13, 14, 15, 16};
    // The profile line placement found: 3 units behind where the sample has it.
    std::vector<TPointF> line;
    for (int i : onLine)
        line.push_back(
            {Document::samplePosition(Side, i).X + 3, Document::samplePosition(Side, i).Y});
    d.setSilhouette(Side, line);
    place(d, Side, 0, Document::samplePosition(Side, 0));   // S1 and S15 where the sample has
    place(d, Side, 14, Document::samplePosition(Side, 14)); // them: the rest follow as on it
    d.placeRemaining(Side, "p");
    for (int i : onLine)
        if (i != 0 && i != 14) {
            EXPECT_EQ(d.position(Side, i).X, Document::samplePosition(Side, i).X + 3)
                << "S" << i + 1;
        }
    for (int i : {4, 5, 8, 12}) // inside the head or on its back: where the fit put them
        EXPECT_NEAR(d.position(Side, i).X, Document::samplePosition(Side, i).X, 1e-3)
            << "S" << i + 1;
    // The line belonged to the photo as it stood: turned, it is gone.
    d.turnPhoto(Side, 5, "t");
    EXPECT_TRUE(d.silhouette(Side).empty());
}

TEST(Document, EachLandmarkKeepsHowUncertainItsPlaceIs) {
    Document d;
    EXPECT_EQ(d.view(Front).landmarks[0].sigma, 0); // the sample face: exact
    // Placed at 200 %: half a screen pixel; at 100 %: half a unit; never below VerifiedSigma.
    EXPECT_EQ(placedSigma(8), VerifiedSigma); // 1/16 unit would be finer than a landmark is
    EXPECT_EQ(placedSigma(1), 0.5);
    EXPECT_EQ(placedSigma(2), 0.25);
    d.moveLandmarks(Front, "m",
                    {{4,
                      d.position(Front, 4),
                      {50, 50},
                      MarkerState::Sample,
                      MarkerState::Placed,
                      placedSigma(2)},
                     {7,
                      d.position(Front, 7),
                      {120, 52},
                      MarkerState::Sample,
                      MarkerState::Placed,
                      placedSigma(2)}});
    EXPECT_EQ(d.view(Front).landmarks[4].sigma, 0.25);
    // Brought over by two placed points: less sure the further from them.
    d.placeRemaining(Front, "p");
    const auto& l = d.view(Front).landmarks;
    const double near = l[5].sigma, far = l[3].sigma; // P6 beside P5, the chin P4 far below
    EXPECT_GT(near, 2.0);
    EXPECT_GT(far, near);
    // Confirmed: as sure as the zoom it was confirmed at; undone, as before.
    EXPECT_TRUE(d.confirm(Front, 3, "c", placedSigma(8)));
    EXPECT_EQ(d.view(Front).landmarks[3].sigma, VerifiedSigma);
    d.undoStack(Front)->undo();
    EXPECT_EQ(d.view(Front).landmarks[3].sigma, far);
    // Automatic placement gives its own; a reset makes them exact again.
    std::vector<bool> toCheck(28, false);
    toCheck[0] = true;
    d.applyPlacement(Front, std::vector<TPointF>(28, TPointF{100, 100}),
                     std::vector<double>(28, 3.5), "a", toCheck);
    EXPECT_EQ(d.view(Front).landmarks[0].sigma, 3.5);
    EXPECT_EQ(d.view(Front).landmarks[4].sigma, 0.25); // placed: untouched
    // The points placement could not see well are to check; confirmed, they are placed.
    EXPECT_EQ(d.state(Front, 0), MarkerState::ToCheck);
    EXPECT_EQ(d.state(Front, 1), MarkerState::Estimated);
    EXPECT_TRUE(d.confirm(Front, 0, "c", placedSigma(1)));
    EXPECT_EQ(d.state(Front, 0), MarkerState::Placed);
    d.undoStack(Front)->undo();
    EXPECT_EQ(d.state(Front, 0), MarkerState::ToCheck);
    EXPECT_EQ(d.view(Front).landmarks[0].sigma, 3.5);
    d.resetToSample(Front, "r");
    for (const LandmarkRecord& l : d.view(Front).landmarks)
        EXPECT_EQ(l.sigma, 0.0);
}

TEST(Document, AStateSetByHandIsAnEditLikeAnyOther) {
    Document d;
    d.beginRun();
    d.finishRun({{"labels", QJsonObject()}});
    ASSERT_EQ(d.resultState(), ResultState::Current);
    d.setState(Front, 3, MarkerState::Estimated, "s");
    EXPECT_EQ(d.state(Front, 3), MarkerState::Estimated);
    EXPECT_EQ(d.view(Front).landmarks[3].sigma, defaultSigma(MarkerState::Estimated));
    EXPECT_TRUE(d.isModified());
    EXPECT_EQ(d.resultState(), ResultState::Stale);
    EXPECT_EQ(d.undoStack(Front)->undoText(), "s");
    d.undoStack(Front)->undo();
    EXPECT_EQ(d.state(Front, 3), MarkerState::Sample);
    EXPECT_EQ(d.view(Front).landmarks[3].sigma, 0.0);
}

TEST(Document, TurnsOfOneDragAreOneStepAndLandmarksOnThePhotoFollowIt) {
    Document d;
    openPhotos(d);
    place(d, Front, 15, {136, 100}); // above the frame's centre (136.5, 168.5)
    for (int degrees : {5, 10, 20})
        d.turnPhoto(Front, degrees, "t");
    EXPECT_EQ(d.undoStack(Front)->count(), 2); // the move, and one turn
    EXPECT_EQ(d.view(Front).angle, 20);
    const double turned = 20 * M_PI / 180, dx = 136 - 136.5, dy = 100 - 168.5;
    EXPECT_NEAR(d.position(Front, 15).X, 136.5 + dx * std::cos(turned) - dy * std::sin(turned),
                0.01);
    EXPECT_EQ(d.position(Front, 0), Document::samplePosition(Front, 0)); // on the sample: stays
    d.undoStack(Front)->undo();
    EXPECT_EQ(d.view(Front).angle, 0);
    EXPECT_NEAR(d.position(Front, 15).X, 136, 0.001);
    // Mirrored about the frame's middle; without a photo only the landmarks move.
    place(d, Side, 7, {60, 150});
    d.mirrorPhoto(Side, "m");
    EXPECT_EQ(d.position(Side, 7), (TPointF{213, 150}));
    EXPECT_TRUE(d.view(Side).mirrored);
    Document empty;
    place(empty, Side, 7, {60, 150});
    empty.mirrorPhoto(Side, "m");
    EXPECT_EQ(empty.position(Side, 7), (TPointF{213, 150}));
    EXPECT_FALSE(empty.view(Side).mirrored);
}

TEST(Document, AChangeAfterARunMakesTheResultStale) {
    Document d;
    int staleSignals = 0;
    QObject::connect(&d, &Document::resultStateChanged, [&] { ++staleSignals; });
    d.beginRun();
    d.finishRun({{"banner", "x"}});
    EXPECT_EQ(d.resultState(), ResultState::Current);
    place(d, Side, 3, {40, 40});
    EXPECT_EQ(d.resultState(), ResultState::Stale);
    // A change while the run waits for its side step leaves its result stale too.
    d.beginRun();
    place(d, Side, 4, {41, 41});
    d.finishRun({{"banner", "y"}});
    EXPECT_EQ(d.resultState(), ResultState::Stale);
    EXPECT_EQ(d.lastResult()["banner"].toString(), "y");
    // The subject is not measured: it changes nothing of the result.
    d.beginRun();
    d.finishRun({});
    d.setSubject({"A-1", "Анна", {}, {}, {}});
    EXPECT_EQ(d.resultState(), ResultState::Current);
    EXPECT_GE(staleSignals, 6);
}

/** A ruler of 100 mm across 200 units, held flat in the front photo. */
ScaleSetting ruler() {
    return {ScaleSource::Ruler, {{40, 300}, {240, 300}}, {0.5, 0.5}, 100, 0};
}

TEST(Document, AScaleIsOneStepItsMarkersMoveLikeLandmarksAndFollowThePhoto) {
    Document d;
    openPhotos(d);
    int scaleSignals = 0;
    QObject::connect(&d, &Document::scaleChanged, [&] { ++scaleSignals; });
    d.beginRun();
    d.finishRun({});
    d.setScale(Front, ruler(), "s");
    EXPECT_EQ(d.undoStack(Front)->count(), 1);
    ASSERT_TRUE(d.scale(Front).has_value());
    EXPECT_DOUBLE_EQ(d.scale(Front)->mmPerUnit, 0.5);
    EXPECT_EQ(d.resultState(), ResultState::Current); // the result's numbers did not change
    EXPECT_GE(scaleSignals, 2);                       // the front's, and the side's with it
    // The side takes the front's only when told to.
    EXPECT_FALSE(d.scale(Side).has_value());
    d.setScale(Side, ScaleSetting{ScaleSource::Front, {}, {}, 1, 0}, "s");
    EXPECT_DOUBLE_EQ(d.scale(Side)->mmPerUnit, 0.5);
    EXPECT_EQ(d.scale(Side)->source, ScaleSource::Front);

    // A marker is moved as a landmark is, by its index past the landmarks: one step.
    const int second = Document::ScaleMarkerBase + 1;
    EXPECT_EQ(d.position(Front, second), (TPointF{240, 300}));
    d.moveLandmarks(Front, "m",
                    {{second,
                      d.position(Front, second),
                      {140, 300},
                      MarkerState::Placed,
                      MarkerState::Placed,
                      0.25}});
    EXPECT_DOUBLE_EQ(d.scale(Front)->mmPerUnit, 1.0);
    EXPECT_DOUBLE_EQ(d.scale(Side)->mmPerUnit, 1.0);
    EXPECT_EQ(d.scaleSetting(Front)->sigmas[1], 0.25);
    EXPECT_EQ(d.resultState(), ResultState::Current);
    d.undoStack(Front)->undo();
    EXPECT_DOUBLE_EQ(d.scale(Front)->mmPerUnit, 0.5);

    // Turned and mirrored with the photo: the length between the markers stays.
    d.turnPhoto(Front, 15, "t");
    EXPECT_NE(d.position(Front, Document::ScaleMarkerBase), (TPointF{40, 300}));
    EXPECT_NEAR(d.scale(Front)->mmPerUnit, 0.5, 1e-6);
    d.mirrorPhoto(Front, "m");
    EXPECT_NEAR(d.scale(Front)->mmPerUnit, 0.5, 1e-6);
    EXPECT_EQ(d.resultState(), ResultState::Stale); // the landmarks moved with the photo
    for (int i = 0; i < 3; ++i)
        d.undoStack(Front)->undo();
    EXPECT_FALSE(d.scale(Front).has_value()); // back to before the scale
    EXPECT_FALSE(d.scale(Side).has_value());  // the side's follows
}

TEST(Document, AScaleMarkerInHandLeavesAPhotoOpenedThenAChangeOfTheResult) {
    Document d;
    openPhotos(d);
    d.setScale(Front, ruler(), "s");
    d.beginRun();
    d.finishRun({});
    // Dragged and let go where it was: no step.
    d.setPosition(Front, Document::ScaleMarkerBase, {50, 300});
    d.setPosition(Front, Document::ScaleMarkerBase, {40, 300});
    EXPECT_EQ(d.resultState(), ResultState::Current);
    d.setPhoto(Front, d.view(Front).photo, false, true);
    EXPECT_EQ(d.resultState(), ResultState::Stale);
}

TEST(Document, IsModifiedUntilSavedAndASessionGoesThroughItBitForBit) {
    QTemporaryDir dir;
    Document d;
    EXPECT_FALSE(d.isModified());
    openPhotos(d);
    EXPECT_TRUE(d.isModified());
    place(d, Front, 2, {123.456f, 45.5f});
    place(d, Side, 16, {0.1f, 376.99f});
    d.setState(Side, 16, MarkerState::Estimated, "s");
    d.turnPhoto(Front, -7, "t");
    d.mirrorPhoto(Side, "m");
    d.setSubject({"A-17", "Анна, \"Аня\"", "вторая\nвстреча", {}, {}});
    d.setScale(Front,
               ScaleSetting{ScaleSource::Iris,
                            {{60.5f, 160}, {71.25f, 160.5f}, {100, 161}, {111, 161}},
                            {0.5, 0.5, 2, 2},
                            11.7,
                            0.5},
               "s");
    d.setScale(Side, ScaleSetting{ScaleSource::Front, {}, {}, 11.7, 0.5}, "s");
    const QString file = dir.filePath("anna.kalvora");
    ASSERT_FALSE(d.saveTo(file).has_value());
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(d.fileName(), file);
    EXPECT_TRUE(d.subject().created.isValid());

    const auto read = readSessionFile(file);
    ASSERT_TRUE(std::holds_alternative<Session>(read));
    Document again;
    again.load(std::get<Session>(read), file);
    EXPECT_FALSE(again.isModified());
    EXPECT_EQ(again.undoStack(Front)->count(), 0);
    EXPECT_EQ(again.session(), d.session()); // every float, state, pixel, turn and the subject
    EXPECT_EQ(again.position(Front, 2), d.position(Front, 2));
    // Photo pixels follow the photo's fit, turn and mirroring; off the photo there are none.
    const Session s = again.session();
    EXPECT_FALSE(s.front.landmarks[0].pixels.has_value()); // on the sample face
    ASSERT_TRUE(s.front.landmarks[2].pixels.has_value());
    const QPointF back = again.frameGeometry(Front).toUnits(*s.front.landmarks[2].pixels);
    EXPECT_NEAR(back.x(), again.position(Front, 2).X, 1e-3);
    EXPECT_NEAR(back.y(), again.position(Front, 2).Y, 1e-3);
}

TEST(Document, AutosaveWritesTheWorkAndASaveRemovesIt) {
    int argc = 1;
    char name[] = "kalvora_document_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv); // for the timer
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    Document d;
    Autosave autosave(&d, nullptr);
    place(d, Front, 2, {50, 60});
    autosave.writeNow();
    const QString recovery = autosave.recovery().fileName();
    ASSERT_TRUE(QFileInfo::exists(recovery));
    LeftWork left;
    left.fileName = recovery;
    const auto kept = left.read();
    ASSERT_TRUE(std::holds_alternative<Session>(kept));
    EXPECT_EQ(std::get<Session>(kept).front.landmarks[2].units, (TPointF{50, 60}));
    ASSERT_FALSE(d.saveTo(dir.filePath("saved.kalvora")).has_value());
    EXPECT_FALSE(QFileInfo::exists(recovery));
}

} // namespace
} // namespace kalvora

namespace kalvora {
namespace {

TEST(Determination, MeasuresTheLandmarksAsLastPaintedAndKeepsTheResultsState) {
    Document d;
    Determination run(&d);
    // Before any paint the run measures the landmark globals' (0, 0): a zero head length.
    EXPECT_TRUE(run.measureFront().headLengthIsZero());
    run.notePaint(Front);
    run.notePaint(Side);
    EXPECT_EQ(run.paintedFront(), frontSamplePositions());
    // A move after the paint is not measured until the next one.
    place(d, Front, 2, {420, 60});
    EXPECT_EQ(run.paintedFront()[2], frontSamplePositions()[2]);
    const double before = run.measureFront().quantities.FrontHeadLength;
    run.notePaint(Front);
    EXPECT_NE(run.measureFront().quantities.FrontHeadLength, before);

    run.begin();
    EXPECT_EQ(d.resultState(), ResultState::Running);
    run.measureSide();
    ASSERT_TRUE(run.ranking());
    EXPECT_EQ(run.ranking()->front().genotype,
              evaluate(run.paintedFront(), run.paintedSide(), ".").ranking->front().genotype);
    run.finish();
    EXPECT_EQ(d.resultState(), ResultState::Current);
    EXPECT_EQ(d.lastResult()["measurements"].toObject()["winner"].toString().isEmpty(), false);
    place(d, Front, 5, {300, 150});
    EXPECT_EQ(d.resultState(), ResultState::Stale);
    d.undoStack(Front)->undo();
    EXPECT_EQ(d.resultState(), ResultState::Stale); // the run saw another face
    // A move during a run leaves its result stale.
    run.begin();
    place(d, Front, 5, {300, 150});
    run.finish();
    EXPECT_EQ(d.resultState(), ResultState::Stale);
    run.clear();
    EXPECT_EQ(d.resultState(), ResultState::None);
    EXPECT_FALSE(run.frontResult());
}

} // namespace
} // namespace kalvora

namespace kalvora {
namespace {

/** Runs the event loop until `done` or ten seconds pass. */
template <typename Done> bool waitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(CertaintyModel, IsWorkedOutOnThePoolAndAgainAfterAnEditAndTheCheckFollowsIt) {
    int argc = 1;
    char name[] = "kalvora_document_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QThreadPool pool;
    Document d;
    CertaintyModel model(&d, &pool, nullptr);
    model.assess();
    ASSERT_TRUE(waitFor([&] { return model.latest().has_value(); }));
    // On the sample face nothing is uncertain.
    EXPECT_TRUE(model.latest()->isSure(SureFrom));
    EXPECT_TRUE(model.latest()->someOnSample);

    // Every point estimated, the nose bone far less sure: worked out again, and less sure.
    for (int i = 0; i < d.landmarkCount(Side); ++i)
        d.setState(Side, i, MarkerState::Estimated, "s");
    d.moveLandmarks(Side, "m",
                    {{6, d.position(Side, 6), d.position(Side, 6), MarkerState::Estimated,
                      MarkerState::Estimated, 12.0}});
    int assessed = 0;
    QObject::connect(&model, &CertaintyModel::assessed, [&assessed] { ++assessed; });
    model.assess();
    ASSERT_TRUE(waitFor([&] { return assessed == 1; }));
    EXPECT_FALSE(model.latest()->isSure(SureFrom));

    // The guided check asks for the most decisive point, at its zoom.
    GuidedCheck check(&d, &model, nullptr);
    std::optional<std::pair<FaceView, int>> wanted;
    int waiting = -1;
    QObject::connect(&check, &GuidedCheck::markerWanted, [&](FaceView v, int index, double s) {
        wanted = {v, index};
        EXPECT_EQ(s, GuidedCheck::CheckScale);
    });
    QObject::connect(&check, &GuidedCheck::waitingForPoints, [&](int left) { waiting = left; });
    check.start();
    ASSERT_TRUE(waitFor([&] { return wanted.has_value(); }));
    EXPECT_EQ(wanted->first, Side);
    EXPECT_GT(waiting, 0);
    EXPECT_EQ(check.current(), wanted);
    check.stop();
    EXPECT_FALSE(check.isActive());

    // A run's end works the certainty out anew, with no window to ask for it.
    Determination run(&d, &model);
    const int before = assessed;
    run.begin();
    run.notePaint(Front);
    run.notePaint(Side);
    run.measureFront();
    run.measureSide();
    run.finish();
    ASSERT_TRUE(waitFor([&] { return assessed == before + 1; }));

    // Another session: nothing of this certainty holds.
    d.load(Session::blank(), {});
    EXPECT_FALSE(model.latest().has_value());
}

} // namespace
} // namespace kalvora
