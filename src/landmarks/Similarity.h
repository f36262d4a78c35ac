#pragma once

#include "Point.h"

#include <optional>
#include <span>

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

} // namespace kalvora
