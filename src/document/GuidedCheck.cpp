#include "GuidedCheck.h"

#include <QUndoStack>

#include <cmath>
#include <utility>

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
    pointsLeft = -1;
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
    showTogether({});
    emit stopped();
    emit activeChanged(false);
}

void GuidedCheck::stepTaken() {
    // A drag, a confirmation or any other step: how sure is it now?
    if (!active || waiting)
        return;
    waiting = true;
    confirmTogether();
    certainty->assess();
}

void GuidedCheck::confirmTogether() {
    if (!waitingFor || together.empty())
        return;
    const auto [view, index] = *waitingFor;
    const LandmarkRecord& asked = document->view(view).landmarks[std::size_t(index)];
    // Only Enter on the asked point: a drag says nothing of the others.
    if (asked.state != MarkerState::Placed || asked.units != waitingAt)
        return;
    const std::vector<int> shown = std::exchange(together, {});
    document->undoStack(view)->beginMacro(
        document->undoStack(view)->text(document->undoStack(view)->index() - 1));
    for (int i : shown)
        document->confirm(view, i, QString(), asked.sigma);
    document->undoStack(view)->endMacro();
    showTogether({});
}

void GuidedCheck::showTogether(std::vector<int> indices) {
    together = indices;
    for (FaceView v : FaceViews)
        document->setCheckCompanions(v, waitingFor && waitingFor->first == v ? indices
                                                                             : std::vector<int>{});
}

void GuidedCheck::next() {
    waiting = false;
    waitingFor.reset();
    showTogether({});
    // A point the program put far off makes any certainty meaningless: those first.
    for (FaceView view : FaceViews)
        for (const StrayPoint& p : document->strayLandmarks(view))
            if (document->state(view, int(p.index)) != MarkerState::Placed) {
                waitingFor = std::make_pair(view, int(p.index));
                emit markerWanted(view, int(p.index), CheckScale);
                emit strayShown(view, int(p.index), p.expected);
                return;
            }
    const auto& assessment = certainty->latest();
    if (!assessment || assessment->isSure(SureFrom)) {
        finish(true);
        return;
    }
    if (!assessment->reachable) {
        finish(false); // no check can make it sure: say so now, not after every point
        return;
    }
    // A point placed at CheckScale or closer is as sure as a check makes it.
    const double checkedSigma = placedSigma(CheckScale);
    std::vector<std::pair<FaceView, int>> left;
    for (const DecisivePoint& p : assessment->decisiveBelow(SureFrom)) {
        const FaceView view = p.front ? FaceView::Front : FaceView::Side;
        const LandmarkRecord& l = document->view(view).landmarks[std::size_t(p.index)];
        if (l.state != MarkerState::Placed || l.sigma > checkedSigma + 1e-9)
            left.emplace_back(view, p.index);
    }
    if (left.empty()) {
        finish(false);
        return;
    }
    const int added = pointsLeft >= 0 ? std::max(0, int(left.size()) - pointsLeft) : 0;
    pointsLeft = int(left.size());
    const auto [view, index] = left.front();
    waitingFor = left.front();
    waitingAt = document->position(view, index);
    std::vector<int> near;
    for (const auto& [v, i] : left)
        if (v == view && i != index) {
            const TPointF at = document->position(v, i);
            if (std::hypot(double(at.X - waitingAt.X), double(at.Y - waitingAt.Y)) <=
                TogetherWithin)
                near.push_back(i);
        }
    showTogether(near);
    emit markerWanted(view, index, CheckScale);
    emit waitingForPoints(pointsLeft, added, int(near.size()));
}

void GuidedCheck::finish(bool sure) {
    active = false;
    waitingFor.reset();
    showTogether({});
    emit activeChanged(false);
    emit finished(sure);
}

} // namespace kalvora
