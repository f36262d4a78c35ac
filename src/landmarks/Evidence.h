#pragma once

#include "Point.h"

#include <optional>
#include <span>

namespace kalvora {

/** What the program has of its own about where a landmark belongs. */
enum class EvidenceKind {
    Face,       ///< the sample face fitted to the other points of this face
    Silhouette, ///< the profile's front line found on the photo
    Placement,  ///< where automatic placement put it, and how sure it was
};

/** A landmark standing further from where the program's evidence puts it than that evidence
 *  allows. */
struct Contradiction {
    EvidenceKind kind = EvidenceKind::Placement;
    TPointF expected; ///< where the evidence puts it, units
    double off = 0;   ///< how far the landmark stands from there, units
};

/** How far from where automatic placement put a point the user may take it before the program
 *  asks once more: three of placement's own uncertainties, and never less than this. */
inline constexpr double PlacementAllowanceFloor = 3; // units
inline constexpr double PlacementAllowanceSigmas = 3;
/** How far a point of the profile line may stand from the silhouette (units): the line is found
 *  to a pixel or two of a photo a few hundred pixels high. */
inline constexpr double SilhouetteAllowance = 6;
/** How far behind the silhouette's most forward point of the nose the nose tip may stand. */
inline constexpr double NoseTipAllowance = 4;

/** Whether `at` stands further from `found`, placed with uncertainty `foundSigma`, than
 *  placement allows. */
std::optional<Contradiction> againstPlacement(TPointF at, TPointF found, double foundSigma);

/** Whether side landmark `index` (0 for S1) stands where the profile's front line `line` (units,
 *  top down, the face looking left) says it cannot: a point of the line off it, the nose tip
 *  (S8) behind the line's most forward point between the nose's root (S4) and its junction
 *  with the lip (S17). `side` is every side landmark as it stands. */
std::optional<Contradiction> againstSilhouette(int index, std::span<const TPointF> side,
                                               std::span<const TPointF> line);

} // namespace kalvora
