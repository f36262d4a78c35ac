#include "AutoPlace.h"
#include "CertaintyView.h"
#include "Language.h"
#include "SampleFace.h"
#include "ScaleControl.h"
#include "WindowHarness.h"
#include "document/GuidedCheck.h"
#include "session/CertaintyText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>

using namespace kalvora;
using namespace kalvora::test;

class AutoPlaceWindowTest : public WindowHarness {
    Q_OBJECT

    LandmarkRectangle* rectangle(int tab) const {
        return child<LandmarkRectangle>(tab == 1 ? "Rectangle1" : "Rectangle2");
    }
    SelectionPoint* marker(int number) const {
        return child<SelectionPoint>(qPrintable(QString("SelectionPoint%1").arg(number)));
    }
    /** Presses a tab's «Расставить автоматически» and waits for the run's end; its outcome. */
    int placeAndWait(int tab) {
        QSignalSpy finished(window.get(), &TTipuNustatymas::automaticPlacementFinished);
        child<QPushButton>(tab == 1 ? "Button14" : "Button15")->click();
        if (!finished.wait(20000))
            return -1;
        return finished.last().at(1).toInt();
    }
    static bool portraitInstalled() {
        return QFileInfo::exists(faceModelFile()) &&
               QFileInfo::exists(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
    }
    static int outcome(AutoPlacement::Outcome o) { return int(o); }
    static bool hasCyrillic(const QString& text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    }
    /** Both photos placed automatically (the portrait on the front, the sample profile drawn
     *  on the side) and determined, the certainty assessed. */
    void placeBothAndDetermine() {
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        QCOMPARE(placeAndWait(1), outcome(AutoPlacement::Outcome::Placed));
        QVERIFY(open("Image4", writePhoto("side.png", sampleface::sidePicture(QSize(530, 642)))));
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QCOMPARE(placeAndWait(2), outcome(AutoPlacement::Outcome::Placed));
        QSignalSpy assessed(window->certaintyView(), &CertaintyView::assessed);
        window->Button2Click();
        waitForRunEnd();
        QTRY_VERIFY_WITH_TIMEOUT(!assessed.isEmpty(), 20000); // maybe come already
    }

private slots:
    void init() { setUpWindow(); }
    void cleanup() {
        applyLanguage(Language::Russian, false); // whatever a test left chosen
        tearDownWindow();
    }

    void thePortraitsFaceGetsEstimatedMarkersAsOneUndoStep() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        // Opening the photo offers it.
        QVERIFY(child<QWidget>("PlacementOffer")->isVisible());
        // A marker the user placed stays where the user put it.
        marker(4)->setPosition({140, 300});
        marker(4)->setState(MarkerState::Placed);
        const TPointF hand = marker(4)->position();
        QUndoStack* undo = rectangle(1)->undoStack();
        const int steps = undo->count();

        QCOMPARE(placeAndWait(1), outcome(AutoPlacement::Outcome::Placed));
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(marker(4)->position(), hand);
        QCOMPARE(marker(4)->state(), MarkerState::Placed);
        // Where the command line puts them, each estimated, on the photo's frame.
        const AutoPlacement expected =
            autoPlaceFile(KALVORA_TEST_PHOTOS "/grace_hopper.jpg",
                          child<PhotoFrame>("Image1")->geometry(), PlacedView::Front);
        for (int n : {1, 9, 12, 15, 16, 23, 26, 28}) {
            QCOMPARE(marker(n)->position(), expected.units[std::size_t(n - 1)]);
            QVERIFY(marker(n)->position().X > 8 && marker(n)->position().X < 265);
        }
        // The hairline (under her cap) is to check, the rest estimated; the counts say so.
        for (int n : {1, 2, 3})
            QCOMPARE(marker(n)->state(), MarkerState::ToCheck);
        for (int n : {9, 12, 15, 16, 23, 26, 28})
            QCOMPARE(marker(n)->state(), MarkerState::Estimated);
        QCOMPARE(child<QLabel>("MovedCount")->text(),
                 QString("Поставлено 1 из 28, оценено 24, проверить 3"));
        QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(),
                 QString("Точки расставлены, под вопросом: 3. Проверьте их (F1)"));
        QVERIFY(!child<QWidget>("PlacementOffer")->isVisible());
        // The view shows the face close, every point in it, the first point to check chosen.
        LandmarkRectangle* r = rectangle(1);
        QVERIFY(r->view().scale() > 1.2);
        for (SelectionPoint* m : r->markers())
            if (m->index() < 28)
                QVERIFY(r->rect().contains(r->view().toView(m->position()).toPoint()));
        QCOMPARE(r->selectedMarker(), marker(1));
        // Tab goes through the points to check first, Enter confirms and goes on to the next.
        QTest::keyClick(r, Qt::Key_Tab);
        QCOMPARE(r->selectedMarker(), marker(2));
        QTest::keyClick(r, Qt::Key_Return);
        QCOMPARE(marker(2)->state(), MarkerState::Placed);
        QCOMPARE(r->selectedMarker(), marker(1));
        QTest::keyClick(r, Qt::Key_Return);
        QTest::keyClick(r, Qt::Key_Return);
        QCOMPARE(r->selectedMarker(), marker(5)); // the estimated ones after them
        QCOMPARE(undo->count(), steps + 4);
        undo->undo();
        undo->undo();
        undo->undo();
        QCOMPARE(marker(2)->state(), MarkerState::ToCheck);

