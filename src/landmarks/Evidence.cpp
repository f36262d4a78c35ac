#include "Evidence.h"

#include "Landmarks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kalvora {

namespace {

double distance(TPointF a, TPointF b) {
    return std::hypot(double(a.X - b.X), double(a.Y - b.Y));
}

// The side landmarks the front line passes through where a person's skin makes it: the brow
// ridge, the nose from its root to its junction with the lip, the lips' fronts, the fold and the
// chin. The hairline and the upper forehead may lie under hair standing forward of them.
constexpr std::array<bool, SideLandmarkCount> OnFrontLine{false, false, true,  true,  false, false,
                                                          true,  true,  false, true,  false, true,
                                                          false, true,  true,  false, true};

constexpr int NoseRoot = 3, NoseTip = 7, NoseJunction = 16;

} // namespace

std::optional<Contradiction> againstPlacement(TPointF at, TPointF found, double foundSigma) {
    const double off = distance(at, found);
    const double allowed = std::max(PlacementAllowanceFloor, PlacementAllowanceSigmas * foundSigma);
    if (off <= allowed)
        return std::nullopt;
    return Contradiction{EvidenceKind::Placement, found, off};
}

std::optional<Contradiction> againstSilhouette(int index, std::span<const TPointF> side,
                                               std::span<const TPointF> line) {
    if (line.size() < 2 || side.size() != SideLandmarkCount || index < 0 ||
        index >= int(SideLandmarkCount) || !OnFrontLine[std::size_t(index)])
        return std::nullopt;
    const TPointF at = side[std::size_t(index)];
    if (index == NoseTip) {
        // The tip is the nose's most forward point: the one furthest left between its root and
        // its junction with the lip.
        const float top = side[NoseRoot].Y, bottom = side[NoseJunction].Y;
        const TPointF* tip = nullptr;
        for (const TPointF& p : line)
            if (p.Y > top && p.Y < bottom && (!tip || p.X < tip->X))
                tip = &p;
        if (tip && at.X - tip->X > NoseTipAllowance)
            return Contradiction{EvidenceKind::Silhouette, *tip, distance(at, *tip)};
    }
    const auto nearest = std::min_element(line.begin(), line.end(), [at](TPointF a, TPointF b) {
        return distance(a, at) < distance(b, at);
    });
    // A point past either end of the line is not judged by it: the line is not there.
    if (nearest == line.begin() || nearest == line.end() - 1)
        return std::nullopt;
    if (const double off = distance(*nearest, at); off > SilhouetteAllowance)
        return Contradiction{EvidenceKind::Silhouette, *nearest, off};
    return std::nullopt;
}

} // namespace kalvora
