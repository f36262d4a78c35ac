/*
 * Drives a real main window by mouse, keys, actions and direct calls, and checks the markers,
 * labels, ranking, photos, warnings and links that result. A press of Button2 asks a question if a
 * photo is missing, measures the front at once and the side a second later, and then ranks the
 * genotypes; waitForRunEnd waits for all of it. Marker positions reach frontLandmarks and
 * sideLandmarks only at a paint, so tests poll these before they rely on them. Two recorders take
 * the place of the screen and the browser where drawn texts or opened addresses matter.
 */
#include "CertaintyView.h"
#include "LandmarkRectangle.h"
#include "ResultGrid.h"
#include "TrackBar.h"
#include "WindowHarness.h"
#include "document/GuidedCheck.h"
#include "support/SampleProfileLine.h"

#include <cmath>

#include "MakerLinks.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

using namespace kalvora;
using namespace kalvora::test;

namespace {

// Compared with the window's question letter by letter, so the unusual spelling has to stay
// exactly as it is.
const QString DemoQuestionNone =
    "Неоткрытое фото \"Передняя фото и Боковое фото\" (фото \"Передняя фото и Боковое фото\" "
    "нужнa для определение типа). \"YES\" Восстановляетса точки, включается "
    "\"демонстрационный\" режим, \"NO\" ничего не менять";

/** A paint device that keeps the texts drawn on it, as a screen would show them. */
class TextRecorder : public QPaintDevice, public QPaintEngine {
public:
    // All features are claimed so that QPainter has no cause to emulate a drawing step and passes
    // text on as text.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QStringList texts;