        undo->undo();
        QCOMPARE(marker(16)->position(), FrontLandmarkTable[15].sample);
        QCOMPARE(marker(16)->state(), MarkerState::Sample);
    }

    void aLanguageChangedDuringTheCheckChangesItsWordsAndEnterStillConfirms() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        placeBothAndDetermine();
        if (QTest::currentTestFailed())
            return;
        CertaintyView* certainty = window->certaintyView();
        if (certainty->latest()->isSure(SureFrom))
            QSKIP("automatic placement was sure enough here: nothing to check");
        child<QAction>("CertaintyAction")->trigger();
        child<QAction>("CheckAction")->trigger();
        GuidedCheck* check = certainty->check();
        QTRY_VERIFY_WITH_TIMEOUT(check->current().has_value(), 20000);
        const auto asked = *check->current();
        QVERIFY(child<QLabel>("CheckPrompt")->text().contains("Осталось проверить:"));
        // The point asked about is named in the status bar.
        auto* bar = child<QStatusBar>("StatusBar1");
        QVERIFY2(hasCyrillic(bar->currentMessage()), qPrintable(bar->currentMessage()));

        // The language changed from the menu, as a user does it.
        child<QAction>("LanguageEnglish")->trigger();
        QVERIFY2(child<QLabel>("CheckPrompt")->text().contains("Left to check:"),
                 qPrintable(child<QLabel>("CheckPrompt")->text()));
        QVERIFY2(!bar->currentMessage().isEmpty() && !hasCyrillic(bar->currentMessage()),
                 qPrintable(bar->currentMessage()));
        QCOMPARE(child<QWidget>("CertaintyWindow")->windowTitle(),
                 QString("How sure the result is"));
        // Enter confirms the point asked about (after a moment to come close), wherever the
        // keyboard was left by the menu.
        // Back in the main window, the keyboard where the menu left it.
        child<QWidget>("CertaintyWindow")->close();
        QApplication::setActiveWindow(window.get());
        child<QWidget>("SpeedButton1")->setFocus();
        QTest::qWait(800);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(check->current() != std::optional(asked) || !check->isActive(),
                                 5000);
    }

    void aPhotoTurnedWhilePlacementRunsMovesNothing() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        const FrontLandmarks before = window->frontLandmarks();
        QSignalSpy finished(window.get(), &TTipuNustatymas::automaticPlacementFinished);
        child<QPushButton>("Button14")->click();
        // Turned by the user before the run ends: the points found are for the photo as it was.
        window->document()->turnPhoto(FaceView::Front, 10, "turn");
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.last().at(1).toInt(), outcome(AutoPlacement::Outcome::Cancelled));
        QCOMPARE(window->frontLandmarks(), before);
        QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(),
                 QString("Фото изменилось во время расстановки — точки не перемещены"));
    }

    void theCheckVisitsAPointMarkedToCheck() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        placeBothAndDetermine();
        if (QTest::currentTestFailed())
            return;
        CertaintyView* certainty = window->certaintyView();
        if (certainty->latest()->isSure(SureFrom))
            QSKIP("automatic placement was sure enough here: nothing to check");
        // The most decisive point, marked «проверить» as placement marks what it doubts.
        const DecisivePoint first = certainty->latest()->decisiveBelow(SureFrom).front();
        const FaceView view = first.front ? FaceView::Front : FaceView::Side;
        window->document()->setState(view, first.index, MarkerState::ToCheck, "mark");
        QSignalSpy assessed(certainty, &CertaintyView::assessed);
        window->Button2Click();
        waitForRunEnd();
        QTRY_VERIFY_WITH_TIMEOUT(!assessed.isEmpty(), 20000);
        child<QAction>("CheckAction")->trigger();
        GuidedCheck* check = certainty->check();
        // Walked through by Enter: the point to check is asked about.
        bool asked = false;
        for (int step = 0; step < 40 && check->isActive() && !asked; ++step) {
            QTRY_VERIFY_WITH_TIMEOUT(check->current().has_value() || !check->isActive(), 20000);
            if (!check->isActive())
                break;
            asked = *check->current() == std::make_pair(view, first.index);
            QTest::qWait(800);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : window.get(),
                            Qt::Key_Return);
            QTest::qWait(100);
        }
        QVERIFY(asked);
    }

    void theScalesIrisMarkersStartOnTheIrisesPlacementFound() {
        if (!portraitInstalled() || !QFileInfo::exists(irisModelFile()))
            QSKIP("the face or iris model or the test portrait is not installed");
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        QCOMPARE(placeAndWait(1), outcome(AutoPlacement::Outcome::Placed));
        const std::vector<TPointF> found = window->document()->irisEdges(FaceView::Front);
        QCOMPARE(found.size(), std::size_t(4));
        child<QAction>("ScaleAction")->trigger();
        ScaleDialog* dialog = nullptr;
        for (ScaleDialog* open : window->findChildren<ScaleDialog*>("ScaleDialog"))
            if (open->isVisible())
                dialog = open;
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>("BothEyes")->setChecked(true);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        const std::vector<SelectionPoint*> markers = rectangle(1)->scaleMarkers();
        QCOMPARE(markers.size(), std::size_t(4));
        for (std::size_t i = 0; i < 4; ++i)
            QCOMPARE(markers[i]->position(), found[i]);
        // Each iris as wide as an iris is on her: about 20 px, 10 units.
        for (std::size_t eye : {0u, 2u}) {
            const double wide =
                std::hypot(found[eye].X - found[eye + 1].X, found[eye].Y - found[eye + 1].Y);
            QVERIFY2(wide > 8 && wide < 12, qPrintable(QString::number(wide)));
        }
    }

    void aSecondPressCancelsAndNothingMoves() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        QSignalSpy finished(window.get(), &TTipuNustatymas::automaticPlacementFinished);
        auto* button = child<QPushButton>("Button14");
        button->click();
        QVERIFY(window->isPlacingAutomatically(rectangle(1)));
        QVERIFY(child<QProgressBar>("PlacementBusy")->isVisible());
        QCOMPARE(button->text(), QString("Отменить расстановку"));
        button->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.last().at(1).toInt(), outcome(AutoPlacement::Outcome::Cancelled));
        QCOMPARE(marker(16)->position(), FrontLandmarkTable[15].sample);
        QCOMPARE(rectangle(1)->undoStack()->count(), 0);
        QVERIFY(!child<QProgressBar>("PlacementBusy")->isVisible());
        QCOMPARE(button->text(), QString("Расставить автоматически"));
    }

    void noFaceSaysSoAndMovesNothing() {
        if (!QFileInfo::exists(faceModelFile()))
            QSKIP("the face model is not installed");
        QImage wall(300, 400, QImage::Format_RGB32);
        wall.fill(QColor(120, 140, 160));
        QVERIFY(open("Image1", writePhoto("wall.png", wall)));
        QCOMPARE(placeAndWait(1), outcome(AutoPlacement::Outcome::NoFace));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].startsWith("Лицо на фото не найдено."));
        QVERIFY(warnings[0].contains("«Расставить остальные»"));
        QCOMPARE(marker(16)->position(), FrontLandmarkTable[15].sample);
    }

    void aPhotoOfTheWrongViewIsRefusedAndMovesNothing_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("profilePhoto");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a profile on the front")
            << "Image1" << true << outcome(AutoPlacement::Outcome::NotFront)
            << "На фото лицо в профиль, а не спереди.";
        QTest::newRow("a portrait on the side")
            << "Image4" << false << outcome(AutoPlacement::Outcome::NotProfile)
            << "На фото не видно профиля";
    }
    void aPhotoOfTheWrongViewIsRefusedAndMovesNothing() {
        QFETCH(QString, frame);
        QFETCH(bool, profilePhoto);
        QFETCH(int, refusal);
        QFETCH(QString, warning);
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        const QString photo = profilePhoto
                                  ? writePhoto("side.png", sampleface::sidePicture(QSize(530, 642)))
                                  : QString(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
        QVERIFY(open(qPrintable(frame), photo));
        const int tab = frame == "Image1" ? 1 : 2;
        QCOMPARE(placeAndWait(tab), refusal);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith(warning), qPrintable(warnings[0]));
        QCOMPARE(rectangle(tab)->undoStack()->count(), 0);
    }

    void aProfileLookingRightIsMirroredWhenTheUserAgrees() {
        // The sample profile drawn looking the other way.
        const QImage drawn = sampleface::sidePicture(QSize(530, 642)).mirrored(true, false);
        QVERIFY(open("Image4", writePhoto("right.png", drawn)));
        answers = {0}; // «Отразить и расставить»
        QSignalSpy finished(window.get(), &TTipuNustatymas::automaticPlacementFinished);
        child<QPushButton>("Button15")->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
        QCOMPARE(finished[0].at(1).toInt(), outcome(AutoPlacement::Outcome::FacesOtherWay));
        QCOMPARE(finished[1].at(1).toInt(), outcome(AutoPlacement::Outcome::Placed));
        QVERIFY(asked.last().contains("«Поворот»"));
        QVERIFY(child<PhotoFrame>("Image4")->isMirrored());
        // The nose tip S8 in front of the root S4 and the back of the head S6, as on the sample.
        QVERIFY(marker(108)->position().X < marker(104)->position().X);
        QVERIFY(marker(104)->position().X < marker(106)->position().X);
        QCOMPARE(marker(108)->state(), MarkerState::Estimated);
        // The profile line it found is kept for «Расставить остальные»: the nose tip is on it.
        const std::vector<TPointF>& line = window->document()->silhouette(FaceView::Side);
        QVERIFY(line.size() > 50);
        const TPointF tip = marker(108)->position();
        QVERIFY(std::any_of(line.begin(), line.end(),
                            [tip](TPointF p) { return std::hypot(p.X - tip.X, p.Y - tip.Y) < 2; }));
        // The mirroring and the placement are two steps: undo takes back the points first.
        QUndoStack* undo = rectangle(2)->undoStack();
        QCOMPARE(undo->count(), 2);
        undo->undo();
        QCOMPARE(marker(108)->state(), MarkerState::Sample);
        QVERIFY(child<PhotoFrame>("Image4")->isMirrored());
    }

    void theGuidedCheckVisitsTheDecisivePointsUntilTheResultIsSure() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        // Both photos placed automatically: every point estimated, none checked.
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        QCOMPARE(placeAndWait(1), outcome(AutoPlacement::Outcome::Placed));
        QVERIFY(open("Image4", writePhoto("side.png", sampleface::sidePicture(QSize(530, 642)))));
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QCOMPARE(placeAndWait(2), outcome(AutoPlacement::Outcome::Placed));
        CertaintyView* certainty = window->certaintyView();
        QSignalSpy assessed(certainty, &CertaintyView::assessed);
        window->Button2Click();
        waitForRunEnd();
        QTRY_VERIFY_WITH_TIMEOUT(!assessed.isEmpty(), 20000); // maybe come already
        QVERIFY(certainty->latest().has_value());
        if (certainty->latest()->isSure(SureFrom))
            QSKIP("automatic placement was sure enough here: nothing to check");
        QVERIFY(child<QPushButton>("CheckOffer")->isVisible());

        // The first point visited is the most decisive one.
        const Assessment before = *certainty->latest();
        const DecisivePoint first = before.decisiveBelow(SureFrom).front();
        child<QAction>("CheckAction")->trigger();
        GuidedCheck* check = certainty->check();
        QTRY_VERIFY_WITH_TIMEOUT(check->current().has_value(), 20000);
        const FaceView view = first.front ? FaceView::Front : FaceView::Side;
        QCOMPARE(*check->current(), std::make_pair(view, first.index));
        LandmarkRectangle* r = rectangle(first.front ? 1 : 2);
        QVERIFY(r->view().scale() >= GuidedCheck::CheckScale);
        QCOMPARE(r->selectedMarker(), r->markers()[std::size_t(first.index)]);
        // The prompt has a line of its own above the status bar, whole whatever its length.
        const QLabel* prompt = child<QLabel>("CheckPrompt");
        QVERIFY(prompt->isVisible());
        QVERIFY2(prompt->text().contains("Осталось проверить:"), qPrintable(prompt->text()));
        QVERIFY(prompt->height() >= prompt->heightForWidth(prompt->width()));
        QVERIFY(prompt->geometry().bottom() < child<QStatusBar>("StatusBar1")->geometry().top());
        // What it decided most is surer once it is confirmed.
        std::size_t target = 0;
        double most = 0;
        for (std::size_t t = 0; t < before.decisive.size(); ++t)
            for (const DecisivePoint& p : before.decisive[t])
                if (p.front == first.front && p.index == first.index && p.drop > most) {
                    most = p.drop;
                    target = t;
                }
        const auto share = [](const Assessment& a, std::size_t t) {
            return t < 8 ? a.certainty.grades[t].share : a.certainty.winnerShare;
        };
        QTRY_VERIFY_WITH_TIMEOUT(r->view().scale() >= GuidedCheck::CheckScale, 5000);
        QTest::keyClick(r, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            !check->isActive() ||
                (check->current() && *check->current() != std::make_pair(view, first.index)),
            20000);
        QVERIFY2(share(*certainty->latest(), target) > share(before, target),
                 qPrintable(QString("%1 then %2")
                                .arg(share(before, target))
                                .arg(share(*certainty->latest(), target))));
        // On to the end: each point confirmed as it comes; then the determination runs.
        for (int step = 0; step < 45 && check->isActive(); ++step) {
            QTRY_VERIFY_WITH_TIMEOUT(!check->isActive() || check->current().has_value(), 20000);
            if (!check->isActive())
                break;
            const auto [v, index] = *check->current();
            LandmarkRectangle* on = rectangle(v == FaceView::Front ? 1 : 2);
            QTRY_VERIFY_WITH_TIMEOUT(on->view().scale() >= GuidedCheck::CheckScale, 5000);
            QTest::keyClick(on, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(
                !check->isActive() || check->current() != std::make_pair(v, index), 20000);
        }
        QVERIFY(!check->isActive());
        waitForRunEnd();
        QTRY_VERIFY_WITH_TIMEOUT(assessed.size() >= 3, 20000);
        const Assessment after = *certainty->latest();
        QVERIFY(after.isSure(SureFrom) ||
                std::all_of(after.decisiveBelow(SureFrom).begin(),
                            after.decisiveBelow(SureFrom).end(), [this](const DecisivePoint& p) {
                                return window->document()->state(p.front ? FaceView::Front
                                                                         : FaceView::Side,
                                                                 p.index) == MarkerState::Placed;
                            }));
    }

    /** Both drawn sample photos open, every landmark placed where `front` and `side` put it,
     *  as sure as `frontSigma` / `sideSigma` say; then a determination and its certainty. */
    void determineFace(const FrontLandmarks& front, const SideLandmarks& side,
                       const FrontSigmas& frontSigma, const SideSigmas& sideSigma,
                       MarkerState state = MarkerState::Placed) {
        QVERIFY(open("Image1", writePhoto("front.png", sampleface::frontPicture(QSize(530, 642)))));
        QVERIFY(open("Image4", writePhoto("side.png", sampleface::sidePicture(QSize(530, 642)))));
        Document* doc = window->document();
        const auto place = [doc, state](FaceView view, const auto& points, const auto& sigmas) {
            std::vector<LandmarkMove> moves;
            for (std::size_t i = 0; i < points.size(); ++i)
                moves.push_back({int(i), doc->position(view, int(i)), points[i],
                                 doc->state(view, int(i)), state, sigmas[i]});
            doc->moveLandmarks(view, "placed", std::move(moves));
        };
        place(FaceView::Front, front, frontSigma);
        place(FaceView::Side, side, sideSigma);
        QSignalSpy assessed(window->certaintyView(), &CertaintyView::assessed);
        window->Button2Click();
        waitForRunEnd();
        QTRY_VERIFY_WITH_TIMEOUT(!assessed.isEmpty(), 20000); // maybe come already
    }

    /** The sample face moved clear of every category boundary but the forehead's. */
    static std::pair<FrontLandmarks, SideLandmarks> faceWithForeheadAt(float s3y) {
        FrontLandmarks front = frontSamplePositions();
        SideLandmarks side = sideSamplePositions();
        side[6].X -= 4;
        front[17].X += 6;
        front[21].X += 6;
        side[13].X += 3;
        side[2].Y = s3y;
        return {front, side};
    }

    /** The walk a new user takes, every action counted: both photos open; each placed
     *  automatically from the offer; «Проверить важные точки»; Enter on each point the check
     *  shows (once it is close); saved under a name. At most 15 actions to a saved result that
     *  is sure, or that says plainly why it cannot be. */
    void theWalkFromTwoPhotosToASavedResult_data() {
        QTest::addColumn<QString>("photo");
        QTest::newRow("grace_hopper") << "grace_hopper.jpg";
        QTest::newRow("astronaut") << "astronaut.png";
    }
    void theWalkFromTwoPhotosToASavedResult() {
        QFETCH(QString, photo);
        if (!portraitInstalled())
            QSKIP("the face model or the test portraits are not installed");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/" + photo));
        QVERIFY(open("Image4", writePhoto("side.png", sampleface::sidePicture(QSize(530, 642)))));
        int actions = 0;
        QSignalSpy placed(window.get(), &TTipuNustatymas::automaticPlacementFinished);
        // The tab in view first, then the other: the offer where it stands, else the tab's
        // «Расставить автоматически».
        auto* tabs = child<QTabWidget>("TabControl1");
        const int first = tabs->currentIndex();
        for (const int tab : {first, 1 - first}) {
            if (tabs->currentIndex() != tab) {
                tabs->setCurrentIndex(tab);
                ++actions;
            }
            auto* yes = child<QPushButton>("PlacementOfferYes");
            if (yes->isVisible())
                yes->click();
            else
                child<QPushButton>(tab == 0 ? "Button14" : "Button15")->click();
            ++actions;
            QVERIFY(placed.wait(20000));
            QCOMPARE(placed.last().at(1).toInt(), outcome(AutoPlacement::Outcome::Placed));
        }
        CertaintyView* certainty = window->certaintyView();
        GuidedCheck* check = certainty->check();
        QSignalSpy finished(check, &GuidedCheck::finished);
        child<QAction>("CheckAction")->trigger();
        ++actions;
        while (finished.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || check->current().has_value(), 20000);
            if (!finished.isEmpty())
                break;
            const auto [view, index] = *check->current();
            LandmarkRectangle* on = rectangle(view == FaceView::Front ? 1 : 2);
            QTRY_VERIFY_WITH_TIMEOUT(on->view().scale() >= GuidedCheck::CheckScale, 5000);
            // The points Enter confirms with it are marked, and in view with it, their names
            // whole (as much room as the asked point's).
            std::vector<int> together;
            for (const SelectionPoint* m : on->markers())
                if (window->document()->isCheckCompanion(view, m->index())) {
                    together.push_back(m->index());
                    QVERIFY(on->rect().contains(on->view().toView(m->position()).toPoint()));
                    QCOMPARE(m->width(), on->selectedMarker()->width());
                }
            QTest::keyClick(on, Qt::Key_Return);
            ++actions;
            for (const int i : together)
                QCOMPARE(window->document()->state(view, i), MarkerState::Placed);
            QVERIFY2(actions < 15, "too many points to check");
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !check->current() ||
                                         *check->current() != std::make_pair(view, index),
                                     20000);
        }
        waitForRunEnd();
        QTRY_COMPARE_WITH_TIMEOUT(window->document()->resultState(), ResultState::Current, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(certainty->latest().has_value(), 20000);
        // Told once the final run's certainty is worked out (slowly in a sanitizer's build).
        QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>("Label5")->toolTip().isEmpty(), 20000);
        const bool sure = finished.last().at(0).toBool();
        const QString told = child<QLabel>("Label5")->toolTip();
        // The grades marked unsure on the labels are those the statements call unsure.
        const Certainty& c = certainty->latest()->certainty;
        const auto unsureGrades = std::count_if(c.grades.begin(), c.grades.end(), [](auto& g) {
            return g.measured && g.share < SureFrom;
        });
        const auto marked = [this] {
            const QList<QWidget*> widgets = window->findChildren<QWidget*>();
            return std::count_if(widgets.begin(), widgets.end(), [](const QWidget* w) {
                return w->objectName().startsWith("UncertainMark") &&
                       w->isVisibleTo(w->parentWidget());
            });
        };
        QTRY_COMPARE(marked(), unsureGrades);
        if (sure)
            QVERIFY(isSureResult(certainty->latest()->certainty, SureFrom));
        else // plainly unsure: which grade sits on which boundary, and what the result could be
            QVERIFY2(told.contains("на границе") &&
                         (namedAlternatives(certainty->latest()->certainty).size() < 2 ||
                          told.contains(" или ")),
                     qPrintable(told));
        fileToChoose = dir.filePath("walk");
        child<QAction>("SaveAction")->trigger();
        actions += 2; // the name typed, then Enter
        QCOMPARE(window->document()->fileName(), dir.filePath("walk.kalvora"));
        QVERIFY(!window->document()->isModified());
        std::printf("%s: %d actions, %s, %lld ms\n", qPrintable(photo), actions,
                    sure ? "sure" : "plainly unsure", static_cast<long long>(clock.elapsed()));
        QVERIFY(actions <= 15);
    }

    /** The points marked beside the asked one are confirmed with it by Enter only: a drag of
     *  the asked point says nothing of them, and leaves them waiting. */
    void aDragConfirmsOnlyThePointDragged() {
        if (!portraitInstalled())
            QSKIP("the face model or the test portrait is not installed");
        QVERIFY(open("Image1", KALVORA_TEST_PHOTOS "/grace_hopper.jpg"));
        QCOMPARE(placeAndWait(1), outcome(AutoPlacement::Outcome::Placed));
        QVERIFY(open("Image4", writePhoto("side.png", sampleface::sidePicture(QSize(530, 642)))));
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QCOMPARE(placeAndWait(2), outcome(AutoPlacement::Outcome::Placed));
        GuidedCheck* check = window->certaintyView()->check();
        child<QAction>("CheckAction")->trigger();
        Document* doc = window->document();
        for (int step = 0; step < 12; ++step) {
            QTRY_VERIFY_WITH_TIMEOUT(!check->isActive() || check->current().has_value(), 20000);
            if (!check->isActive())
                break;
            const auto [view, index] = *check->current();
            LandmarkRectangle* on = rectangle(view == FaceView::Front ? 1 : 2);
            QTRY_VERIFY_WITH_TIMEOUT(on->view().scale() >= GuidedCheck::CheckScale, 5000);
            std::vector<int> together;
            for (const SelectionPoint* m : on->markers())
                if (doc->isCheckCompanion(view, m->index()))
                    together.push_back(m->index());
            if (together.empty()) {
                QTest::keyClick(on, Qt::Key_Return);
                QTRY_VERIFY_WITH_TIMEOUT(
                    !check->isActive() || check->current() != std::make_pair(view, index), 20000);
                continue;
            }
            const QPoint from = on->view().toView(doc->position(view, index)).toPoint();
            QTest::mousePress(on, Qt::LeftButton, {}, from);
            QTest::mouseMove(on, from + QPoint(4, 2));
            QTest::mouseMove(on, from + QPoint(8, 4));
            QTest::mouseRelease(on, Qt::LeftButton, {}, from + QPoint(8, 4));
            QCOMPARE(doc->state(view, index), MarkerState::Placed);
            for (const int i : together)
                QVERIFY2(doc->state(view, i) != MarkerState::Placed,
                         qPrintable(QString::number(i)));
            return;
        }
        QSKIP("no point was shown with others beside it");
    }

    void aResultOnABoundaryEndsTheCheckSayingWhy() {
        // The forehead exactly on its boundary, every point that turns it verified: no check can
        // decide it, and the brow placed a little coarser turns no draw on its own.
        const auto [front, side] = faceWithForeheadAt(147.65f);
        FrontSigmas frontSigma;
        SideSigmas sideSigma;
        frontSigma.fill(0.1);
        sideSigma.fill(0.1);
        sideSigma[2] = 0.5;
        determineFace(front, side, frontSigma, sideSigma);
        CertaintyView* certainty = window->certaintyView();
        QVERIFY(!certainty->latest()->isSure(SureFrom));
        GuidedCheck* check = certainty->check();
        QSignalSpy finished(check, &GuidedCheck::finished);
        child<QAction>("CheckAction")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished[0].at(0).toBool(), false);
        QCOMPARE(check->verdict(), CheckVerdict::Unsure);
        const QString said = child<QLabel>("CheckPrompt")->text();
        QVERIFY(child<QLabel>("CheckPrompt")->isVisible());
        QVERIFY2(said.contains("проверены, но он остаётся на границе"), qPrintable(said));
        // A line of its own: the measurements scroll above it, none is covered.
        const auto box = [this](const QWidget* w) {
            return QRect(w->mapTo(window.get(), QPoint()), w->size());
        };
        QVERIFY(
            !box(child<QLabel>("CheckPrompt")).intersects(box(child<QWidget>("ClientScroller"))));
        QVERIFY2(said.contains(QString("высота лба (профиль) на границе категорий, %1 ед. от неё")
                                   .arg(QLocale().toString(0.0, 'f', 1))),
                 qPrintable(said));
        // Both candidates, named with their shares.
        const std::vector<Alternative> candidates = certainty->latest()->certainty.alternatives();
        QCOMPARE(candidates.size(), std::size_t(2));
        for (const Alternative& a : candidates)
            QVERIFY2(said.contains(translated("kalvora::core", a.genotype) + " ("),
                     qPrintable(said));
        QVERIFY(said.contains(" или "));
    }

    void aDecisivePointPlacedAtACoarseZoomIsVisitedAgainCloser() {
        // S3 0.7 unit from the forehead's boundary, placed at 50 %: half a screen pixel there is
        // a whole unit. Every other point was placed close up.
        const auto [front, side] = faceWithForeheadAt(148.35f);
        FrontSigmas frontSigma;
        SideSigmas sideSigma;
        frontSigma.fill(VerifiedSigma);
        sideSigma.fill(VerifiedSigma);
        sideSigma[2] = placedSigma(0.5);
        determineFace(front, side, frontSigma, sideSigma);
        CertaintyView* certainty = window->certaintyView();
        QVERIFY(!certainty->latest()->isSure(SureFrom));
        GuidedCheck* check = certainty->check();
        child<QAction>("CheckAction")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(check->current().has_value(), 20000);
        QCOMPARE(*check->current(), std::make_pair(FaceView::Side, 2));
        LandmarkRectangle* r = rectangle(2);
        // First with its neighbours in view, the forehead's stretch of the profile; Enter then
        // only brings it closer, confirming nothing not seen close.
        QVERIFY(r->view().scale() < GuidedCheck::CheckScale);
        const TPointF forehead = window->document()->position(FaceView::Side, 2);
        for (const int neighbour : {1, 3}) {
            const QPointF at =
                r->view().toView(window->document()->position(FaceView::Side, neighbour));
            QVERIFY2(r->rect().contains(at.toPoint()), qPrintable(QString::number(neighbour)));
        }
        QTest::keyClick(r, Qt::Key_Return);
        QVERIFY(r->view().scale() >= GuidedCheck::CheckScale);
        QCOMPARE(window->document()->state(FaceView::Side, 2), MarkerState::Placed);
        QCOMPARE(window->document()->view(FaceView::Side).landmarks[2].sigma, placedSigma(0.5));
        QVERIFY(r->rect().contains(r->view().toView(forehead).toPoint()));
        // Enter confirms it where it stands, as sure as the closer zoom makes it.
        QTest::keyClick(r, Qt::Key_Return);
        QCOMPARE(window->document()->view(FaceView::Side).landmarks[2].sigma,
                 placedSigma(r->view().scale()));
        QCOMPARE(window->document()->state(FaceView::Side, 2), MarkerState::Placed);
        QTRY_VERIFY_WITH_TIMEOUT(!check->isActive(), 20000);
        waitForRunEnd();
        QTRY_VERIFY_WITH_TIMEOUT(certainty->latest() && certainty->latest()->isSure(SureFrom),
                                 20000);
    }

    void aPointOnTheWallIsToldAsOffTheFaceWithWhereItBelongs() {
        // Every point estimated, clear of the boundaries; P1 dropped in the top right corner.
        auto [front, side] = faceWithForeheadAt(147.95f);
        const TPointF belongs = front[0];
        front[0] = {550, 10};
        FrontSigmas frontSigma;
        SideSigmas sideSigma;
        frontSigma.fill(2);
        sideSigma.fill(2);
        determineFace(front, side, frontSigma, sideSigma, MarkerState::Estimated);
        GuidedCheck* check = window->certaintyView()->check();
        QSignalSpy stray(check, &GuidedCheck::strayShown);
        child<QAction>("CheckAction")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(check->current().has_value(), 20000);
        QCOMPARE(*check->current(), std::make_pair(FaceView::Front, 0));
        QCOMPARE(stray.size(), 1);
        const TPointF expected = stray[0].at(2).value<Contradiction>().expected;
        QVERIFY(std::hypot(expected.X - belongs.X, expected.Y - belongs.Y) < 20);
        const QString said = child<QLabel>("CheckPrompt")->text();
        QVERIFY2(said.startsWith("P1 — ") && said.contains("точка вне лица"), qPrintable(said));
        // Both the point and where it belongs are in view.
        LandmarkRectangle* r = rectangle(1);
        for (const TPointF p : {front[0], expected})
            QVERIFY(r->rect().contains(r->view().toView(p).toPoint()));
        // Dragged where it belongs, the check goes on to the points that decide the result.
        window->document()->moveLandmarks(
            FaceView::Front, "moved",
            {{0, front[0], belongs, MarkerState::Estimated, MarkerState::Placed, 0.1}});
        QTRY_VERIFY_WITH_TIMEOUT(
            !check->isActive() ||
                (check->current() && *check->current() != std::make_pair(FaceView::Front, 0)),
            20000);
        QVERIFY(!child<QLabel>("CheckPrompt")->text().contains("вне лица"));
    }

    void withoutAPhotoItAsksForOne() {
        child<QPushButton>("Button14")->click();
        QVERIFY(!window->isPlacingAutomatically(rectangle(1)));
        QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(),
                 QString("Сначала откройте фото на этой вкладке"));
    }
};

QTEST_MAIN(AutoPlaceWindowTest)
#include "AutoPlaceWindowTest.moc"
