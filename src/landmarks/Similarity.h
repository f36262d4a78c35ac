#pragma once

#include "Point.h"

#include <optional>
#include <span>
#include <vector>

namespace kalvora {

/** A similarity transform of the plane: scale, rotation and shift,
 *  (x, y) -> (a x - b y + tx, b x + a y + ty). */
struct Similarity {
    double a = 1;
    double b = 0;
    double tx = 0;
    double ty = 0;

    TPointF apply(TPointF p) const;
};

/** The similarity that maps `from` onto `to` best in the least-squares sense. Needs at least two
 *  pairs with distinct `from` points; none otherwise. */
std::optional<Similarity> fitSimilarity(std::span<const TPointF> from, std::span<const TPointF> to);

/** A point far from where the others put it. */
struct StrayPoint {
    std::size_t index;
    TPointF expected; ///< where the sample face, fitted to the other points, has it
    double off = 0;   ///< how far it stands from there, in sizes of the face (see below)
};

/** The points of a face (those `counted`) that stand further from where the sample face, fitted
 *  to the others, puts them than `tolerance` times the face's size (the fitted sample's root
 *  mean square distance from its centre): a point dropped on the wall, in the cheek, under the
 *  lip. Real faces differ from the sample by a good deal less. The worst is taken out and the
 *  rest looked at again, so that one stray point does not make its neighbours look stray. */
std::vector<StrayPoint> strayPoints(std::span<const TPointF> points,
                                    std::span<const TPointF> sample,
                                    const std::vector<bool>& counted, double tolerance = 0.7);

} // namespace kalvora
