#include "SelectionPoint.h"

#include <QPainter>

#include <cmath>

namespace kalvora {

SelectionPoint::SelectionPoint(const QString& name, QWidget* rectangle) : QWidget(rectangle) {
    setObjectName(name);
    // The rectangle picks markers up by their reach, not by their widget box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    placeWidget();
}

void SelectionPoint::setPosition(TPointF position) {
    if (position == pos)
        return;
    pos = position;
    placeWidget();
}

bool SelectionPoint::inReach(const QPointF& point) const {
    return std::abs(point.x() - pos.X) <= GripSize && std::abs(point.y() - pos.Y) <= GripSize;
}

void SelectionPoint::setSelected(bool on) {
    if (on == selected)
        return;
    selected = on;
    update();
}

void SelectionPoint::placeWidget() {
    const int left = static_cast<int>(std::floor(pos.X)) - Margin;
    const int top = static_cast<int>(std::floor(pos.Y)) - Margin;
    setGeometry(left, top, 2 * Margin + 2, 2 * Margin + 2);
}

void SelectionPoint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(pos.X - x(), pos.Y - y());
    if (selected) {
        painter.setPen(QPen(QColor(255, 140, 0), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, GripSize + 1.5, GripSize + 1.5);
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(selected ? QColor(230, 40, 30) : QColor(30, 110, 220));
    painter.drawEllipse(centre, GripSize, GripSize);
}

} // namespace kalvora