    // The recorder is its own engine, so nothing is allocated or owned. The cast is needed because
    // Qt asks a const device for an engine it may change.
    QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(this); }
    // QPainter draws nothing on a device whose engine fails to begin, so this has to be true.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // A cell's text may arrive in several items, one for each run of glyphs; the caller joins
    // them.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

protected:
    // Gives the painter a plain screen to lay text out on: 1000 by 1000 pixels, 96 dots per inch
    // and no scaling. Without a resolution, font sizes in points could not be turned into pixels.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects the pixel ratio multiplied by this factor, so that fractions fit an
            // integer; for a ratio of 1 that is the factor itself.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

/** Stands in for the browser: records the addresses it is asked to open. */
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in the order of the requests, which the test of the links compares.
    QList<QUrl> opened;
public slots:
    // Has to be a slot, because QDesktopServices calls its handler by name through the
    // meta-object.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class MainWindowTest : public WindowHarness {
    Q_OBJECT

private slots:
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    // Presses F5 twice, with the keyboard focus once on the marker rectangle and once on the
    // window, and expects a complete run each time.
    void f5DeterminesTheGenotypeAsItsTooltipSays() {
        openBothPhotos();
        QVERIFY(child<QWidget>("Button2")->toolTip().contains("F5"));
        // Wherever the keyboard is: the rectangle a marker was just dragged on, the window.
        for (QWidget* focus : {static_cast<QWidget*>(child<QWidget>("Rectangle1")),
                               static_cast<QWidget*>(window.get())}) {
            focus->setFocus();
            const ResultState before = window->document()->resultState();
            // No widget has the focus while the window is inactive, as can happen on a test
            // machine; the key then goes to the widget that was meant to have it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus,
                            Qt::Key_F5);
            // Either sign proves that the key started a run: the side step is waiting, or the
            // result has already changed. Looking for the timer alone could miss a run that is
            // quickly over.
            QTRY_VERIFY_WITH_TIMEOUT(
                timer2()->isActive() || window->document()->resultState() != before, 2000);
            waitForRunEnd();
            QCOMPARE(window->document()->resultState(), ResultState::Current);
            window->document()->markUnsaved();
            // Moves a landmark after the run, so that the second F5 has a changed face to
            // determine.
            window->document()->moveLandmarks(FaceView::Front, "m",
                                              {{4,
                                                window->document()->position(FaceView::Front, 4),
                                                {100, 100},
                                                MarkerState::Sample,
                                                MarkerState::Placed,
                                                0.1}});
        }
    }

    void ctrlKStartsTheCheckInAFreshWindow() {
        // Nothing opened from the menu yet: the shortcut works from the first moment.
        QApplication::setActiveWindow(window.get());
        child<QWidget>("Rectangle1")->setFocus();
        GuidedCheck* check = window->certaintyView()->check();
        // Attached before the key press, since the check may start while the key is still being
        // handled.
        QSignalSpy started(check, &GuidedCheck::activeChanged);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!started.isEmpty());
        // The first signal must carry true: the check was started, not stopped.
        QCOMPARE(started.first().at(0).toBool(), true);
        check->stop();
    }

    // Puts the side's nose tip in a wrong place, runs the determination and then keeps every point
    // the check asks about. The check must question the tip a second time, end as disputed, and
    // pass that doubt on to the texts that tell the result.
    void aNoseTipKeptAgainstTheOutlineIsAskedTwiceAndTheResultIsNotCalledSure() {
        openBothPhotos();
        Document* doc = window->document();
        doc->setSilhouette(FaceView::Side, test::sampleProfileLine());
        // Each landmark is confirmed with the same spread before the tip is moved, which leaves
        // the tip as the one point that contradicts the outline.
        for (FaceView v : FaceViews)
            for (int i = 0; i < doc->landmarkCount(v); ++i)
                doc->confirm(v, i, "confirm", placedSigma(GuidedCheck::CheckScale));
        // The tip put on the bridge, 15 units up the outline, as if confirmed there.
        const TPointF tip = doc->position(FaceView::Side, 7);
        // The X is taken from the outline at the new height, so the point still lies on the
        // profile and only its height is wrong.
        const TPointF onBridge{test::sampleProfileX(tip.Y - 15), tip.Y - 15};
        doc->moveLandmarks(FaceView::Side, "tip",
                           {{7, tip, onBridge, MarkerState::Placed, MarkerState::Placed,
                             placedSigma(GuidedCheck::CheckScale)}});
        window->Button2Click();
        waitForRunEnd();
        GuidedCheck* check = window->certaintyView()->check();
        QSignalSpy finished(check, &GuidedCheck::finished);
        child<QAction>("CheckAction")->trigger();
        bool askedAgain = false;
        // Limited to ten questions, so that a check that does not come to an end fails below and
        // does not hang the test.
        for (int step = 0; step < 10 && check->isActive(); ++step) {
            // Between two questions the check can be active without a current landmark; the loop
            // goes on once it names one or has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!check->isActive() || check->current().has_value(), 20000);
            if (!check->isActive())
                break;
            // A copy, because the check moves on after the confirmation and the wait at the end of
            // the step compares with the old question.
            const auto asked = *check->current();
            if (check->asksSecondOpinion()) {
                QCOMPARE(asked, std::make_pair(FaceView::Side, 7));
                askedAgain = true;
                // Both places told and shown: where the program finds the tip, as a ring.
                const QString prompt = child<QLabel>("CheckPrompt")->text();
                QVERIFY2(prompt.contains("Оставить вашу точку?"), qPrintable(prompt));
                const auto ring = child<LandmarkRectangle>("Rectangle2")->expectedPlaceShown();
                QVERIFY(ring.has_value());
                // The ring has to mark the tip's old height to within 1.5 units. The kept point
                // lies 15 units above it, so a ring drawn there would fail.
                QVERIFY(std::fabs(ring->Y - tip.Y) < 1.5);
            }
            child<QAction>("ConfirmCheckAction")->trigger();
            // Waits until the answered question is gone, so that the next step does not answer it
            // again.
            QTRY_VERIFY_WITH_TIMEOUT(!check->isActive() || check->current() != asked, 20000);
        }
        QVERIFY(askedAgain);
        QVERIFY(!check->isActive());
        QCOMPARE(check->verdict(), CheckVerdict::Disputed);
        // Indexes start at 0 and names at 1, so landmark 7 is the S8 of the texts below.
        QVERIFY(doc->view(FaceView::Side).landmarks[7].disputed);
        // Wherever the result is told, it is sure only if the kept point is right.
        QTRY_VERIFY(child<QLabel>("Label5")->toolTip().contains("если S8 там, где вы её"));
        QVERIFY2(child<QLabel>("CheckPrompt")->text().contains("S8"),
                 qPrintable(child<QLabel>("CheckPrompt")->text()));
    }

    void everyShortcutOfTheMenuIsTheWindowsFromTheStart() {
        // A shortcut works only where its action belongs to a shown widget; a menu is shown
        // only once opened.
        QStringList dead;
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            const QList<QObject*> holders = action->associatedObjects();
            // One good holder is enough: a visible widget of this window that is not a menu. The
            // dead shortcuts are collected first, so a failure lists them together.
            const bool live = std::any_of(holders.begin(), holders.end(), [this](QObject* o) {
                auto* w = qobject_cast<QWidget*>(o);
                return w && !qobject_cast<QMenu*>(w) && w->isVisible() &&
                       w->window() == window.get();
            });
            if (!live)
                dead << action->objectName() + " " + action->shortcut().toString();
        }
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(", ")));
    }

    void twoPhotosOpenedTogetherEachGetTheOfferOnTheirTab() {
        // As `kalvora front.png side.png` opens them: the offer on the tab in front, and the
        // other's when the user turns to it. (The side needs no model to be offered.)
        window->openPhotos({writePhoto("front.png", testPhoto(120, 160)),
                            writePhoto("side.png", testPhoto(120, 160))});
        // The photos arrive some time after openPhotos has returned. Both are awaited, and then a
        // moment more for the offer to be set up, before the tab is turned.
        QTRY_VERIFY(window->document()->view(FaceView::Side).photo.has_value());
        QTRY_VERIFY(window->document()->view(FaceView::Front).photo.has_value());
        QTest::qWait(50);
        auto* tabs = child<QTabWidget>("TabControl1");
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(child<QWidget>("PlacementOffer")->isVisible());
        // Being visible does not tell on which tab the offer stands; its parent does.
        QCOMPARE(child<QWidget>("PlacementOffer")->parentWidget(), tabs->widget(1));
        // Closed there, it stays closed there.
        child<QWidget>("PlacementOfferNo")
            ->metaObject()
            ->invokeMethod(child<QWidget>("PlacementOfferNo"), "click");
        QVERIFY(!child<QWidget>("PlacementOffer")->isVisible());
        // Turning away and back gives the offer an occasion to return, which a refusal must
        // prevent.
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(1);
        QVERIFY(!child<QWidget>("PlacementOffer")->isVisible());
    }

    void frontLandmarksAreCapturedAtPaintAndSideOnesOnlyOnceShown() {
        QTRY_COMPARE(window->frontLandmarks(), frontSamplePositions());
        // The side's tab has not been painted yet, so its array still holds its initial values;
        // showing the tab is what fills it.
        QCOMPARE(window->sideLandmarks(), SideLandmarks{});
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QTRY_COMPARE(window->sideLandmarks(), sideSamplePositions());
    }

    // Three of the four combinations. With both photos open no question is asked, which
    // bothPhotosRunWithoutADialog covers.
    void confirmationNamesTheMissingPhoto_data() {
        QTest::addColumn<bool>("front");
        QTest::addColumn<bool>("side");
        QTest::addColumn<QString>("question");
        QTest::newRow("none") << false << false << DemoQuestionNone;
        QTest::newRow("front only")
            << true << false
            << "Неоткрытое фото \"Боковое фото\" (фото \"Боковое фото\" нужнa для определение "
               "типа). \"YES\" Восстановляетса точки, включается \"демонстрационный\" режим, "
               "\"NO\" ничего не менять";
        QTest::newRow("side only")
            << false << true
            << "Неоткрытое фото \"Передняя фото\" (фото \"Передняя фото\" нужнa для определение "
               "типа). \"YES\" Восстановляетса точки, включается \"демонстрационный\" режим, "
               "\"NO\" ничего не менять";
    }

    void confirmationNamesTheMissingPhoto() {
        QFETCH(bool, front);
        QFETCH(bool, side);
        QFETCH(QString, question);
        if (front)
            QVERIFY(open("Image1", writePhoto("f.png", testPhoto(40, 50))));
        if (side)
            QVERIFY(open("Image4", writePhoto("s.png", testPhoto(40, 50))));
        child<QPushButton>("Button2")->click();
        // Comparing the whole list also proves that the question was asked just once.
        QCOMPARE(questions, QStringList{question});
        QVERIFY(question.contains(QString("нужн") + QChar('a'))); // the Latin a, as written
    }

    void noAnswerChangesNothing() {
        // The marker is moved off its sample place first: a demonstration started by mistake would
        // put it back and be noticed.
        dragMarker("Rectangle1", "SelectionPoint1", {200, 100});
        const TPointF moved = child<SelectionPoint>("SelectionPoint1")->position();
        child<QPushButton>("Button2")->click();
        QCOMPARE(questions.size(), 1);
        QVERIFY(!timer2()->isActive());
        QCOMPARE(child<SelectionPoint>("SelectionPoint1")->position(), moved);
        QCOMPARE(label("Label33"), QString("0"));
        QCOMPARE(label("Label152"), QString("..."));
        QCOMPARE(child<ResultGrid>("StringGrid1")->cellText(1, 0), QString());
        QCOMPARE(currentTab(), child<QWidget>("TabItem1"));
    }

    void yesRunsTheDemonstrationOnceOnTheSampleFaces() {
        dragMarker("Rectangle1", "SelectionPoint14", {540, 300});
        // The run has to begin with the moved position already captured, so that the results below
        // show that the samples replaced it.
        QTRY_COMPARE(window->frontLandmarks()[13], (TPointF{540, 300}));
        answer = true;
        QSignalSpy sideSteps(timer2(), &QTimer::timeout);
        child<QPushButton>("Button2")->click();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(child<SelectionPoint>("SelectionPoint14")->position(), (TPointF{516, 169}));
        QCOMPARE(label("Label39"), QString("187")); // measured on the sample face at once
        waitForRunEnd();
        // Longer than the one second wait, so a timer that kept repeating would fire again and
        // spoil the count of one.
        QTest::qWait(1200);
        QCOMPARE(sideSteps.size(), 1);
        QCOMPARE(currentTab(), child<QWidget>("TabItem2"));
        for (const auto& [name, text] : sampleLabels())
            QCOMPARE(label(name.c_str()), QString::fromStdString(text));
        auto* grid = child<ResultGrid>("StringGrid1");
        QCOMPARE(grid->cellText(0, 0), QString("1"));
        QCOMPARE(grid->cellText(1, 0), QString("Кестора"));
        QCOMPARE(grid->cellText(2, 0), QString("93.75"));
        QCOMPARE(grid->cellText(0, 6), QString("7"));
        // The banner scrolls all the while, so its text is compared as a ring that may start
        // anywhere; the 20 spaces are the gap in that ring.
        QVERIFY(isRotationOf(label("Label5"), "Определен генотип Кестора" + QString(20, ' ')));
    }

    void bothPhotosRunWithoutADialog() {
        openBothPhotos();
        QElapsedTimer sincePress;
        child<QPushButton>("Button2")->click();
        // Started after click has returned, so it reads slightly less than the true time since the
        // press. A reading of 1000 ms therefore proves that the full second has passed.
        sincePress.start();
        QVERIFY(questions.isEmpty());
        QVERIFY(timer2()->isActive());
        QCOMPARE(currentTab(), child<QWidget>("TabItem2"));
        // The front is measured within the press itself, while the side step is still waiting.
        QCOMPARE(label("Label33"), QString("216"));
        // The side step comes a whole second after the press, never sooner.
        const qint64 sideStep = waitForSideLabels(sincePress);
        QVERIFY2(sideStep >= 1000,
                 qPrintable(QString("side measured %1 ms after the press").arg(sideStep)));
        waitForRunEnd();
        QCOMPARE(currentTab(), child<QWidget>("TabItem2"));
        QCOMPARE(label("Label57"), QString("165"));
        QCOMPARE(child<ResultGrid>("StringGrid1")->cellText(1, 0), QString("Кестора"));
        QVERIFY(isRotationOf(label("Label5"), "Определен генотип Кестора" + QString(20, ' ')));
        // Each row knows its genotype by key, whatever language shows its name.
        QCOMPARE(child<ResultGrid>("StringGrid1")->rowOf("Кестора"), 0);
        // Above 0 means that this genotype was found and stands below the winner.
        QVERIFY(child<ResultGrid>("StringGrid1")->rowOf("Галдена") > 0);
    }

    // The side step belongs to the first press. If the second press comes 320 ms after the first,
    // the side must be measured from 1000 ms on and before 1320 ms; a wait restarted by the second
    // press could not end before 1320 ms.
    void aSecondPressDuringTheWaitMeasuresTheFrontAgainButKeepsTheSideStep() {
        openBothPhotos();
        QElapsedTimer sincePress;
        child<QPushButton>("Button2")->click();
        sincePress.start();
        QTest::qWait(300);
        // Move the chin on the front markers behind the run's back, then press again.
        child<SelectionPoint>("SelectionPoint4")->setPosition({421, 282});
        // The first press turned to the side's tab. The front has to be shown again, because the
        // moved chin is captured only when its tab is painted.
        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        QTRY_COMPARE(window->frontLandmarks()[3], (TPointF{421, 282}));
        const qint64 secondPress = sincePress.elapsed();
        // A side label that is no longer 0 means the side step has already run, which is allowed
        // only after its full second.
        if (label("Label57") != "0")
            QVERIFY2(secondPress >= 1000, "the side was measured before its second had passed");
        // Too little of the second is left for another press to fall within the wait, so the test
        // is skipped, as the delay is the machine's and not the window's.
        if (secondPress >= 900)
            QSKIP("the machine stalled past the whole wait; nothing left to tell");
        child<QPushButton>("Button2")->click();
        // The head runs from the hairline at 76 to the chin, now at 282: 282 - 76 = 206, where the
        // sample face gave 216.
        QCOMPARE(label("Label33"), QString("206"));
        const qint64 sideStep = waitForSideLabels(sincePress);
        QVERIFY2(sideStep >= 1000,
                 qPrintable(QString("side measured %1 ms after the press").arg(sideStep)));
        QVERIFY2(sideStep < 1000 + secondPress, "the wait was restarted by the second press");
        waitForRunEnd();
        // One press, one side measurement: move a side landmark now, and no later side step
        // may show it.
        QCOMPARE(label("Label57"), QString("165"));
        QCOMPARE(child<ResultGrid>("StringGrid1")->cellText(1, 0), QString("Кестора"));
        child<SelectionPoint>("SelectionPoint101")->setPosition({330, 91});
        // The new position must be captured before the wait begins, or an extra side step could
        // measure the old one and go unnoticed.
        QTRY_COMPARE(window->sideLandmarks()[0], (TPointF{330, 91}));
        // Longer than a whole wait, so a side step left over from the second press would have come
        // by now and changed the label.
        QTest::qWait(1500);
        QCOMPARE(label("Label57"), QString("165"));
        QVERIFY(isRotationOf(label("Label5"), "Определен генотип Кестора" + QString(20, ' ')));
    }

    // The rectangle is 561 by 377 and each coordinate is limited on its own: (-40, 420) ends at
    // (0, 377) and (600, -9) at (561, 0). The edges themselves can be reached.
    void dragsStopAtTheRectangleEdges_data() {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("left and bottom") << QPoint(-40, 420) << QPointF(0, 377);
        QTest::newRow("right and top") << QPoint(600, -9) << QPointF(561, 0);
        QTest::newRow("inside") << QPoint(100, 50) << QPointF(100, 50);
    }

    void dragsStopAtTheRectangleEdges() {
        QFETCH(QPoint, to);
        QFETCH(QPointF, expected);
        const TPointF target{float(expected.x()), float(expected.y())};
        dragMarker("Rectangle1", "SelectionPoint15", to);
        QCOMPARE(child<SelectionPoint>("SelectionPoint15")->position(), target);
        // The marker moves during the drag, but the captured array follows only with the next
        // paint, hence the polling.
        QTRY_COMPARE(window->frontLandmarks()[14], target);
    }

    void theTopmostOfEquallyNearMarkersIsPickedUp() {
        // P17 (417, 175) and P18 (428, 175) are 11 apart; put P18 2 units from P17 and press
        // halfway between them.
        child<SelectionPoint>("SelectionPoint18")->setPosition({419, 175});
        auto* rectangle = child<LandmarkRectangle>("Rectangle1");
        // The press at 418 is one unit from P17 at 417 and one from P18 at 419, so distance cannot
        // decide. P18 is grabbed one unit to the right of the mouse, and releasing at 301 leaves
        // it at 302.
        QTest::mousePress(rectangle, Qt::LeftButton, {}, QPoint(418, 175));
        QTest::mouseMove(rectangle, QPoint(350, 240));
        QTest::mouseMove(rectangle, QPoint(301, 300));
        QTest::mouseRelease(rectangle, Qt::LeftButton, {}, QPoint(301, 300));
        // P18 keeps its distance to the mouse, as grabbed.
        QCOMPARE(child<SelectionPoint>("SelectionPoint18")->position(), (TPointF{302, 300}));
        QCOMPARE(child<SelectionPoint>("SelectionPoint17")->position(), (TPointF{417, 175}));
    }

    void theMarkerWhoseCentreIsUnderThePressedPixelIsPickedUp() {
        // S11 a little right of a pixel's left edge, S10, just placed and selected, one unit to
        // its left: pressing the pixel that shows S11's centre takes S11, not the nearer corner's.
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        auto* rectangle = child<LandmarkRectangle>("Rectangle2");
        auto* s10 = child<SelectionPoint>("SelectionPoint110");
        auto* s11 = child<SelectionPoint>("SelectionPoint111");
        s11->setPosition({326.9f, 233});
        s10->setPosition({325.9f, 233});
        // Selecting S10 gives it every advantage, so that S11 can win only by being nearer to the
        // pressed pixel.
        rectangle->selectMarker(s10);
        const QPointF centre = rectangle->view().toView(s11->position());
        // floor gives the pixel that contains the centre. Unscaled, 326.9 lies in pixel 326: its
        // left edge is nearer to S10 at 325.9, but its middle, 326.5, is 0.4 from S11 and 0.6 from
        // S10.
        const QPoint pixel(int(std::floor(centre.x())), int(std::floor(centre.y())));
        QTest::mousePress(rectangle, Qt::LeftButton, {}, pixel);
        QTest::mouseMove(rectangle, pixel + QPoint(-40, 30));
        QTest::mouseMove(rectangle, pixel + QPoint(-80, 60));
        QTest::mouseRelease(rectangle, Qt::LeftButton, {}, pixel + QPoint(-80, 60));
        QCOMPARE(s10->position(), (TPointF{325.9f, 233}));
        // Unscaled, 80 to the left of 326.9 is about 247. The limit of 300 proves the drag without
        // depending on the exact scale.
        QVERIFY(s11->position().X < 300);
    }

    void aPressOutOfReachMovesNothing() {
        auto* rectangle = child<LandmarkRectangle>("Rectangle1");
        // Four units to the right of the marker's centre at (356, 89), which is already too far
        // away to grab it.
        QTest::mousePress(rectangle, Qt::LeftButton, {}, QPoint(356 + 4, 89));
        QTest::mouseMove(rectangle, QPoint(100, 100));
        QTest::mouseRelease(rectangle, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(child<SelectionPoint>("SelectionPoint1")->position(), (TPointF{356, 89}));
    }

    void resetsRestoreTheSamplesAndTheGlobalsFollowAtThePaint() {
        dragMarker("Rectangle1", "SelectionPoint3", {10, 10});
        dragMarker("Rectangle1", "SelectionPoint28", {20, 20});
        // The captured array has to hold the dragged place first, so that it can be seen to lag
        // behind the reset.
        QTRY_COMPARE(window->frontLandmarks()[27], (TPointF{20, 20}));
        child<QPushButton>("Button6")->click();
        // Nothing from the click to the end of this loop may run the event loop: a paint in
        // between would refresh the captured array, and the comparison after the loop would fail.
        // Names count from 1 and the table from 0.
        for (int n = 1; n <= FrontLandmarkCount; ++n)
            QCOMPARE(
                child<SelectionPoint>(qPrintable(QString("SelectionPoint%1").arg(n)))->position(),
                FrontLandmarkTable[n - 1].sample);
        QCOMPARE(window->frontLandmarks()[27], (TPointF{20, 20})); // not painted yet
        QTRY_COMPARE(window->frontLandmarks(), frontSamplePositions());

        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        dragMarker("Rectangle2", "SelectionPoint117", {30, 30});
        child<QPushButton>("Button7")->click();
        // The side's markers are named from 101, so SelectionPoint101 belongs to table entry 0.
        for (int n = 1; n <= SideLandmarkCount; ++n)
            QCOMPARE(child<SelectionPoint>(qPrintable(QString("SelectionPoint%1").arg(100 + n)))
                         ->position(),
                     SideLandmarkTable[n - 1].sample);
    }

    // For the front, the fraction is cut off: -19.6 gives -19, where rounding or flooring would
    // give -20, and -0.4 gives 0 without a minus sign. The side's bar itself settles on whole
    // degrees, so the same -19.6 becomes -20 before it is shown.
    void rotationTruncatesTowardsZero_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("front -19.6") << "TrackBar2" << -19.6 << "-19";
        QTest::newRow("front 7.99") << "TrackBar2" << 7.99 << "7";
        QTest::newRow("front -0.4") << "TrackBar2" << -0.4 << "0";
        QTest::newRow("side snaps to whole degrees") << "TrackBar1" << -19.6 << "-20";
    }

    void rotationTruncatesTowardsZero() {
        QFETCH(QString, bar);
        QFETCH(double, value);
        QFETCH(QString, text);
        const bool front = bar == "TrackBar2";
        child<TrackBar>(qPrintable(bar))->setValue(value);
        QCOMPARE(label(front ? "Label127" : "Label124"), text);
        // The photo must be turned by the very number the label shows, not by the bar's fraction.
        QCOMPARE(child<PhotoFrame>(front ? "Image1" : "Image4")->rotationAngle(), text.toInt());
    }

    // A value past either end is taken as that end and not refused.
    void trackBarsRunFromMinus20To20() {
        for (const char* name : {"TrackBar1", "TrackBar2"}) {
            auto* bar = child<TrackBar>(name);
            bar->setValue(-35);
            QCOMPARE(bar->value(), -20.0);
            bar->setValue(35);
            QCOMPARE(bar->value(), 20.0);
        }
    }

    void mirroringTwiceRestoresTheSidePhoto() {
        auto* photo = child<PhotoFrame>("Image4");
        QVERIFY(open("Image4", writePhoto("side.png", testPhoto(60, 40))));
        const QImage original = photo->bitmap();
        child<QPushButton>("Button5")->click();
        // Mirrored from left to right only; the rows keep their order.
        QCOMPARE(photo->bitmap(), original.mirrored(true, false));
        // Guards the test itself: a symmetrical picture would pass the other comparisons even if
        // the button did nothing.
        QVERIFY(photo->bitmap() != original);
        child<QPushButton>("Button5")->click();
        QCOMPARE(photo->bitmap(), original);
        QCOMPARE(photo->bitmapWidth(), 60);
    }

    void openingLoadsIntoTheCurrentTabsFrameOnly() {
        chosenFile = writePhoto("photo.png", testPhoto(30, 20));
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        child<QPushButton>("Button1")->click();
        // Loading finishes some time after the click, so the width is polled. The other tab's
        // frame is looked at only afterwards, when a photo sent to the wrong place would have
        // arrived.
        QTRY_COMPARE(child<PhotoFrame>("Image4")->bitmapWidth(), 30);
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 0);
        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        child<QPushButton>("Button1")->click();
        QTRY_COMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 30);
        chosenFile.clear(); // a cancelled dialog changes nothing
        child<QPushButton>("Button1")->click();
        // Without a chosen file no loading may even begin; the width alone could not tell, as the
        // same photo is already there.
        QVERIFY(!window->isLoadingPhotos());
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 30);
    }

    void aFileThatIsNoPictureWarnsAndKeepsTheFrame() {
        auto* photo = child<PhotoFrame>("Image1");
        // A good photo goes in first, so that there is something the failed opening could have
        // destroyed.
        QVERIFY(open("Image1", writePhoto("good.png", testPhoto(30, 20))));
        // The name ends in .jpg, so the refusal has to come from the content and not from the
        // extension.
        QFile text(dir.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("these are not the pixels you are looking for");
        text.close();
        QVERIFY(!open("Image1", text.fileName()));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("notes.jpg"), qPrintable(warnings[0]));
        QCOMPARE(photo->bitmapWidth(), 30);
    }

    // Opening a pipe for reading blocks until somebody writes to it, so it has to be recognised by
    // its kind before it is opened. Otherwise the loading, and a window waiting for it to finish,
    // would hang.
    void aNamedPipeIsRefusedAndNothingWaitsForIt() {
        const QString pipe = dir.filePath("pipe.jpg");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QVERIFY(!open("Image1", pipe));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("канал или устройство"), qPrintable(warnings[0]));
        // Closing the window right after choosing one waits for nothing.
        window->openPhoto(child<PhotoFrame>("Image4"), pipe);
        QElapsedTimer closing;
        closing.start();
        tearDownWindow();
        // A generous limit: it tells a stuck reader from a slow machine and does not measure
        // speed.
        QVERIFY(closing.elapsed() < 5000);
        // cleanup takes a window down after every test, so a new one is put in place of the one
        // closed here.
        setUpWindow();
    }

    void theBannerReturnsToItsTextAfterNTicks() {
        auto* banner = child<QLabel>("Label5");
        const QString start = banner->text();
        // The trailing spaces separate the end of the text from its beginning when it comes round
        // again.
        QVERIFY(start.endsWith(QString(36, ' ')));
        window->Timer1Timer();
        // One tick moves the first character to the end: "abc" becomes "bca".
        QCOMPARE(banner->text(), start.mid(1) + start.front());
        // Starts at 1 because one tick is done already. After as many ticks as there are
        // characters, each is back in its place, and no events run in between that could add a
        // tick of the timer's own.
        for (qsizetype i = 1; i < start.size(); ++i)
            window->Timer1Timer();
        QCOMPARE(banner->text(), start);
    }

    // Calls no tick itself, so it fails if the timer is not running or not connected.
    void theBannerScrollsOnItsOwn() {
        auto* banner = child<QLabel>("Label5");
        const QString start = banner->text();
        QTRY_VERIFY(banner->text() != start);
    }

    void zeroHeadLengthClearsTheRankingAndSaysWhy() {
        openBothPhotos();
        // A complete ranking comes first, so that the emptied cells below prove that it was
        // cleared.
        window->Button2Click();
        waitForRunEnd();
        QCOMPARE(child<ResultGrid>("StringGrid1")->cellText(1, 0), QString("Кестора"));
        // Then the chin on the hairline's height: the earlier ranking is cleared.
        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        child<SelectionPoint>("SelectionPoint4")->setPosition({421, 76});
        // The run reads the captured positions, so the chin has to be painted at its new place
        // before the button's handler is called.
        QTRY_COMPARE(window->frontLandmarks()[3], (TPointF{421, 76}));
        window->Button2Click();
        waitForRunEnd();
        // Values that need the head's length show a dash. Label39 does not depend on it and still
        // gets its 187.
        QCOMPARE(label("Label36"), QString("—"));
        QCOMPARE(label("Label152"), QString("—"));
        QCOMPARE(label("Label39"), QString("187"));
        auto* grid = child<ResultGrid>("StringGrid1");
        // The place numbers go as well as the names and scores: a row is either complete or empty.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 3; ++column)
                QCOMPARE(grid->cellText(column, row), QString());
        QVERIFY(isRotationOf(label("Label5"),
                             "Определение невозможно: длина головы равна нулю" + QString(20, ' ')));
    }

    void gridPaintsTheWinnerGreenAndTheRestRed() {
        auto* grid = child<ResultGrid>("StringGrid1");
        // Paints the grid anew for each question and reads one pixel near the cell's left edge,
        // just inside it, to meet the background and not the text.
        const auto colourAt = [grid](int column, int row) {
            const QImage image = grid->viewport()->grab().toImage();
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            return image.pixelColor(cell.left() + 2, cell.center().y());
        };
        // The top row is not green by position alone; it becomes so only with a result.
        QCOMPARE(colourAt(0, 0), ResultCellDelegate::OtherColour); // before any run
        answer = true;
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(colourAt(column, 0), ResultCellDelegate::WinnerColour);
            QCOMPARE(colourAt(column, 1), ResultCellDelegate::OtherColour);
            QCOMPARE(colourAt(column, 3), ResultCellDelegate::OtherColour);
        }
    }

    void theGridDrawsItsNumbersFormatted() {
        auto* grid = child<ResultGrid>("StringGrid1");
        grid->setCellText(0, 0, "1");
        grid->setCellText(1, 0, "Кестора");
        grid->setCellText(2, 0, "62.625");
        grid->setCellText(0, 1, "2");
        grid->setCellText(2, 1, "100");
        // What the delegate draws for each cell, through the grid's own painting.
        const auto drawn = [grid](int column, int row) {
            const QModelIndex index = grid->model()->index(row, column);
            // No view is painting here, so the palette, rectangle and font that a view would
            // supply are filled in by hand.
            QStyleOptionViewItem option;
            option.initFrom(grid->viewport());
            option.rect = grid->visualRect(index);
            option.font = grid->font();
            // Declared before the painter so that it is destroyed after it: the painter still uses
            // its device when it ends.
            TextRecorder recorder;
            QPainter painter(&recorder);
            grid->itemDelegate()->paint(&painter, option, index);
            return recorder.texts.join(QString());
        };
        // 62.625 is exact in binary and so a true tie between 62.62 and 62.63; it must go up.
        QCOMPARE(drawn(2, 0), QString("62.63"));
        QCOMPARE(drawn(0, 0), QString("1"));
        QCOMPARE(drawn(1, 0), QString("Кестора"));
        QCOMPARE(drawn(2, 1), QString("100"));
        // The cells keep what was written.
        QCOMPARE(grid->cellText(2, 0), QString("62.625"));
    }

    // A whole number is shown without decimals even in a column that has two, while 62.625 is
    // rounded to both. The comma row is read and written in the Russian locale, and an empty text
    // stays empty and does not become 0.
    void floatColumnsShowWholeNumbersWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("comma");
        QTest::newRow("place") << "1" << 0 << "1" << false;
        QTest::newRow("whole score") << "100" << 2 << "100" << false;
        QTest::newRow("score") << "62.625" << 2 << "62.63" << false;
        QTest::newRow("negative") << "-3.75" << 2 << "-3.75" << false;
        QTest::newRow("comma") << "56,375" << 2 << "56,38" << true;
        QTest::newRow("empty") << "" << 2 << "" << false;
    }

    void floatColumnsShowWholeNumbersWhole() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        QFETCH(bool, comma);
        const QLocale locale = comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
        QCOMPARE(ResultCellDelegate::shownNumber(text, decimals, locale), shown);
    }

    void aRussianLocaleWritesCommas() {
        // Set after the window was built, so the labels and cells have to take the locale at the
        // time of the run.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        answer = true;
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
        QCOMPARE(label("Label142"), QString("10,19%"));
        QCOMPARE(label("Label62"), QString("42,54"));
        QCOMPARE(child<ResultGrid>("StringGrid1")->cellText(2, 0), QString("93,75"));
    }

    void theMenuShowsTheAboutWindowWithoutBlocking() {
        QVERIFY(!about->isVisible());
        child<QAction>("MenuItem1")->trigger();
        // Reaching this line at all shows that the action returned while the window was open; a
        // blocking dialog would have held the test at the trigger.
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), QString("О программе"));
        // The purpose first, as it always read; then whose work automatic placement uses.
        const QString memo = about->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        QVERIFY(memo.startsWith("Программа предназначена для выявления генетически "
                                "унаследованных типов, независимо от пола или расы. "));
        QVERIFY(memo.contains("MediaPipe Face Mesh"));
        QVERIFY(memo.contains("Apache 2.0"));
        about->close();
        QVERIFY(!about->isVisible());
    }

    void theAboutLinksOpenTheMakersPages() {
        UrlRecorder recorder;
        // Both schemes are caught, so that no real browser opens whichever of them an address
        // uses.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        child<QAction>("MenuItem1")->trigger();
        about->findChild<QToolButton*>("SpeedButton1")->click();
        about->findChild<QToolButton*>("SpeedButton2")->click();
        QTest::mouseClick(about->findChild<QWidget*>("Image2"), Qt::LeftButton);
        // The handlers are registered for the whole process, but the recorder ends with this test.
        // They are removed before the comparison, because a failing one leaves the function at
        // once.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(recorder.opened,
                 (QList<QUrl>{QUrl(MakerLinks::webSiteUrl()), QUrl(MakerLinks::forumUrl()),
                              QUrl(MakerLinks::socialNetworkUrl())}));
        QVERIFY(about->isVisible());
    }

    // Qt takes the patterns from the last parentheses, separated by spaces. The first parentheses,
    // with their commas, are just part of the text the user reads.
    void theFileFilterKeepsItsTextAndItsPatterns() {
        QCOMPARE(qtNameFilter(imageFilter()),
                 QString("Image files (*.jpg, *.jpeg, *.png, *.gif, *.bmp) "
                         "(*.jpg *.jpeg *.png *.gif *.bmp)"));
    }

    void phonePhotosOpenFromTheDialogADropAndTheCommandLine() {
        const QString png = writePhoto("phone.png", testPhoto(90, 120));
        const QString heic = dir.filePath("phone.heic");
        // Needs the heif-enc program on the machine; if it cannot be started, the result is not 0
        // and the test stops here.
        QCOMPARE(QProcess::execute("heif-enc", {"-q", "90", png, "-o", heic}), 0);
        chosenFile = heic;
        child<QPushButton>("Button1")->click();
        QTRY_COMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 90);

        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(heic)});
        // A drop is only delivered where the drag was accepted on entering, so both steps are
        // checked. sendEvent returns after handling, so the events and their data may live on the
        // stack.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(child<LandmarkRectangle>("Rectangle2"), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(child<LandmarkRectangle>("Rectangle2"), &drop);
        QTRY_COMPARE(child<PhotoFrame>("Image4")->bitmapWidth(), 90);

        tearDownWindow(); // a fresh window, as started with photos named on its command line
        setUpWindow();
        // Two paths fill both frames, the front's and the side's, even when they name the same
        // file.
        window->openPhotos({heic, heic});
        QTRY_VERIFY(!window->isLoadingPhotos());
        // Compares height as well as width: a picture turned on its side would be 120 by 90.
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapSize(), QSize(90, 120));
        QCOMPARE(child<PhotoFrame>("Image4")->bitmapSize(), QSize(90, 120));
        QVERIFY(warnings.isEmpty());
    }

    // The window's own filter stays in front because a file dialog starts with the first one, so
    // the wider choice is there without changing what the user sees first.
    void theOpenDialogOffersEveryFormatAfterItsOwnFilter() {
        const QStringList filters = openDialogFilters().split(";;");
        QCOMPARE(filters.size(), 3);
        QCOMPARE(filters[0], qtNameFilter(imageFilter()));
        QVERIFY(filters[1].startsWith("Все поддерживаемые изображения ("));
        for (const char* pattern : {"*.jpg", "*.png", "*.heic", "*.avif", "*.webp", "*.tiff"})
            QVERIFY2(filters[1].contains(pattern), pattern);
        QCOMPARE(filters[2], QString("Все файлы (*)"));
    }

    void theClientAreaScrollsOnASmallScreenAndAnchorsOnALargeOne() {
        auto* area = child<QWidget>("ClientArea");
        window->resize(700, 600);
        QTRY_VERIFY(child<QScrollArea>("ClientScroller")->verticalScrollBar()->isVisible());
        // The window is smaller than the designed client area, which keeps its height and is
        // scrolled, not squeezed.
        QCOMPARE(area->height(), 776);
        window->resize(900, 900);
        QTRY_COMPARE(area->width(), 900);
        const QRect tabs = child<QWidget>("TabControl1")->geometry();
        QCOMPARE(tabs.topLeft(), QPoint(8, 128));
        // QRect::right() is the last column inside the rectangle, one less than left plus width,
        // hence the extra 1.
        QCOMPARE(area->width() - tabs.right() - 1, 21); // right and bottom distances kept
        // The distance is negative: the tabs end at 128 + 664 = 792, which is 16 below the
        // designed height of 776, and that overhang is kept as the area grows.
        QCOMPARE(area->height() - tabs.bottom() - 1, 776 - (128 + 664));
        QCOMPARE(child<QWidget>("SpeedButton1")->geometry().right(), area->width() - 1);
    }

    void noCaptionOverlapsAnother() {
        // With the texts of a run, so that the value labels are as wide as they get.
        answer = true;
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
        const QStringList overlaps = captionOverlaps();
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join("\n")));
    }

    // The tests find controls by these names, so a renamed one breaks them. The lookup is by
    // QObject, because the list has timers as well as widgets, and a failure reports the missing
    // name.
    void everyControlKeepsItsDesignerName() {
        for (const char* name : {"Panel1",
                                 "Label5",
                                 "StringGrid1",
                                 "Button1",
                                 "Button2",
                                 "SpeedButton1",
                                 "Image5",
                                 "TabControl1",
                                 "TabItem1",
                                 "TabItem2",
                                 "StatusBar1",
                                 "Timer1",
                                 "Timer2",
                                 "PopupMenu1",
                                 "Label126",
                                 "Label127",
                                 "TrackBar2",
                                 "Button6",
                                 "Label15",
                                 "Rectangle1",
                                 "Label125",
                                 "Label124",
                                 "TrackBar1",
                                 "Button5",
                                 "Button7",
                                 "Label123",
                                 "Rectangle2",
                                 "SelectionPoint1",
                                 "SelectionPoint28",
                                 "SelectionPoint101",
                                 "SelectionPoint117",
                                 "Label32",
                                 "Label139"})
            QVERIFY2(window->findChild<QObject*>(name), name);
        QCOMPARE(window->windowTitle(), QString("Программа \"Morvexa\""));
        // Its size of 561 by 377 also sets the limits that dragsStopAtTheRectangleEdges expects.
        QCOMPARE(child<QWidget>("Rectangle1")->geometry(), QRect(16, 62, 561, 377));
        QCOMPARE(child<QWidget>("Label142")->geometry(), QRect(565, 459, 92, 17));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
