#pragma once

#include "Point.h"

namespace kalvora {

// Plane geometry on landmark coordinates. Intermediates are worked out in long double and each
// named one is stored as a double, so results match the measurement arithmetic to the last bit.

/** Unsigned area of the triangle (x1, y1), (x2, y2), (x3, y3). */
double area(double x1, double y1, double x2, double y2, double x3, double y3);

/** Whether (x, y) lies inside the triangle or on its boundary: the three partial areas must add
 *  up to the whole area exactly, with no tolerance. */
bool isInside(double x1, double y1, double x2, double y2, double x3, double y3, double x, double y);

/** Shortest distance from pt to the segment pt1-pt2; a segment of length 0 measures to pt1. */
double DistancePtToSegment(const TPointF& pt, const TPointF& pt1, const TPointF& pt2);

/** Signed area of the triangle Ap, Bp, Cp: positive when they run clockwise on a screen whose
 *  y grows downwards, negative counter-clockwise, 0 when collinear. */
double TriangleAreaCalculation(const TPointF& Ap, const TPointF& Bp, const TPointF& Cp);

} // namespace kalvora
