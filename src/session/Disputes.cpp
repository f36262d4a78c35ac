/*
 * Compares where a session's landmarks stand with where the program's evidence puts them, and
 * works out whether the difference matters. contradictions gathers at most one piece of evidence
 * per landmark of a view; disputesOf moves each disputed point that has one to its expected place,
 * evaluates the session both ways and compares the outcomes. The session itself is only read: the
 * moves are made on copies.
 */
#include "Disputes.h"

#include "genotype/Evaluation.h"
#include "genotype/Rules.h"
#include "landmarks/Similarity.h"

#include <cmath>

namespace kalvora {

std::vector<std::optional<Contradiction>> contradictions(const Session& session, bool front) {
    const ViewRecord& view = front ? session.front : session.side;
    std::vector<std::optional<Contradiction>> found(view.landmarks.size());
    std::vector<TPointF> points, sample;
    std::vector<bool> counted;
    for (std::size_t i = 0; i < view.landmarks.size(); ++i) {
        points.push_back(view.landmarks[i].units);
        sample.push_back(front ? FrontLandmarkTable[i].sample : SideLandmarkTable[i].sample);
        counted.push_back(view.landmarks[i].state != MarkerState::Sample);
    }
    // A point off the face first: any finer evidence is beside the point there.
    for (const StrayPoint& p : strayPoints(points, sample, counted)) {
        // The distance is measured from the point as it stands to where the fit expects it. An
        // entry filled here is skipped by the loop below, which is what gives this evidence
        // priority.
        const TPointF at = points[p.index];
        found[p.index] =
            Contradiction{EvidenceKind::Face, p.expected,
                          std::hypot(double(at.X - p.expected.X), double(at.Y - p.expected.Y))};
    }
    const SideLandmarks side = session.sideLandmarks();
    for (std::size_t i = 0; i < view.landmarks.size(); ++i) {
        const LandmarkRecord& l = view.landmarks[i];
        std::optional<Contradiction>& c = found[i];
        if (c || l.state == MarkerState::Sample)
            continue;
        // Placement could not see a point to check well: its line there says little either.
        if (!front && !l.foundToCheck)
            c = againstSilhouette(int(i), side, view.silhouette);
        // Reached only if neither earlier check produced anything, so a side point with
        // foundToCheck set can still be contradicted by its placement.
        if (!c && l.found)
            c = againstPlacement(l.units, *l.found, l.foundSigma);
    }
    return found;
}

Disputes disputesOf(const Session& session) {
    Disputes disputes;
    disputes.disputed = disputedLandmarks(session);
    if (disputes.disputed.isEmpty())
        return disputes;
    FrontLandmarks front = session.frontLandmarks();
    SideLandmarks side = session.sideLandmarks();
    for (const bool isFront : {true, false}) {
        const ViewRecord& view = isFront ? session.front : session.side;
        const std::vector<std::optional<Contradiction>> against = contradictions(session, isFront);
        // A disputed point without evidence against it keeps its place in both evaluations.
        for (std::size_t i = 0; i < against.size(); ++i)
            if (view.landmarks[i].disputed && against[i])
                (isFront ? front[i] : side[i]) = against[i]->expected;
    }
    const NumericEvaluation asKept =
        evaluateNumbers(session.frontLandmarks(), session.sideLandmarks());
    const NumericEvaluation asFound = evaluateNumbers(front, side);
    disputes.decide = asKept.categories != asFound.categories || asKept.winner != asFound.winner;
    // A negative winner means no ranking, and must not be used as an index into the table.
    if (asFound.winner >= 0)
        disputes.winnerAsFound = GenotypeTable[std::size_t(asFound.winner)].genotype;
    return disputes;
}

} // namespace kalvora
