/*
 * Computes triangle areas, tests a point against a triangle and measures the distance to a
 * segment. One determinant, twice the signed area, serves both area functions, and the inside test
 * compares four unsigned areas built on it. Nothing here keeps state between calls.
 */
#include "Geometry.h"

#include <cmath>

namespace kalvora {

namespace {
using Ext = long double;

// Swapping two vertices flips the sign. For (0, 0), (4, 0), (0, 3) the sum is 0 + 3 * 4 + 0 = 12,
// an area of 6.
Ext doubledSignedArea(Ext x1, Ext y1, Ext x2, Ext y2, Ext x3, Ext y3) {
    return (y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3;
}
} // namespace

double area(double x1, double y1, double x2, double y2, double x3, double y3) {
    return static_cast<double>(std::fabs(doubledSignedArea(x1, y1, x2, y2, x3, y3) / 2));
}

bool isInside(double x1, double y1, double x2, double y2, double x3, double y3, double x,
              double y) {
    const double A = area(x1, y1, x2, y2, x3, y3);
    const double A1 = area(x, y, x2, y2, x3, y3);
    const double A2 = area(x1, y1, x, y, x3, y3);
    const double A3 = area(x1, y1, x2, y2, x, y);
    // For a point outside, the partial triangles cover more than the whole one, so their sum
    // exceeds A.
    return static_cast<Ext>(A1) + A2 + A3 == A;
}

double DistancePtToSegment(const TPointF& pt, const TPointF& pt1, const TPointF& pt2) {
    const double a = static_cast<Ext>(pt.X) - pt1.X;
    const double b = static_cast<Ext>(pt.Y) - pt1.Y;
    const double c = static_cast<Ext>(pt2.X) - pt1.X;
    const double d = static_cast<Ext>(pt2.Y) - pt1.Y;
    const double len_sq = static_cast<Ext>(c) * c + static_cast<Ext>(d) * d;

    // Stays -1 for a segment of length 0, which skips the division and picks pt1 below. Otherwise
    // it is the perpendicular's foot as a fraction of the segment: (2, 3) against (0, 0)-(4, 0)
    // gives 8 / 16 = 0.5.
    double param = -1;
    if (len_sq != 0)
        param = (static_cast<Ext>(a) * c + static_cast<Ext>(b) * d) / len_sq;

    double xx = 0;
    double yy = 0;
    if (param < 0) {
        xx = pt1.X;
        yy = pt1.Y;
    } else if (param > 1) {
        xx = pt2.X;
        yy = pt2.Y;
    } else {
        xx = pt1.X + static_cast<Ext>(param) * c;
        yy = pt1.Y + static_cast<Ext>(param) * d;
    }

    const double dx = static_cast<Ext>(pt.X) - xx;
    const double dy = static_cast<Ext>(pt.Y) - yy;
    return static_cast<double>(std::sqrt(static_cast<Ext>(dx) * dx + static_cast<Ext>(dy) * dy));
}

double TriangleAreaCalculation(const TPointF& Ap, const TPointF& Bp, const TPointF& Cp) {
    const double Skait = doubledSignedArea(Ap.X, Ap.Y, Bp.X, Bp.Y, Cp.X, Cp.Y);
    return Skait / 2;
}

} // namespace kalvora
