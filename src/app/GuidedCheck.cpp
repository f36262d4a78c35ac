/*
 * Drives the check as a loop between two signals. An assessment that arrives leads to next, which
 * shows a landmark or finishes; a change of either undo stack leads to stepTaken, which asks for a
 * new assessment. The waiting flag tells the two halves apart: while it is set, steps are ignored,
 * and while it is clear, assessments are.
 */
#include "GuidedCheck.h"

#include "CertaintyView.h"
#include "LandmarkRectangle.h"
#include "Language.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>

namespace kalvora {

namespace {

/** "1 точка", "3 точки", "5 точек" — or the English forms when the window speaks English. */
QString countedPoints(int n) {
    // The index into words below. English uses 0 for one and 1 for the rest. Russian goes by the
    // last digits: 1 and 21 give 0, 3 and 22 give 1, and 5, 11, 12 and 112 give 2, because the
    // numbers ending in 11 to 14 are exceptions.
    const int form = currentLanguage() == Language::English ? (n == 1 ? 0 : 1)
                     : n % 10 == 1 && n % 100 != 11         ? 0
                     : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14) ? 1
                                                                                    : 2;
    const char* const words[] = {QT_TRANSLATE_NOOP("kalvora::GuidedCheck", "точка"),
                                 QT_TRANSLATE_NOOP("kalvora::GuidedCheck", "точки"),
                                 QT_TRANSLATE_NOOP("kalvora::GuidedCheck", "точек")};
    return QString("%1 %2").arg(n).arg(GuidedCheck::tr(words[form]));
}

} // namespace

GuidedCheck::GuidedCheck(Document* doc, CertaintyView* view, QStatusBar* bar,
                         std::function<void()> run)
    : QObject(view), document(doc), certainty(view), statusBar(bar), determine(std::move(run)) {
    // Assessments made for other reasons also arrive here, and must not move the check on.
    connect(certainty, &CertaintyView::assessed, this, [this] {
        if (active && waiting)
            next();
    });
    for (FaceView v : FaceViews)
        connect(document->undoStack(v), &QUndoStack::indexChanged, this, &GuidedCheck::stepTaken);
}

void GuidedCheck::start() {
    if (active)
        return;
    active = true;
    emit activeChanged(true);
    // Set before assess is called, so that an answer emitted during the call is not ignored.
    waiting = true;
    statusBar->showMessage(tr("Ищу точки, от которых зависит результат…"));
    certainty->assess();
}

// Leaving early clears the state without running the determination, unlike finish.
void GuidedCheck::stop() {
    if (!active)
        return;
    active = false;
    waiting = false;
    waitingFor.reset();
    statusBar->showMessage(tr("Проверка важных точек прервана"), 5000);
    emit activeChanged(false);
}

void GuidedCheck::stepTaken() {
    // A drag, a confirmation or any other step: how sure is it now?
    if (!active || waiting)
        return;
    waiting = true;
    certainty->assess();
}

void GuidedCheck::next() {
    waiting = false;
    waitingFor.reset();
    const auto& assessment = certainty->latest();
    // No assessment at all ends the check in the same way as a sure one.
    if (!assessment || assessment->isSure(SureFrom)) {
        finish();
        return;
    }
    std::vector<std::pair<FaceView, int>> left;
    for (const DecisivePoint& p : assessment->decisiveBelow(SureFrom)) {
        const FaceView view = p.front ? FaceView::Front : FaceView::Side;
        if (document->state(view, p.index) != MarkerState::Placed)
            left.emplace_back(view, p.index);
    }
    if (left.empty()) {
        finish();
        return;
    }
    const auto [view, index] = left.front();
    // Stored before the signal goes out, so a listener that calls current already gets this
    // landmark.
    waitingFor = left.front();
    emit markerWanted(view, index, CheckScale);
    statusBar->showMessage(tr("Осталось проверить: %1 (Enter — верно, Esc — выход)")
                               .arg(countedPoints(int(left.size()))));
}

void GuidedCheck::finish() {
    active = false;
    waitingFor.reset();
    emit activeChanged(false);
    statusBar->showMessage(tr("Важные точки проверены"), 5000);
    // Runs last, when isActive already returns false.
    determine();
}

} // namespace kalvora
