/*
 * Shows a marker in two steps: show() first frames it with its nearest neighbours and starts a
 * single-shot timer, then closeIn() centres on it at the requested scale. While the timer runs, an
 * event filter on the rectangle lets Enter or a mouse press bring the second step forward.
 */
#include "CheckZoom.h"

#include "LandmarkRectangle.h"
#include "SelectionPoint.h"
#include "document/Document.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kalvora {

CheckZoom::CheckZoom(QObject* parent) : QObject(parent) {
    closer.setSingleShot(true);
    closer.setInterval(ContextMilliseconds);
    connect(&closer, &QTimer::timeout, this, &CheckZoom::closeIn);
}

// Neighbours up to 30 units off sideways and 10 up or down, in a view of 900 by 600 pixels, allow
// 900 / 90 = 10 and 600 / 30 = 20 pixels a unit; the smaller, 10, is then held between the fit
// scale and closeScale.
double CheckZoom::contextScale(const LandmarkRectangle& rectangle, int index, double closeScale) {
    const SelectionPoint* marker = rectangle.markerOf(index);
    if (!marker)
        return closeScale;
    const TPointF at = marker->position();
    std::vector<std::pair<double, TPointF>> others;
    // Markers numbered from ScaleMarkerBase up don't count as neighbours.
    for (const SelectionPoint* m : rectangle.tabOrder())
        if (m != marker && m->index() < Document::ScaleMarkerBase)
            others.emplace_back(
                std::hypot(double(m->position().X - at.X), double(m->position().Y - at.Y)),
                m->position());
    const std::size_t nearest = std::min<std::size_t>(2, others.size());
    std::partial_sort(others.begin(), others.begin() + std::ptrdiff_t(nearest), others.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    // The box round the point and its neighbours, half as wide again, must fit the view.
    double halfWidth = 2, halfHeight = 2;
    // The starting 2 units keep the divisors above zero when there are no neighbours or they lie
    // on the point itself.
    for (std::size_t i = 0; i < nearest; ++i) {
        halfWidth = std::max(halfWidth, std::fabs(double(others[i].second.X - at.X)));
        halfHeight = std::max(halfHeight, std::fabs(double(others[i].second.Y - at.Y)));
    }
    const double fits =
        std::min(rectangle.width() / (3 * halfWidth), rectangle.height() / (3 * halfHeight));
    return std::clamp(fits, rectangle.view().fitScale(), closeScale);
}

void CheckZoom::show(LandmarkRectangle* rectangle, int markerIndex, double scale) {
    // The filter must not stay on the previous rectangle, which may differ from the new one.
    if (shown)
        shown->removeEventFilter(this);
    shown = rectangle;
    index = markerIndex;
    closeScale = scale;
    const SelectionPoint* marker = rectangle->markerOf(markerIndex);
    if (!marker)
        return;
    const double context = contextScale(*rectangle, markerIndex, scale);
    if (context >= scale || rectangle->view().scale() >= scale) {
        closer.stop(); // already close: nothing around it to show first
        rectangle->showMarker(markerIndex, scale);
        return;
    }
    rectangle->fitView();
    rectangle->showMarker(markerIndex, context);
    rectangle->installEventFilter(this);
    closer.start();
}

void CheckZoom::closeIn() {
    closer.stop();
    // The QPointer is null if the rectangle was destroyed during the wait.
    if (!shown)
        return;
    shown->removeEventFilter(this);
    // Looked up again by index, because the marker may have moved or gone since show().
    if (const SelectionPoint* marker = shown->markerOf(index))
        shown->centreOn(marker->position(), closeScale);
}

void CheckZoom::cancel() {
    closer.stop();
    if (shown)
        shown->removeEventFilter(this);
}

bool CheckZoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched != shown || !inContext())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true keeps this Enter from the rectangle.
            closeIn();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Taken by the mouse: closer about the pressed place, so the marker stays in hand.
        const auto* press = static_cast<QMouseEvent*>(event);
        // Left running, the timer would recentre the view in the middle of a drag.
        closer.stop();
        shown->removeEventFilter(this);
        // The zoom is relative to the fit scale: 12 over 3 gives 4. The press itself still goes on
        // to the rectangle below.
        shown->zoomAt(closeScale / shown->view().fitScale(), press->position());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kalvora
