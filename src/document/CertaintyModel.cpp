/*
 * Works out how sure a result is from a snapshot of the document's session. A request fills the
 * plain facts at once, then runs two computations on the pool and publishes their joint answer
 * when the second arrives. A generation number, raised by every request and by clear(), tells an
 * answer that is still wanted from one that is not. The rest are readings of a finished answer,
 * which weigh it against a threshold or sort out the landmarks behind it.
 */
#include "CertaintyModel.h"

#include "session/CertaintyText.h"
#include "session/Result.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace kalvora {

bool Assessment::isSure(double sure) const {
    return isSureResult(certainty, sure) && !disputes.decide;
}

std::vector<DecisivePoint> Assessment::decisiveBelow(double sure) const {
    std::vector<DecisivePoint> points;
    for (std::size_t t = 0; t < decisive.size(); ++t) {
        // Entries 0 to 7 go with the grades and entry 8 with the winner, the same order as in
        // `decisive`.
        const double share = t < 8 ? certainty.grades[t].share : certainty.winnerShare;
        if (share >= sure)
            continue;
        for (const DecisivePoint& p : decisive[t]) {
            // A landmark is known by its view and index together, as front and side indices
            // overlap. One that drops a grade by 0.1 and the winner by 0.3 is listed once, with
            // 0.3.
            const auto same = std::find_if(points.begin(), points.end(), [&p](const auto& q) {
                return q.front == p.front && q.index == p.index;
            });
            if (same == points.end())
                points.push_back(p);
            else
                same->drop = std::max(same->drop, p.drop);
        }
    }
    // Stable, so landmarks with equal drops stay in the order the grades brought them up.
    std::stable_sort(
        points.begin(), points.end(),
        [](const DecisivePoint& a, const DecisivePoint& b) { return a.drop > b.drop; });
    return points;
}

GradeDependences Assessment::dependences() const {
    GradeDependences all;
    for (std::size_t g = 0; g < all.size(); ++g)
        for (const DecisivePoint& p : decisive[g]) {
            const std::size_t i = std::size_t(p.index);
            all[g].push_back({p.front, p.index, p.front ? frontSigma[i] : sideSigma[i],
                              p.front ? frontVerified[i] : sideVerified[i]});
        }
    return all;
}

CertaintyModel::CertaintyModel(Document* doc, QThreadPool* workPool, QObject* parent)
    : QObject(parent), document(doc), pool(workPool) {
    connect(document, &Document::loaded, this, &CertaintyModel::clear);
}

void CertaintyModel::clear() {
    ++generation; // an answer still on its way is for the work before
    assessment.reset();
    emit cleared();
}

void CertaintyModel::assess() {
    const quint64 request = ++generation;
    const Session work = document->session();
    const FrontLandmarks front = work.frontLandmarks();
    const SideLandmarks side = work.sideLandmarks();
    const auto [frontSigma, sideSigma] = sigmasOf(work);
    bool onSample = false;
    for (const ViewRecord* v : {&work.front, &work.side})
        for (const LandmarkRecord& l : v->landmarks)
            onSample |= l.state == MarkerState::Sample;
    // The certainty and the points that decide it on two cores at once; the answer is taken
    // when both have come, unless the landmarks moved meanwhile.
    auto answer = std::make_shared<Assessment>();
    answer->someOnSample = onSample;
    answer->frontSigma = frontSigma;
    answer->sideSigma = sideSigma;
    for (std::size_t i = 0; i < FrontLandmarkCount; ++i)
        answer->frontVerified[i] = isVerified(work.front.landmarks[i]);
    for (std::size_t i = 0; i < SideLandmarkCount; ++i)
        answer->sideVerified[i] = isVerified(work.side.landmarks[i]);
    answer->disputes = disputesOf(work);
    // Both finished signals are delivered in this object's thread, so a plain counter needs no
    // lock.
    auto left = std::make_shared<int>(2);
    const auto arrived = [this, request, answer, left] {
        // The count goes down before the generation is compared. The first arrival stops here, and
        // so does the second when assess() or clear() has run since; the work itself is not
        // cancelled, its answer is just dropped.
        if (--*left > 0 || request != generation)
            return;
        assessment = std::move(*answer);
        emit assessed();
    };
    const auto when = [this, arrived]<typename T>(QFuture<T> future, auto take) {
        using Watcher = QFutureWatcher<T>;
        auto* watcher = new Watcher(this);
        // Connected before setFuture(), so that a future which finishes at once is not missed.
        connect(watcher, &Watcher::finished, this, [watcher, arrived, take] {
            take(watcher->result());
            watcher->deleteLater();
            arrived();
        });
        watcher->setFuture(future);
    };
    // The work captures copies of the landmarks and sigmas, so the pool's threads do not read the
    // document while the user edits it.
    when(QtConcurrent::run(pool, [=] { return certainty(front, side, frontSigma, sideSigma); }),
         [answer](Certainty c) { answer->certainty = std::move(c); });
    when(
        QtConcurrent::run(pool, [=] { return decisivePoints(front, side, frontSigma, sideSigma); }),
        [answer](std::array<std::vector<DecisivePoint>, 9> d) { answer->decisive = std::move(d); });
}

} // namespace kalvora
