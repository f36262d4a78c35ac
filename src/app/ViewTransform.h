#pragma once

#include "landmarks/Point.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kalvora {

/** Where landmark-rectangle units meet a view's pixels: a uniform scale and an offset.
 *  pixels = units * scale + offset. Painting, hit-testing, the loupe and dragging all convert
 *  through one of these; nothing else multiplies by the zoom. */
class ViewTransform {
public:
    static constexpr double MinZoom = 1;
    static constexpr double MaxZoom = 32;

    /** The content (in units) shown in a view (in pixels) at a zoom over the size that fits. */
    ViewTransform(QSizeF content = {561, 377}, QSizeF viewSize = {561, 377}) {
        setGeometry(content, viewSize);
    }

    double scale() const { return fit * magnification; }
    /** The scale at which the whole content fits the view. */
    double fitScale() const { return fit; }
    /** Zoom relative to the whole content fitted into the view: 1 shows it all. */
    double zoom() const { return magnification; }
    QPointF offset() const { return shift; }

    QPointF toView(TPointF units) const { return toView(QPointF(units.X, units.Y)); }
    QPointF toView(QPointF units) const { return units * scale() + shift; }
    QPointF toUnits(QPointF pixels) const { return (pixels - shift) / scale(); }
    QRectF toUnits(const QRectF& pixels) const {
        return {toUnits(pixels.topLeft()), toUnits(pixels.bottomRight())};
    }
    QTransform toQTransform() const {
        return QTransform(scale(), 0, 0, scale(), shift.x(), shift.y());
    }

    /** A new view size: the fit follows, and the unit under the view's centre stays there. */
    void setGeometry(QSizeF newContent, QSizeF newView) {
        const bool first = viewSize.isEmpty();
        const QPointF centre = first
                                   ? QPointF(newContent.width() / 2, newContent.height() / 2)
                                   : toUnits(QPointF(viewSize.width() / 2, viewSize.height() / 2));
        content = newContent;
        viewSize = newView;
        fit = std::min(viewSize.width() / content.width(), viewSize.height() / content.height());
        if (!(fit > 0))
            fit = 1;
        shift = QPointF(viewSize.width() / 2, viewSize.height() / 2) - centre * scale();
        clampShift();
    }

    /** The scale `steps` stops away along the ladder every zoom step lands on, the same in the
     *  normal view and the large one: the powers of two and their half stops (100 %, 141 %,
     *  200 % …), and the scale that fits the content as one stop more. From a scale between
     *  stops, the first step goes to the next stop. Held between the smaller of 100 % and the
     *  fit, and 32 times the fit. */
    double steppedScale(int steps) const {
        const double low = std::min(fit, 1.0), high = fit * MaxZoom;
        std::vector<double> stops{fit};
        for (int k = -16; k <= 24; ++k) {
            const double stop = std::pow(2.0, k / 2.0); // exact for whole powers of two
            if (stop >= low * (1 - 1e-9) && stop <= high * (1 + 1e-9))
                stops.push_back(stop);
        }
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end(),
                                [](double a, double b) { return std::abs(a - b) < 1e-9 * b; }),
                    stops.end());
        const double now = scale();
        const auto count = std::ptrdiff_t(stops.size());
        std::ptrdiff_t index;
        if (steps > 0) // the first stop above, then further
            index =
                (std::upper_bound(stops.begin(), stops.end(), now * (1 + 1e-9)) - stops.begin()) +
                steps - 1;
        else if (steps < 0) // the first stop below, then further
            index =
                (std::lower_bound(stops.begin(), stops.end(), now * (1 - 1e-9)) - stops.begin()) +
                steps;
        else
            return now;
        return stops[std::size_t(std::clamp<std::ptrdiff_t>(index, 0, count - 1))];
    }

    /** Zooms to a scale (view pixels a unit), keeping the unit under `anchor` where it is. */
    void zoomToScale(double newScale, QPointF anchor) { zoomAt(newScale / fit, anchor); }

    /** Zooms to `zoom`, keeping the unit under `anchor` (view pixels) where it is. */
    void zoomAt(double newZoom, QPointF anchor) {
        const QPointF unit = toUnits(anchor);
        magnification = std::clamp(newZoom, std::min(MinZoom, 1 / fit), MaxZoom);
        shift = anchor - unit * scale();
        clampShift();
    }

    /** Moves the content by a distance in view pixels. */
    void pan(QPointF pixels) {
        shift += pixels;
        clampShift();
    }

    /** Shows a region of units as large as it fits, centred. */
    void showRegion(const QRectF& units) {
        const double wanted =
            std::min(viewSize.width() / units.width(), viewSize.height() / units.height()) / fit;
        magnification = std::clamp(wanted, MinZoom, MaxZoom);
        shift = QPointF(viewSize.width() / 2, viewSize.height() / 2) - units.center() * scale();
        clampShift();
    }

    friend bool operator==(const ViewTransform& a, const ViewTransform& b) {
        return a.scale() == b.scale() && a.shift == b.shift;
    }

private:
    /** The content covers the view where it is larger, and is centred where it is smaller. */
    void clampShift() {
        const auto axis = [](double offset, double contentPixels, double viewPixels) {
            if (contentPixels <= viewPixels)
                return (viewPixels - contentPixels) / 2;
            return std::clamp(offset, viewPixels - contentPixels, 0.0);
        };
        shift = QPointF(axis(shift.x(), content.width() * scale(), viewSize.width()),
                        axis(shift.y(), content.height() * scale(), viewSize.height()));
    }

    QSizeF content;
    QSizeF viewSize;
    double fit = 1;
    double magnification = 1;
    QPointF shift;
};

} // namespace kalvora
