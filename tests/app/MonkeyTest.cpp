// Thousands of random user actions on the window, from a fixed seed: clicks, drags, keys, the
// wheel, the tabs, the menus and the dialogs. After every one: nothing crashed, every marker is
// inside its rectangle, an undo and a redo bring back the same positions, and every value label
// holds a well-formed text.

#include "TrackBar.h"
#include "WindowHarness.h"
#include "report/WindowLayout.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoStack>

#include <random>

using namespace kalvora;
using namespace kalvora::test;

namespace {
// A number, a percentage, a size word, or the design texts.
const QRegularExpression
    WellFormed(R"(^(-{0,2}\d+([.,]\d+)?([eE][-+]?\d+)?%?|\.\.\.|—|[А-Яа-яЁё]+( [А-Яа-яЁё]+)*|)$)");
} // namespace

// Member order matters little here, but call order does: init opens the window and writes the
// photo, then each step runs act, drains the event queue and runs check. The window, its undo
// stacks and the random engine carry over from step to step, so a fault may depend on the actions
// before it.
class MonkeyTest : public WindowHarness {
    Q_OBJECT

    std::mt19937 random{20261216};
    // Gives 0 to n - 1 with equal chance. n must be at least 1, because the distribution needs a
    // range that is not empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    // Braces evaluate from left to right, so x is drawn before y and the sequence from the seed
    // stays the same. The widget must be at least one pixel wide and high.
    QPoint somewhere(const QWidget* w) { return {pick(w->width()), pick(w->height())}; }

    LandmarkRectangle* rectangle() const {
        return child<LandmarkRectangle>(currentTab() == child<QWidget>("TabItem2") ? "Rectangle2"
                                                                                   : "Rectangle1");
    }
    // Positions and states in marker order, copied out so that check can compare them after the
    // stack has moved.
    std::vector<std::pair<TPointF, MarkerState>> markerStates(const LandmarkRectangle* r) const {
        std::vector<std::pair<TPointF, MarkerState>> states;
        for (const SelectionPoint* m : r->markers())
            states.emplace_back(m->position(), m->state());
        return states;
    }

