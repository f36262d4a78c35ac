#include "GuidedCheck.h"

#include <QUndoStack>

namespace kalvora {

GuidedCheck::GuidedCheck(Document* doc, CertaintyModel* model, QObject* parent)
    : QObject(parent), document(doc), certainty(model) {
    connect(certainty, &CertaintyModel::assessed, this, [this] {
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
    waiting = true;
    emit searching();
    certainty->assess();
}

void GuidedCheck::stop() {
    if (!active)
        return;
    active = false;
    waiting = false;
    waitingFor.reset();
    emit stopped();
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
    waitingFor = left.front();
    emit markerWanted(view, index, CheckScale);
    emit waitingForPoints(int(left.size()));
}

void GuidedCheck::finish() {
    active = false;
    waitingFor.reset();
    emit activeChanged(false);
    emit finished();
}

} // namespace kalvora
