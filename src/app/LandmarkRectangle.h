#pragma once

#include "landmarks/Point.h"

#include <QWidget>

#include <vector>

namespace kalvora {

class PhotoFrame;
class SelectionPoint;

/** A landmark rectangle: a light grey area of 561 x 377 units whose local coordinates are the
 *  landmark coordinates. It paints its photo frames, holds the markers above them, and drags
 *  the markers with the left button, held inside its bounds. */
class LandmarkRectangle : public QWidget {
    Q_OBJECT
public:
    LandmarkRectangle(const QString& name, QWidget* parent);

    PhotoFrame* addPhotoFrame(const QString& name, const QRectF& frame);
    SelectionPoint* addMarker(const QString& name, TPointF position);

    const std::vector<SelectionPoint*>& markers() const { return markerList; }
    /** The marker in reach of a point, the topmost where several are. */
    SelectionPoint* markerAt(const QPointF& point) const;

signals:
    /** Every time the rectangle paints. */
    void painted();
    /** At every step of a drag, before the marker takes its new position. */
    void tracking(SelectionPoint* marker, TPointF& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<PhotoFrame*> frames;
    std::vector<SelectionPoint*> markerList; // in stacking order, topmost last
    SelectionPoint* dragged = nullptr;
    QPointF grabOffset; // marker position minus the mouse position at the press
};

} // namespace kalvora
