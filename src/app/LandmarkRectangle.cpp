#include "LandmarkRectangle.h"

#include "PhotoFrame.h"
#include "SelectionPoint.h"
#include "landmarks/Landmarks.h"

#include <QMouseEvent>
#include <QPainter>

namespace kalvora {

LandmarkRectangle::LandmarkRectangle(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setMouseTracking(true);
}

PhotoFrame* LandmarkRectangle::addPhotoFrame(const QString& name, const QRectF& frame) {
    auto* photo = new PhotoFrame(name, frame, this);
    connect(photo, &PhotoFrame::changed, this, [this] { update(); });
    frames.push_back(photo);
    return photo;
}

SelectionPoint* LandmarkRectangle::addMarker(const QString& name, TPointF position) {
    auto* marker = new SelectionPoint(name, this);
    marker->setPosition(position);
    markerList.push_back(marker);
    return marker;
}

SelectionPoint* LandmarkRectangle::markerAt(const QPointF& point) const {
    for (auto it = markerList.rbegin(); it != markerList.rend(); ++it)
        if ((*it)->isVisible() && (*it)->inReach(point))
            return *it;
    return nullptr;
}

void LandmarkRectangle::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setClipRect(rect().adjusted(1, 1, -1, -1), Qt::IntersectClip);
    for (const PhotoFrame* photo : frames)
        photo->paint(painter);
    emit painted();
}

void LandmarkRectangle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragged = markerAt(event->position());
    if (!dragged) {
        event->ignore();
        return;
    }
    const TPointF p = dragged->position();
    grabOffset = QPointF(p.X, p.Y) - event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void LandmarkRectangle::mouseMoveEvent(QMouseEvent* event) {
    if (!dragged) {
        setCursor(markerAt(event->position()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        event->ignore();
        return;
    }
    const QPointF target = event->position() + grabOffset;
    TPointF position = clampToRectangle(
        {static_cast<float>(target.x()), static_cast<float>(target.y())});
    emit tracking(dragged, position);
    dragged->setPosition(position);
    event->accept();
}

void LandmarkRectangle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragged) {
        event->ignore();
        return;
    }
    dragged = nullptr;
    setCursor(markerAt(event->position()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
    event->accept();
}

} // namespace kalvora
