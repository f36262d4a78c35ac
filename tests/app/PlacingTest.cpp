/*
 * Drives the window with synthetic mouse, key, drop and action events, then reads the outcome back
 * from widgets found by object name. A window is set up for each test function or data row and
 * torn down after it, so undo history and marker positions don't carry over. Front markers are
 * numbered from 1, and the document's list of them from 0. Photo loading finishes later, through
 * the event loop, so results that depend on it are polled with the QTRY macros, while effects of
 * direct input are compared at once.
 */
#include "Loupe.h"
#include "WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>
#include <QUrl>

using namespace kalvora;
using namespace kalvora::test;

class PlacingTest : public WindowHarness {
    Q_OBJECT

    LandmarkRectangle* front() const { return child<LandmarkRectangle>("Rectangle1"); }
    // Builds the object name from the number, so marker(5) looks up "SelectionPoint5". Numbers run
    // on across tabs: 108 is found on the side rectangle and shown to the user as S8.
    SelectionPoint* marker(int number) const {
        return child<SelectionPoint>(qPrintable(QString("SelectionPoint%1").arg(number)));
    }
    QString statusMessage() const { return child<QStatusBar>("StatusBar1")->currentMessage(); }
    QString movedCount() const { return child<QLabel>("MovedCount")->text(); }
    void click(QWidget* widget, TPointF at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, toPoint(at));
    }

