#include "GuidedCheck.h"

#include "measure/Front.h"
#include "measure/Side.h"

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
    ended.reset();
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
    opinion.reset();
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

void GuidedCheck::keep() {
    if (!active || !waitingFor || !opinion)
        return;
    const auto [view, index] = *waitingFor;
    opinion.reset();
    document->keepDisputed(view, index,
                           tr("Оставить %1").arg(landmarkId(view == FaceView::Front, index + 1)));
}

bool GuidedCheck::askContradicted() {
    std::optional<std::pair<FaceView, int>> worst;
    std::optional<Contradiction> against;
    for (FaceView view : FaceViews) {
        const std::uint64_t used =
            view == FaceView::Front ? frontCategoryLandmarks() : sideCategoryLandmarks();
        const std::vector<std::optional<Contradiction>> found = document->contradictions(view);
        for (int i = 0; i < int(found.size()); ++i) {
            const std::optional<Contradiction>& c = found[std::size_t(i)];
            // A point off the face is asked whatever it measures: it shows a slip; the finer
            // evidence only where the point can change a result. One kept is answered.
            if (!c || document->view(view).landmarks[std::size_t(i)].disputed ||
                (c->kind != EvidenceKind::Face && (used >> i & 1) == 0))
                continue;
            // A point off the face first, then the silhouette's, then placement's word.
            if (!against || int(c->kind) < int(against->kind)) {
                worst = std::make_pair(view, i);
                against = c;
            }
        }
    }
    if (!worst)
        return false;
    const auto [view, index] = *worst;
    ask(view, index);
    if (isVerified(document->view(view).landmarks[std::size_t(index)])) {
        opinion = against;
        emit secondOpinion(view, index, *against);
    } else {
        emit strayShown(view, index, *against);
    }
    return true;
}

void GuidedCheck::ask(FaceView view, int index) {
    waitingFor = std::make_pair(view, index);
    waitingAt = document->position(view, index);
    emit markerWanted(view, index, CheckScale);
}

void GuidedCheck::next() {
    waiting = false;
    waitingFor.reset();
    opinion.reset();
    showTogether({});
    // A point that stands against what the program sees makes any certainty meaningless.
    if (askContradicted())
        return;
    const auto& assessment = certainty->latest();
    // Sure by its shares; whether a disputed point decides it is told at the end.
    const bool sure = !assessment || isSureResult(assessment->certainty, SureFrom);
    // Every point that decides the result and that nobody verified is asked before the check
    // can say that no placing of points makes it sure; and before it calls a result sure, every
    // point that still turns a share of the draws, as a point's stated uncertainty may be less
    // than its real error.
    std::vector<std::pair<FaceView, int>> left;
    if (assessment)
        for (const DecisivePoint& p : assessment->decisiveBelow(sure ? 2 : SureFrom)) {
            const FaceView view = p.front ? FaceView::Front : FaceView::Side;
            if (!isVerified(document->view(view).landmarks[std::size_t(p.index)]) &&
                (!sure || p.drop >= StillDecidesFrom))
                left.emplace_back(view, p.index);
        }
    if (left.empty()) {
        finish(!sure                                       ? CheckVerdict::Unsure
               : assessment && assessment->disputes.decide ? CheckVerdict::Disputed
                                                           : CheckVerdict::Sure);
        return;
    }
    const int added = pointsLeft >= 0 ? std::max(0, int(left.size()) - pointsLeft) : 0;
    pointsLeft = int(left.size());
    const auto [view, index] = left.front();
    ask(view, index);
    std::vector<int> near;
    for (const auto& [v, i] : left)
        if (v == view && i != index) {
            const TPointF at = document->position(v, i);
            if (std::hypot(double(at.X - waitingAt.X), double(at.Y - waitingAt.Y)) <=
                TogetherWithin)
                near.push_back(i);
        }
    showTogether(near);
    emit waitingForPoints(pointsLeft, added, int(near.size()));
}

void GuidedCheck::finish(CheckVerdict verdict) {
    active = false;
    ended = verdict;
    waitingFor.reset();
    opinion.reset();
    showTogether({});
    emit activeChanged(false);
    emit finished(verdict == CheckVerdict::Sure);
}

} // namespace kalvora
