#pragma once

namespace kalvora {

/** A landmark position in rectangle units: single precision, origin at the top-left corner of
 *  the landmark rectangle, x to the right, y downwards. */
struct TPointF {
    float X = 0;
    float Y = 0;

    friend constexpr bool operator==(const TPointF&, const TPointF&) = default;
};

} // namespace kalvora