private slots:
    // Qt Test calls init before each test function and data row, and cleanup after it even when a
    // check has failed.
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    // The two corner rows put the marker a few pixels from the edges of the 561 by 377 rectangle,
    // where a loupe kept at one fixed offset would cover the marker or stick out.
    void theLoupeFollowsTheDragBesideTheMarker_data() {
        QTest::addColumn<QPoint>("to");
        QTest::newRow("middle") << QPoint(200, 200);
        QTest::newRow("top right corner") << QPoint(555, 4);
        QTest::newRow("bottom left corner") << QPoint(3, 370);
    }

    void theLoupeFollowsTheDragBesideTheMarker() {
        QFETCH(QPoint, to);
        Loupe* loupe = front()->loupe();
        const QPoint from = toPoint(marker(15)->position());
        QTest::mousePress(front(), Qt::LeftButton, {}, from);
        QVERIFY(loupe->isVisible());
        QTest::mouseMove(front(), to);
        QCOMPARE(loupe->focus(), marker(15)->position());
        // A 7 by 7 box centred on the pointer: for (200, 200) it spans 197 to 203 on both axes.
        const QRect markerBox(to - QPoint(3, 3), QSize(7, 7));
        QVERIFY2(!loupe->geometry().intersects(markerBox), "the loupe covers the marker");
        QVERIFY(front()->rect().contains(loupe->geometry()));
        // The cross-hair is at the loupe's centre, drawn over the magnified photo.
        const QImage view = loupe->grab().toImage();
        // Ten pixels right of the centre is on the horizontal hair but away from the crossing. The
        // image has to be grabbed before the release, which hides the loupe.
        const QColor hair = view.pixelColor(view.width() / 2 + 10, view.height() / 2);
        QTest::mouseRelease(front(), Qt::LeftButton, {}, to);
        QVERIFY2(hair.red() > 200 && hair.green() < 170 && hair.blue() < 170,
                 qPrintable(hair.name()));
        QVERIFY(!loupe->isVisible());
    }

    void hoveringNamesTheMarkerAndRingsItsSamplePosition() {
        marker(16)->setPosition({150, 120});
        // One pixel off the marker's centre on both axes, so the hit area must be larger than a
        // single point.
        QTest::mouseMove(front(), QPoint(151, 121));
        QCOMPARE(statusMessage(), QString("P16 — переносица между глазами"));
        // The ring around the sample position (422, 160), radius 7.
        const QImage image = front()->grab().toImage();
        // The ring's rightmost pixel, (429, 160). Ranges are tested instead of one exact colour,
        // since the ring is drawn over other content.
        const QColor ring = image.pixelColor(422 + 7, 160);
        QVERIFY2(ring.red() > 200 && ring.green() > 90 && ring.green() < 190 && ring.blue() < 90,
                 qPrintable(ring.name()));
        QTest::mouseMove(front(), QPoint(20, 300));
        QCOMPARE(statusMessage(), QString());

        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        auto* side = child<LandmarkRectangle>("Rectangle2");
        // The side tab has to be current first, so that its rectangle is shown and can take the
        // mouse.
        QTest::mouseMove(side, toPoint(marker(108)->position()));
        QCOMPARE(statusMessage(), QString("S8 — кончик носа"));
    }

    void theArrowKeysMoveTheSelectedMarker() {
        click(front(), marker(5)->position()); // (345, 140)
        QVERIFY(marker(5)->isSelected());
        QTest::keyClick(front(), Qt::Key_Right);
        QCOMPARE(marker(5)->position(), (TPointF{346, 140}));
        // Shift makes the step ten units instead of one: y goes from 140 to 150.
        QTest::keyClick(front(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(marker(5)->position(), (TPointF{346, 150}));
        // P5 is at index 4 here. The list is polled because it may catch up with the marker only
        // after events are processed.
        QTRY_COMPARE(window->frontLandmarks()[4], (TPointF{346, 150}));
        // Twenty steps of 10 ask for 200 units up from y = 150, which would end at -50; the marker
        // must stop at 0.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(front(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(marker(5)->position(), (TPointF{346, 0})); // held inside
    }

    void tabSelectsTheNextAndPreviousMarker() {
        click(front(), marker(28)->position());
        QTest::keyClick(front(), Qt::Key_Tab);
        QVERIFY(marker(1)->isSelected()); // round to the first
        QVERIFY(!marker(28)->isSelected());
        QTest::keyClick(front(), Qt::Key_Backtab);
        QVERIFY(marker(28)->isSelected());
        QTest::keyClick(front(), Qt::Key_Backtab);
        QVERIFY(marker(27)->isSelected());
        QCOMPARE(statusMessage(), QString("P27 — левая сторона подбородка"));
    }

    void undoAndRedoTakeWholeStepsPerTab() {
        auto* undo = window->findChild<QAction*>("UndoAction");
        auto* redo = window->findChild<QAction*>("RedoAction");
        QCOMPARE(undo->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(redo->shortcut(), QKeySequence("Ctrl+Shift+Z"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), QString("Отменить"));

        dragMarker("Rectangle1", "SelectionPoint2", {100, 100}); // many move steps, one undo step
        dragMarker("Rectangle1", "SelectionPoint3", {110, 100});
        // The actions say what they would undo and redo.
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->text(), QString("Отменить: Перемещение точки"));
        // Takes back just the latest drag: P3 returns to its starting place while P2 stays where
        // it was dropped.
        undo->trigger();
        QCOMPARE(redo->text(), QString("Повторить: Перемещение точки"));
        QCOMPARE(marker(3)->position(), (TPointF{420, 76}));
        QCOMPARE(marker(2)->position(), (TPointF{100, 100}));
        redo->trigger();
        QCOMPARE(marker(3)->position(), (TPointF{110, 100}));

        // This button puts the markers back to their starting places, and does so as one undo
        // step, so a single undo below restores both drags.
        child<QPushButton>("Button6")->click();
        QCOMPARE(marker(2)->position(), (TPointF{481, 85}));
        undo->trigger(); // the whole reset
        QCOMPARE(marker(2)->position(), (TPointF{100, 100}));
        QCOMPARE(marker(3)->position(), (TPointF{110, 100}));

        // The side tab has its own history: nothing to undo there yet.
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QVERIFY(!undo->isEnabled());
        // Triggering the action here must not reach into the front tab's history, so P3 is checked
        // for being unmoved.
        undo->trigger();
        QCOMPARE(marker(3)->position(), (TPointF{110, 100}));
        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        QVERIFY(undo->isEnabled());
    }

    void placeTheRestFollowsTheMovedMarkers() {
        // No marker has been moved yet, so there is nothing to derive the others from: the button
        // asks for at least two and leaves P1 alone.
        child<QPushButton>("Button8")->click();
        QVERIFY(statusMessage().contains("хотя бы две"));
        QCOMPARE(marker(1)->position(), (TPointF{356, 89}));

        // The user's face: the sample shifted by (-280, 12).
        for (int n : {3, 4, 13})
            dragMarker("Rectangle1", qPrintable(QString("SelectionPoint%1").arg(n)),
                       toPoint(marker(n)->samplePosition()) + QPoint(-280, 12));
        QCOMPARE(movedCount(), QString("Поставлено 3 из 28, оценено 0"));
        child<QPushButton>("Button8")->click();
        // All three dragged markers share one shift, so the fit must be that plain shift, without
        // turning or scaling. The tolerance absorbs float rounding.
        for (int n = 1; n <= FrontLandmarkCount; ++n) {
            const TPointF sample = FrontLandmarkTable[n - 1].sample;
            QVERIFY2(std::abs(marker(n)->position().X - (sample.X - 280)) < 0.01f &&
                         std::abs(marker(n)->position().Y - (sample.Y + 12)) < 0.01f,
                     qPrintable(QString("P%1").arg(n)));
        }
        QCOMPARE(movedCount(), QString("Поставлено 3 из 28, оценено 25"));
        // Undo removes the 25 estimates together and keeps the three drags, which are earlier
        // steps.
        window->findChild<QAction*>("UndoAction")->trigger(); // one step
        QCOMPARE(marker(1)->position(), (TPointF{356, 89}));
        QCOMPARE(movedCount(), QString("Поставлено 3 из 28, оценено 0"));
    }

    void placedMarkersAreHeldInsideTheRectangle() {
        // Twice the size about P3: the outer points would leave the rectangle.
        marker(3)->setPosition({420, 76});
        dragMarker("Rectangle1", "SelectionPoint4", {422, 508 - 100});
        dragMarker("Rectangle1", "SelectionPoint13", {238, 262});
        child<QPushButton>("Button8")->click();
        // Dragged and estimated markers alike are checked, with the edges themselves counting as
        // inside.
        for (const SelectionPoint* m : front()->markers())
            QVERIFY(m->position().X >= 0 && m->position().X <= 561 && m->position().Y >= 0 &&
                    m->position().Y <= 377);
    }

    void droppingAPhotoOpensItIntoTheTabsFrame() {
        const QString file = writePhoto("dropped.png", testPhoto(50, 70));
        auto* side = child<LandmarkRectangle>("Rectangle2");
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        // The drag events keep only a pointer to the mime data, so it must outlive them.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(side, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(side, &drop);
        // The width of 50 identifies the dropped photo. Image1, on the other tab, must still be
        // empty, which reads as width 0.
        QTRY_COMPARE(child<PhotoFrame>("Image4")->bitmapWidth(), 50);
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 0);

        QMimeData text;
        text.setText("not a file");
        QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(side, &refused);
        QVERIFY(!refused.isAccepted());
    }

    void photosNamedOnTheCommandLineOpen() {
        window->openPhotos(
            {writePhoto("a.png", testPhoto(40, 30)), writePhoto("b.png", testPhoto(60, 30))});
        // Has to be checked before the event loop runs again, while loading is still pending.
        QVERIFY(window->isLoadingPhotos());
        QVERIFY(QApplication::overrideCursor()); // busy while loading
        QTRY_VERIFY(!window->isLoadingPhotos());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 40);
        QCOMPARE(child<PhotoFrame>("Image4")->bitmapWidth(), 60);
    }

    void theLatestChoiceForAFrameWins() {
        // The first photo is far larger, so its loading is likely to end last; a late result must
        // not replace the newer choice.
        const QString first = writePhoto("first.png", testPhoto(900, 700));
        const QString second = writePhoto("second.png", testPhoto(20, 10));
        window->openPhoto(child<PhotoFrame>("Image1"), first);
        window->openPhoto(child<PhotoFrame>("Image1"), second);
        QTRY_VERIFY(!window->isLoadingPhotos());
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 20);
    }
};

// Supplies main with an application object. The moc include after it is needed because a Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(PlacingTest)
#include "PlacingTest.moc"