    // Draws one of 14 actions. Keys own two numbers and so come up twice as often; the default
    // takes the last number, 13. The rectangle is looked up first and stays the target even if the
    // action changes the tab.
    void act() {
        LandmarkRectangle* r = rectangle();
        switch (pick(14)) {
        case 0: { // a drag, maybe of a marker
            // Half of the drags start on a marker: its position is turned into widget coordinates
            // and rounded to a pixel. The others start at a random point.
            const QPoint from =
                pick(2) ? r->view()
                              .toView(r->markers()[pick(int(r->markers().size()))]->position())
                              .toPoint()
                        : somewhere(r);
            // The offset runs from -40 to 39 on both axes, so a drag may also end outside the
            // widget.
            const QPoint to = somewhere(r) + QPoint(pick(80) - 40, pick(80) - 40);
            QTest::mousePress(r, Qt::LeftButton, {}, from);
            QTest::mouseMove(r, (from + to) / 2);
            QTest::mouseMove(r, to);
            QTest::mouseRelease(r, Qt::LeftButton, {}, to);
            break;
        }
        case 1: { // the wheel
            const QPoint at = somewhere(r);
            // The angle is -240, -120, 0, 120 or 240: up to two notches either way, and an event
            // with no turn at all.
            QWheelEvent wheel(at, r->mapToGlobal(at), {}, QPoint(0, 120 * (pick(5) - 2)),
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(r, &wheel);
            break;
        }
        case 2: { // a middle-button pan
            const QPoint from = somewhere(r), to = somewhere(r);
            QTest::mousePress(r, Qt::MiddleButton, {}, from);
            QTest::mouseMove(r, to);
            QTest::mouseRelease(r, Qt::MiddleButton, {}, to);
            break;
        }
        case 3:
        case 4: { // keys on the rectangle
            static const int keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,
                                       Qt::Key_Down,   Qt::Key_Tab,   Qt::Key_Backtab,
                                       Qt::Key_Return, Qt::Key_Escape};
            r->setFocus();
            QTest::keyClick(r, Qt::Key(keys[pick(8)]),
                            pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        case 5: { // a click on a marker
            const QPoint at = r->view()
                                  .toView(r->markers()[pick(int(r->markers().size()))]->position())
                                  .toPoint();
            QTest::mouseClick(r, Qt::LeftButton, {}, at);
            break;
        }
        case 6: { // a button
            static const char* buttons[] = {
                "Button1",  "Button2",  "Button5",  "Button6",  "Button7",  "Button8", "Button9",
                "Button10", "Button11", "Button12", "Button13", "Button14", "Button15"};
            // Both are set before the click, so that they are already in place for whatever the
            // click opens.
            answer = pick(2);
            chosenFile = pick(2) ? photo : QString();
            auto* button = child<QPushButton>(buttons[pick(int(std::size(buttons)))]);
            // click() refuses a disabled button but not a hidden one, so without this test the run
            // would press buttons that a user cannot see.
            if (button->isVisible())
                button->click();
            break;
        }
        case 7: // the tabs
            if (!window->isLargeViewShown())
                child<QTabWidget>("TabControl1")->setCurrentIndex(pick(2));
            break;
        case 8: { // the rotation bars
            // From -25.0 to 24.9 in tenths: draws of 3 and 7 give 3 - 25 + 0.7 = -21.3.
            child<TrackBar>(pick(2) ? "TrackBar1" : "TrackBar2")
                ->setValue(pick(50) - 25 + pick(10) / 10.0);
            break;
        }
        case 9: { // window actions and menu items
            static const char* actions[] = {"UndoAction",      "RedoAction",  "ZoomInAction",
                                            "ZoomOutAction",   "FitAction",   "FaceAction",
                                            "LargeViewAction", "NamesAction", "MenuItem1"};
            // The 9 must match the length of the list above, as must the 8 for the keys.
            child<QAction>(actions[pick(9)])->trigger();
            break;
        }
        case 10: // double click on empty space
            QTest::mouseDClick(r, Qt::LeftButton, {}, somewhere(r));
            break;
        case 11: // time passes: timers fire, photos arrive
            // The long wait comes once in eight, which keeps the average near 42 ms; in 3000 steps
            // that is about 9 seconds of waiting.
            QTest::qWait(pick(8) == 0 ? 300 : 5);
            break;
        case 12: // Space and drag
            r->setFocus();
            QTest::keyPress(r, Qt::Key_Space);
            QTest::mousePress(r, Qt::LeftButton, {}, somewhere(r));
            QTest::mouseMove(r, somewhere(r));
            QTest::mouseRelease(r, Qt::LeftButton, {}, somewhere(r));
            // Space is let go last, so the whole drag happens with it held and no later action
            // starts with it down.
            QTest::keyRelease(r, Qt::Key_Space);
            break;
        default: // the window's own size
            window->resize(600 + pick(800), 500 + pick(500));
            break;
        }
    }

    // Returns an empty text when all is well, otherwise the first fault found. Both rectangles are
    // checked, not just the one in front.
    QString check() {
        for (const char* name : {"Rectangle1", "Rectangle2"}) {
            auto* r = child<LandmarkRectangle>(name);
            for (const SelectionPoint* m : r->markers()) {
                const TPointF p = m->position();
                // Written as a negated range so that NaN fails too: every comparison with NaN is
                // false. The edges themselves are allowed.
                if (!(p.X >= 0 && p.X <= 561 && p.Y >= 0 && p.Y <= 377))
                    return m->objectName() + " left its rectangle";
            }
            // An undo and a redo bring back the same markers.
            QUndoStack* stack = r->undoStack();
            if (stack->canUndo()) {
                const auto before = markerStates(r);
                stack->undo();
                stack->redo();
                // Compared exactly, with no tolerance: a redo must restore the very same numbers.
                // The undo and redo leave the stack at the index it had.
                if (markerStates(r) != before)
                    return QString("undo and redo moved the markers of ") + name;
            }
        }
        // By the pattern, "12.5%" and an empty label pass, while "nan" and "1.2.3" fail.
        const auto badLabel = [this](const auto& values) -> QString {
            for (const layout::LabelPlace& place : values)
                if (!WellFormed.match(label(place.name)).hasMatch())
                    return QString(place.name) + " shows «" + label(place.name) + "»";
            return {};
        };
        const QString front = badLabel(layout::FrontValues);
        return front.isEmpty() ? badLabel(layout::SideValues) : front;
    }

    QString photo;

private slots:
    void init() {
        setUpWindow();
        photo = writePhoto("monkey.png", testPhoto(300, 400));
    }
    // Qt Test calls this after a failed test as well, so the window is always taken down.
    void cleanup() { tearDownWindow(); }

    void thousandsOfRandomActionsLeaveEverythingWhole() {
        // An unset variable or one that is not a number reads as 0, so it falls back to 3000, as a
        // negative one does.
        const int steps = qEnvironmentVariableIntValue("KALVORA_MONKEY_STEPS") > 0
                              ? qEnvironmentVariableIntValue("KALVORA_MONKEY_STEPS")
                              : 3000;
        for (int step = 0; step < steps; ++step) {
            act();
            QApplication::processEvents();
            const QString fault = check();
            // The step counts from 0: a fault at step 41 needs a run of 42 steps to come up again.
            QVERIFY2(fault.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(fault)));
        }
        // Lets running loads finish before cleanup takes the window down.
        QTRY_VERIFY(!window->isLoadingPhotos());
    }
};

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
