// Precise placement: zoom and pan through the view transform, the large view, marker states,
// markers that follow their photo, and a result that says when it is out of date.

#include "Loupe.h"
#include "ResultGrid.h"
#include "SessionFiles.h"
#include "TrackBar.h"
#include "ViewTransform.h"
#include "WindowHarness.h"
#include "document/Autosave.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>

#include <cmath>

using namespace kalvora;
using namespace kalvora::test;

// Checks marker placement at different zooms by sending mouse, wheel and key events to the front
// and side views, then reading back positions, states, undo steps and labels. Two coordinate
// systems meet here: marker positions are in units of the designed 561 by 377 frame, while events
// are in screen pixels, and the view's toView and toUnits convert between them. A test usually
// zooms or pans first, converts a marker's position to a pixel, acts there and compares the result
// in units. Each test gets a fresh window from init, so zoom, history and marker states do not
// carry over.
class ZoomTest : public WindowHarness {
    Q_OBJECT

    LandmarkRectangle* front() const { return child<LandmarkRectangle>("Rectangle1"); }
    LandmarkRectangle* side() const { return child<LandmarkRectangle>("Rectangle2"); }
    // Marker numbers start at 1 on the front view, so marker 4 is index 3 in the landmark arrays;
    // the side view's markers used here are 101 and 108. A number without a marker ends the
    // program through child().
    SelectionPoint* marker(int number) const {
        return child<SelectionPoint>(qPrintable(QString("SelectionPoint%1").arg(number)));
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    QString movedCount() const { return child<QLabel>("MovedCount")->text(); }
    QString resultNote() const { return child<QLabel>("ResultNote")->text(); }
    // Rounds to a whole pixel because the mouse events take integer positions. The rounding does
    // not spoil a drag, as the marker moves by the cursor's travel and not to the cursor.
    static QPoint viewPoint(const LandmarkRectangle* r, TPointF p) {
        return r->view().toView(p).toPoint();
    }
    // Takes screen pixels as they are, so it works at any zoom. The harness's dragMarker uses the
    // marker's units as pixels, which fits just the unzoomed, unpanned view.
    void drag(LandmarkRectangle* r, QPoint from, QPoint to) {
        QTest::mousePress(r, Qt::LeftButton, {}, from);
        QTest::mouseMove(r, (from + to) / 2);
        QTest::mouseMove(r, to);
        QTest::mouseRelease(r, Qt::LeftButton, {}, to);
    }
    // One notch of a usual mouse wheel is an angle delta of 120. The event is delivered before
    // sendEvent returns, so the new zoom can be checked at once.
    void wheel(LandmarkRectangle* r, QPoint at, int notches) {
        QWheelEvent event(at, r->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(r, &event);
    }
    // The evaluation goes on after the click, paced by Timer2; labels of the side step are
    // complete when that timer has stopped.
    void run() {
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
    }

private slots:
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    void theViewTransformMapsBothWays_data() {
        QTest::addColumn<QSizeF>("viewSize");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("anchor");
        QTest::newRow("designed size, 1x") << QSizeF(561, 377) << 1.0 << QPointF(100, 100);
        QTest::newRow("designed size, 8x") << QSizeF(561, 377) << 8.0 << QPointF(400, 30);
        QTest::newRow("large, 16x") << QSizeF(1900, 1000) << 16.0 << QPointF(1200, 700);
        QTest::newRow("beyond the largest zoom") << QSizeF(561, 377) << 100.0 << QPointF(5, 5);
    }

    void theViewTransformMapsBothWays() {
        QFETCH(QSizeF, viewSize);
        QFETCH(double, zoom);
        QFETCH(QPointF, anchor);
        ViewTransform view({561, 377}, viewSize);
        // Taken before the zoom, to see afterwards where the same unit is shown.
        const QPointF under = view.toUnits(anchor);
        view.zoomAt(zoom, anchor);
        // A request above the limit is clamped: the row asking for 100 ends at MaxZoom.
        QCOMPARE(view.zoom(), std::min(zoom, ViewTransform::MaxZoom));
        // The unit under the anchor stays there, unless the edge of the content holds it back.
        const QPointF shownAt = view.toView(under);
        // The whole designed frame in view pixels. Except at zoom 1 it must cover the view, so
        // that no empty strip appears beside it.
        const QRectF content(view.toView(QPointF(0, 0)), view.toView(QPointF(561, 377)));
        QVERIFY(content.contains(QRectF(QPointF(), viewSize)) || zoom == 1);
        // Applies when the anchor lies at least 2 pixels inside the content. There the unit must
        // stay within 1e-9 of the anchor, unless an offset of 0 shows that the view is held at its
        // left or top edge.
        if (content.adjusted(1, 1, -1, -1).contains(QRectF(anchor - QPointF(1, 1), QSizeF(2, 2))))
            QVERIFY2(std::hypot(shownAt.x() - anchor.x(), shownAt.y() - anchor.y()) < 1e-9 ||
                         view.offset().x() == 0 || view.offset().y() == 0,
                     "the unit under the anchor moved");
        const QPointF back = view.toUnits(view.toView(QPointF(123.25, 45.5)));
        QVERIFY(std::abs(back.x() - 123.25) < 1e-9 && std::abs(back.y() - 45.5) < 1e-9);
        // Panning never shows past the content's edge.
        view.pan({1e6, -1e6});
        // A positive x offset would bare a strip on the left, which is allowed just when the
        // content is narrower than the view.
        QVERIFY(view.offset().x() <= 0 || view.scale() * 561 <= viewSize.width());
    }

    void atOneTimesTheViewIsTheDesignedOne() {
        QCOMPARE(front()->view().scale(), 1.0);
        QCOMPARE(front()->view().offset(), QPointF(0, 0));
        QCOMPARE(marker(15)->geometry().center(), QPoint(422, 213));
    }

    void theWheelZoomsAtTheCursor() {
        const QPoint at(150, 200);
        const QPointF under = front()->view().toUnits(at);
        // Each notch multiplies the zoom by the square root of 2, so six give 2 to the power 3.
        wheel(front(), at, 6); // six half stops: 8x
        QCOMPARE(front()->view().zoom(), 8.0);
        const QPointF shown = front()->view().toView(under);
        QVERIFY(std::abs(shown.x() - at.x()) < 1e-6 && std::abs(shown.y() - at.y()) < 1e-6);
        QCOMPARE(child<QLabel>("ZoomText")->text(), QString("Масштаб 800 %"));
        action("FitAction")->trigger();
        QCOMPARE(front()->view().scale(), 1.0);
        // The action takes two half stops at once, from 100 % straight to 200 %.
        action("ZoomInAction")->trigger();
        QCOMPARE(front()->view().zoom(), 2.0);
        action("ZoomOutAction")->trigger();
        QCOMPARE(front()->view().zoom(), 1.0);
        // Each tab keeps its own view.
        QCOMPARE(side()->view().zoom(), 1.0);
    }

    void aDragAt8xLandsOnTheExactPositionThatIsMeasured() {
        openBothPhotos();
        front()->zoomAt(8, QPointF(280, 188));
        QCOMPARE(front()->view().scale(), 8.0);
        // Pan so that the chin P4 (421, 292) is in view.
        front()->panBy(QPointF(280, 188) - front()->view().toView(marker(4)->position()));
        const QPoint from = viewPoint(front(), marker(4)->position());
        const QPoint to = from + QPoint(3, 1); // 3/8 and 1/8 of a unit
        drag(front(), from, to);
        // At 8x the 3 and 1 pixels are 0.375 and 0.125 units: 421 + 0.375 and 292 + 0.125. These
        // fractions are exact in a float, so the comparison needs no tolerance.
        QCOMPARE(marker(4)->position(), (TPointF{421.375f, 292.125f}));
        QCOMPARE(marker(4)->state(), MarkerState::Placed);
        QVERIFY(!front()->loupe()->isVisible());

        // An arrow key is a screen pixel: 1/8 unit, with Shift 10/8.
        QTest::keyClick(front(), Qt::Key_Right);
        QTest::keyClick(front(), Qt::Key_Down, Qt::ShiftModifier);
        // Right adds 1/8, giving 421.5; Down with Shift adds 1.25 to 292.125, giving 293.375.
        QCOMPARE(marker(4)->position(), (TPointF{421.5f, 293.375f}));

        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        QTRY_COMPARE(window->frontLandmarks()[3], (TPointF{421.5f, 293.375f}));
        run();
        // Head length: 293.375 read as 293.38, less the hairline's 76.
        QCOMPARE(label("Label33"), QString("217.38"));
        // The expected texts come from the same evaluation, fed with the sample positions and the
        // one moved chin, so any label that used a rounded or stale position would differ.
        FrontLandmarks landmarks = frontSamplePositions();
        landmarks[3] = {421.5f, 293.375f};
        const Evaluation expected = evaluate(landmarks, sideSamplePositions(), ".");
        auto* frontTab = child<QWidget>("TabItem1");
        for (const auto& l : expected.labels) {
            const QString name = QString::fromUtf8(l.name.data(), l.name.size());
            // Labels that stand outside the front tab are skipped.
            if (window->findChild<QLabel*>(name)->parentWidget() == frontTab)
                QCOMPARE(label(qPrintable(name)), QString::fromStdString(l.text));
        }
    }

    void markersKeepTheirReachOnScreenAtEveryZoom() {
        front()->zoomAt(8, viewPoint(front(), marker(15)->position()));
        const QPoint at = viewPoint(front(), marker(15)->position());
        // The reach is counted in screen pixels: 3 away hits and 4 away misses, although 4 pixels
        // at 8x are just half a unit.
        QCOMPARE(front()->markerAt(at + QPoint(3, -3)), marker(15));
        QCOMPARE(front()->markerAt(at + QPoint(4, 0)), nullptr);
        QCOMPARE(marker(15)->size(), QSize(22, 22)); // the same box as at 1x
    }

    void theSelectedMarkerIsPickedUpBeforeTheTopmost() {
        // P17 (417, 175) and P18 (428, 175); P18 is above P17 in the stack.
        marker(18)->setPosition({419, 175});
        front()->selectMarker(marker(17));
        // The press is 1 pixel from both centres, 417 and 419, so the selection decides. The
        // cursor travels by -118 and +125, which takes P17 from (417, 175) to (299, 300); the
        // marker keeps its distance from the cursor instead of jumping to it.
        drag(front(), QPoint(418, 175), QPoint(300, 300));
        QCOMPARE(marker(17)->position(), (TPointF{299, 300}));
        QCOMPARE(marker(18)->position(), (TPointF{419, 175}));
    }

    void theMarkerWhoseCentreIsNearestIsPickedUp_data() {
        // P17 stands at (417, 175); P18, above it in the stack, is put beside it.
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("p18");
        QTest::addColumn<int>("selected"); // 0: none
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<int>("picked");
        // Both spacings are 2 pixels on screen: 2 units at 1x, and 0.25 units at 8x. The same
        // rules must therefore hold in both sets of rows.
        const QPointF near1x(419, 175), near8x(417.25, 175);
        QTest::newRow("1x, on P17's centre") << 1.0 << near1x << 0 << QPointF(417, 175) << 17;
        QTest::newRow("1x, on P18's centre") << 1.0 << near1x << 0 << QPointF(419, 175) << 18;
        QTest::newRow("1x, halfway: the topmost") << 1.0 << near1x << 0 << QPointF(418, 175) << 18;
        QTest::newRow("1x, halfway: the selected")
            << 1.0 << near1x << 17 << QPointF(418, 175) << 17;
        // P17 is 1.2 pixels away and P18 is 0.8. The difference of 0.4 is below half a pixel, so
        // it counts as a tie and the selected marker wins.
        QTest::newRow("1x, within half a pixel: the selected")
            << 1.0 << near1x << 17 << QPointF(418.2, 175) << 17;
        // The distances are 0 and 2 pixels, no tie, so being selected does not help P18.
        QTest::newRow("1x, on P17's centre, P18 selected")
            << 1.0 << near1x << 18 << QPointF(417, 175) << 17;
        QTest::newRow("8x, on P17's centre") << 8.0 << near8x << 0 << QPointF(417, 175) << 17;
        QTest::newRow("8x, halfway: the topmost")
            << 8.0 << near8x << 0 << QPointF(417.125, 175) << 18;
        QTest::newRow("8x, halfway: the selected")
            << 8.0 << near8x << 17 << QPointF(417.125, 175) << 17;
        QTest::newRow("8x, on P18's centre, P17 selected")
            << 8.0 << near8x << 17 << QPointF(417.25, 175) << 18;
    }

    void theMarkerWhoseCentreIsNearestIsPickedUp() {
        QFETCH(double, zoom);
        QFETCH(QPointF, p18);
        QFETCH(int, selected);
        QFETCH(QPointF, press);
        QFETCH(int, picked);
        marker(18)->setPosition({float(p18.x()), float(p18.y())});
        front()->zoomAt(zoom, viewPoint(front(), marker(17)->position()));
        // A null marker clears the selection.
        front()->selectMarker(selected ? marker(selected) : nullptr);
        // The press column is in units and is converted without rounding, because rounding to
        // whole pixels would wipe out the half-pixel cases.
        QCOMPARE(front()->markerAt(front()->view().toView(press)), marker(picked));
    }

    void emptySpacePansAZoomedView() {
        // At 1x there is nothing to pan: a press beside the markers moves nothing.
        drag(front(), QPoint(30, 360), QPoint(130, 300));
        QCOMPARE(front()->view().offset(), QPointF(0, 0));
        front()->zoomAt(4, QPointF(280, 188));
        const QPointF before = front()->view().offset();
        // The content follows the cursor one to one in pixels, whatever the zoom: +30 across and
        // -20 down.
        drag(front(), QPoint(30, 360), QPoint(60, 340));
        QCOMPARE(front()->view().offset(), before + QPointF(30, -20));
        QTest::mousePress(front(), Qt::MiddleButton, {}, QPoint(200, 200));
        QTest::mouseMove(front(), QPoint(190, 200));
        QTest::mouseRelease(front(), Qt::MiddleButton, {}, QPoint(190, 200));
        // The middle button adds -10 to the earlier +30, hence 20; the vertical offset stays.
        QCOMPARE(front()->view().offset(), before + QPointF(20, -20));
        // Panning moves the view and not the markers, so they must still stand at their sample
        // positions.
        for (int n = 1; n <= FrontLandmarkCount; ++n)
            QCOMPARE(marker(n)->position(), FrontLandmarkTable[n - 1].sample);
    }

    void theLargeViewShowsTheSameMarkersLarger() {
        // The first step in the history; the drag in the large view below must become the second
        // in the same stack.
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        action("LargeViewAction")->trigger();
        QVERIFY(window->isLargeViewShown());
        // The new size arrives with the layout, after the action has returned.
        QTRY_VERIFY(front()->width() > 561);
        QVERIFY(front()->view().scale() > 1);
        QCOMPARE(marker(15)->position(), (TPointF{150, 200}));
        // The large view uses the same marker objects, not copies, so positions, states and
        // history need no copying back.
        QCOMPARE(window->findChild<SelectionPoint*>("SelectionPoint15"), marker(15));
        // A drag there is a step of the same history.
        const QPoint from = viewPoint(front(), marker(15)->position());
        drag(front(), from, from + QPoint(20, 0));
        QCOMPARE(front()->undoStack()->count(), 2);
        QTest::keyClick(front(), Qt::Key_Escape); // lets the marker go
        QTest::keyClick(front(), Qt::Key_Escape); // returns
        QVERIFY(!window->isLargeViewShown());
        QCOMPARE(front()->geometry(), QRect(16, 62, 561, 377));
        QCOMPARE(front()->parentWidget(), child<QWidget>("TabItem1"));
        QCOMPARE(front()->view().scale(), 1.0);
        // The drag made in the large view survives the return. It was 20 pixels at a scale above
        // 1, so the marker moved by less than 20 units.
        QVERIFY(marker(15)->position().X > 150);
        // A double click on empty space opens it too.
        QTest::mouseDClick(front(), Qt::LeftButton, {}, QPoint(30, 360));
        QVERIFY(window->isLargeViewShown());
        child<QPushButton>("Button10")->click();
        QVERIFY(!window->isLargeViewShown());
    }

    void markerStatesFollowWhatTheUserDid() {
        QCOMPARE(marker(3)->state(), MarkerState::Sample);
        for (int n : {3, 4})
            dragMarker("Rectangle1", qPrintable(QString("SelectionPoint%1").arg(n)),
                       toPoint(marker(n)->samplePosition()) + QPoint(-280, 12));
        QCOMPARE(marker(3)->state(), MarkerState::Placed);
        child<QPushButton>("Button8")->click();
        // Of the 28 markers, 2 were dragged by hand and the button estimated the other 26 from
        // them. Dragged markers keep their Placed state.
        QCOMPARE(movedCount(), QString("Поставлено 2 из 28, оценено 26"));
        QCOMPARE(marker(1)->state(), MarkerState::Estimated);
        QVERIFY(marker(1)->isSelected()); // the first estimated one, ready for the keyboard
        QVERIFY(front()->hasFocus());
        QTest::keyClick(front(), Qt::Key_Tab);
        QVERIFY(marker(2)->isSelected());
        QTest::keyClick(front(), Qt::Key_Tab);
        QVERIFY2(marker(5)->isSelected(), "Tab goes through the estimated markers first");
        // Return accepts an estimate where it stands: placed goes from 2 to 3 and estimated from
        // 26 to 25.
        QTest::keyClick(front(), Qt::Key_Return);
        QCOMPARE(marker(5)->state(), MarkerState::Placed);
        QVERIFY(marker(1)->isSelected()); // on to the next one waiting
        QCOMPARE(movedCount(), QString("Поставлено 3 из 28, оценено 25"));
        // Accepting is a step in the history too, although the marker did not move.
        front()->undoStack()->undo();
        QCOMPARE(marker(5)->state(), MarkerState::Estimated);
        child<QPushButton>("Button6")->click();
        QCOMPARE(marker(3)->state(), MarkerState::Sample);
        QCOMPARE(movedCount(), QString("Поставлено 0 из 28, оценено 0"));
        // The states look different.
        const auto look = [this](int n) { return marker(n)->grab().toImage(); };
        // After the reset marker 1 is still a Sample, so the three grabs show one marker in each
        // state.
        marker(2)->setState(MarkerState::Estimated);
        marker(4)->setState(MarkerState::Placed);
        QVERIFY(look(1) != look(2) && look(2) != look(4) && look(1) != look(4));
    }

    void pointNamesShowBesideTheMarkers() {
        // The width without a name is kept, to check that the marker's box grows for the name and
        // shrinks back to the same size.
        const int narrow = marker(16)->width();
        action("NamesAction")->trigger();
        QVERIFY(marker(16)->width() > narrow);
        QVERIFY(child<QAction>("NamesAction")->isChecked());
        action("NamesAction")->trigger();
        QCOMPARE(marker(16)->width(), narrow);
    }

    void markersOnThePhotoTurnWithItAsOneStep() {
        QVERIFY(open("Image1", writePhoto("front.png", testPhoto(200, 250))));
        dragMarker("Rectangle1", "SelectionPoint16", {136, 100}); // above the frame's centre
        const TPointF centre{136.5f, 168.5f};
        child<TrackBar>("TrackBar2")->setValue(10);
        // The two values must merge into one step: the single undo below returns to 0, not to 10.
        child<TrackBar>("TrackBar2")->setValue(20); // one slider drag
        // Turned clockwise on screen about the frame's centre, as the photo is.
        const double turned = 20 * M_PI / 180, dx = 136 - centre.X, dy = 100 - centre.Y;
        const TPointF p = marker(16)->position();
        QVERIFY(std::abs(p.X - (centre.X + dx * std::cos(turned) - dy * std::sin(turned))) < 0.01);
        QVERIFY(std::abs(p.Y - (centre.Y + dx * std::sin(turned) + dy * std::cos(turned))) < 0.01);
        QCOMPARE(marker(1)->position(), (TPointF{356, 89})); // on the sample face: stays
        // One undo takes back the photo's angle, the label, the slider and the marker together; if
        // one of them lagged, the photo and its markers would no longer match.
        front()->undoStack()->undo();
        QCOMPARE(child<PhotoFrame>("Image1")->rotationAngle(), 0);
        QCOMPARE(label("Label127"), QString("0"));
        QCOMPARE(child<TrackBar>("TrackBar2")->value(), 0.0);
        QVERIFY(std::abs(marker(16)->position().X - 136) < 0.001);
        QVERIFY(std::abs(marker(16)->position().Y - 100) < 0.001);
        front()->undoStack()->redo();
        QCOMPARE(child<PhotoFrame>("Image1")->rotationAngle(), 20);

        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QVERIFY(open("Image4", writePhoto("side.png", testPhoto(200, 250))));
        dragMarker("Rectangle2", "SelectionPoint108", {60, 150});
        child<QPushButton>("Button5")->click();
        // 2 × 136.5 - 60 = 213. Marker 101, which is not on the photo, keeps its place.
        QCOMPARE(marker(108)->position(), (TPointF{213, 150})); // mirrored about x = 136.5
        QCOMPARE(marker(101)->position(), (TPointF{330, 101}));
        side()->undoStack()->undo();
        QCOMPARE(marker(108)->position(), (TPointF{60, 150}));
    }

    void theWindowKeepsItsWidthWhateverTheStatusNoteSays() {
        const int width = window->width();
        // Lets pending layout work finish before measuring. The minimum width is checked as well,
        // because a long note could otherwise force the window wider later.
        const auto check = [this, width](const char* when) {
            QApplication::processEvents();
            auto* note = child<QLabel>("ResultNote");
            QVERIFY2(window->width() == width && window->minimumSizeHint().width() <= 700,
                     qPrintable(QString("%1: %2 wide, at least %3")
                                    .arg(when)
                                    .arg(window->width())
                                    .arg(window->minimumSizeHint().width())));
            QCOMPARE(note->toolTip(), note->text()); // the whole note, whatever is shown
        };
        openBothPhotos();
        run(); // both photos on the sample face: the longest note
        QVERIFY(!resultNote().isEmpty());
        check("both on the sample");
        dragMarker("Rectangle2", "SelectionPoint108", {60, 150});
        check("out of date");
        run();
        check("the front on the sample");
        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        // The chin at 76 gives a head length of 76 - 76 = 0, which leads to yet another note.
        marker(4)->setPosition({421, 76}); // the chin on the hairline's height
        run();
        check("no head length");
    }

    void theLargeViewZoomsAlongTheSameLadder() {
        action("LargeViewAction")->trigger();
        QTRY_VERIFY(front()->width() > 561);
        const double fit = front()->view().scale();
        QVERIFY(fit > 1);
        const QPoint at(front()->width() / 2, front()->height() / 2);
        // On the ladder a scale is 2 to the power k/2 with a whole k: 2.83 has a base-2 logarithm
        // of 1.5, so k is 3.
        const auto isStop = [](double scale) {
            const double k = std::log2(scale) * 2; // half stops
            return std::abs(k - std::round(k)) < 1e-9;
        };
        QStringList shown;
        for (int notch = 0; notch < 10; ++notch) {
            wheel(front(), at, 1);
            // The first notch starts from the fitted scale, which need not be on the ladder, and
            // must still land on a stop.
            QVERIFY2(isStop(front()->view().scale()),
                     qPrintable(QString::number(front()->view().scale())));
            shown << child<QLabel>("ZoomText")->text();
        }
        QVERIFY(shown.contains("Масштаб 200 %") && shown.contains("Масштаб 800 %"));
        // Back down: the fitted scale is a stop, and 100 % one below it.
        action("FitAction")->trigger();
        QCOMPARE(front()->view().scale(), fit);
        wheel(front(), at, -1);
        // This expects a fitted scale of at most about 1.41; from a larger one, a notch down would
        // stop at 1.41 before reaching 1.
        QCOMPARE(front()->view().scale(), 1.0);
        QCOMPARE(child<QLabel>("ZoomText")->text(), QString("Масштаб 100 %"));
        wheel(front(), at, 1);
        QCOMPARE(front()->view().scale(), fit);
        action("ZoomInAction")->trigger(); // two stops: the next power of two above
        QCOMPARE(front()->view().scale(), 2.0);
        // An arrow key moves one screen pixel: half a unit at 200 %.
        front()->selectMarker(marker(15));
        const TPointF before = marker(15)->position();
        QTest::keyClick(front(), Qt::Key_Right);
        QCOMPARE(marker(15)->position().X, before.X + 0.5f);
    }

    void aChangeAfterARunGreysTheResultUntilTheNext() {
        openBothPhotos();
        run();
        QCOMPARE(resultNote(), QString("Точки обеих фото стоят на образце: результат описывает "
                                       "образец, а не фото"));
        QVERIFY(!(window->document()->resultState() == ResultState::Stale));
        // The colour of a current result, kept for comparison once the result is out of date.
        const QColor shown = child<QLabel>("Label57")->palette().color(QPalette::WindowText);
        dragMarker("Rectangle2", "SelectionPoint108", {60, 150});
        QVERIFY((window->document()->resultState() == ResultState::Stale));
        QCOMPARE(resultNote(), QString("Результат устарел — нажмите «Определение генотипа»"));
        QVERIFY(child<QLabel>("Label57")->palette().color(QPalette::WindowText) != shown);
        QCOMPARE(label("Label57"), QString("165")); // the texts stay
        QVERIFY(child<ResultGrid>("StringGrid1")->isStale());
        run();
        QVERIFY(!(window->document()->resultState() == ResultState::Stale));
        QVERIFY(!child<ResultGrid>("StringGrid1")->isStale());
        QCOMPARE(resultNote(), QString("Точки передней фото стоят на образце: результат "
                                       "описывает образец, а не фото"));
        // Turning the photo makes the result out of date as well, not just moving a marker.
        child<TrackBar>("TrackBar1")->setValue(5);
        QVERIFY((window->document()->resultState() == ResultState::Stale));
    }

    void aMarkerMovedDuringTheRunLeavesItsResultStale() {
        openBothPhotos();
        child<QPushButton>("Button2")->click();
        QVERIFY(timer2()->isActive()); // the second-long wait for the side step
        dragMarker("Rectangle2", "SelectionPoint108", {60, 150});
        waitForRunEnd();
        // The run began with the earlier position, so its end must not declare the result current.
        QVERIFY((window->document()->resultState() == ResultState::Stale));
    }

    void aClickWithoutAMoveDoesNotPlaceAnEstimatedMarker() {
        marker(3)->setState(MarkerState::Estimated);
        const QPoint at = viewPoint(front(), marker(3)->position());
        // Press and release on the same pixel selects the marker but adds no confirmation; an
        // estimate becomes Placed through a real move or the Return key.
        QTest::mouseClick(front(), Qt::LeftButton, {}, at);
        QVERIFY(marker(3)->isSelected());
        QCOMPARE(marker(3)->state(), MarkerState::Estimated);
    }

    void resizingKeepsThePointAtTheCentreOfAZoomedView() {
        action("LargeViewAction")->trigger();
        QTRY_VERIFY(front()->width() > 561);
        wheel(front(), QPoint(200, 150), 6); // 8x, off the middle
        // A function, because the middle must be worked out anew from the size after the resize.
        // Dividing by 2.0 keeps the half pixel of an odd width.
        const auto centre = [this] {
            return front()->view().toUnits(
                QPointF(front()->width() / 2.0, front()->height() / 2.0));
        };
        const QPointF before = centre();
        window->resize(window->width() + 120, window->height() - 60);
        QTRY_VERIFY(front()->width() > 561 + 100);
        const QPointF after = centre();
        QVERIFY2(std::abs(after.x() - before.x()) < 0.01 && std::abs(after.y() - before.y()) < 0.01,
                 qPrintable(QString("(%1, %2) became (%3, %4)")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
    }

    void aZoomedPhotoIsDecodedAgainSharpWhereItShows() {
        QImage big(4000, 5000, QImage::Format_RGB32);
        big.fill(Qt::darkCyan);
        QVERIFY(open("Image1", writePhoto("big.jpg", big)));
        auto* photo = child<PhotoFrame>("Image1");
        // Remembered to show that the sharp detail is a separate image and leaves the held bitmap
        // at its size.
        const QSize held = photo->bitmap().size();
        front()->zoomAt(16, QPointF(100, 150));
        // The detail is decoded in the background, so it is awaited.
        QTRY_VERIFY(!photo->detailImage().isNull());
        const QImage& detail = photo->detailImage();
        // Sharp: about a pixel of detail per screen pixel where the photo shows, and no more.
        const double perUnit = detail.width() / photo->detailRect().width();
        QVERIFY2(perUnit >= 15, qPrintable(QString::number(perUnit)));
        // The detail may not exceed the visible 561 by 377 pixels, with 2 to spare for rounding;
        // decoding the whole photo at this scale would cost far more memory.
        QVERIFY(detail.width() <= 561 + 2 && detail.height() <= 377 + 2);
        QCOMPARE(photo->bitmap().size(), held);
        QVERIFY(photo->detailRect().intersects(front()->view().toUnits(QRectF(front()->rect()))));
    }

    void helpAndAboutOpenOverTheWindow() {
        action("HelpAction")->trigger();
        auto* help = child<QWidget>("HelpWindow");
        QVERIFY(help->isVisible());
        QCOMPARE(child<QAction>("HelpAction")->shortcut(), QKeySequence(Qt::Key_F1));
        help->close();
        child<QAction>("MenuItem1")->trigger();
        QVERIFY(std::abs(about->frameGeometry().center().x() -
                         window->frameGeometry().center().x()) <= 2);
        for (const char* name : {"Button1", "Button2", "Button5", "Button6", "Button7", "Button8",
                                 "Button9", "Button10", "Button11", "Button12", "Button13"})
            QVERIFY2(!child<QWidget>(name)->toolTip().isEmpty(), name);
        QVERIFY(child<QWidget>("Button10")->toolTip().contains("F11"));
    }

    void aPointsUncertaintyIsTheZoomItWasPlacedAt() {
        openBothPhotos();
        auto* rectangle = child<LandmarkRectangle>("Rectangle1");
        Document* doc = window->document();
        // Dragged by the mouse, then moved by a key, first as the view fits, then at 800 %.
        const auto dragAndKey = [&](int index) {
            SelectionPoint* marker = rectangle->markers()[std::size_t(index)];
            const QPoint from = rectangle->view().toView(marker->position()).toPoint();
            const QPoint to = from + QPoint(12, 9);
            QTest::mousePress(rectangle, Qt::LeftButton, {}, from);
            QTest::mouseMove(rectangle, (from + to) / 2);
            QTest::mouseMove(rectangle, to);
            QTest::mouseRelease(rectangle, Qt::LeftButton, {}, to);
            const double dragged = doc->view(FaceView::Front).landmarks[std::size_t(index)].sigma;
            rectangle->setFocus();
            QTest::keyClick(rectangle, Qt::Key_Right);
            const double keyed = doc->view(FaceView::Front).landmarks[std::size_t(index)].sigma;
            return std::pair{dragged, keyed};
        };
        rectangle->fitView();
        const double fitScale = rectangle->view().scale();
        const auto [fitDragged, fitKeyed] = dragAndKey(4);
        // The expected uncertainty depends on the view's scale alone, and is the same for mouse
        // and key.
        QCOMPARE(fitDragged, placedSigma(fitScale));
        QCOMPARE(fitKeyed, placedSigma(fitScale));
        const TPointF at = doc->position(FaceView::Front, 8);
        // Brings the second point into view while zooming in; otherwise the press could fall
        // outside the widget.
        rectangle->centreOn(at, 8 * fitScale);
        // Read back instead of assumed, as the view may settle on another scale than the one asked
        // for.
        const double closeScale = rectangle->view().scale();
        QVERIFY(closeScale > 4 * fitScale);
        const auto [closeDragged, closeKeyed] = dragAndKey(8);
        QCOMPARE(closeDragged, placedSigma(closeScale));
        QCOMPARE(closeKeyed, placedSigma(closeScale));
        // The closer the view, the smaller the recorded uncertainty.
        QVERIFY(closeDragged < fitDragged);
    }
};

QTEST_MAIN(ZoomTest)
#include "ZoomTest.moc"
