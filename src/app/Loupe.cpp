#include "Loupe.h"

#include "LandmarkRectangle.h"
#include "SelectionPoint.h"

#include <QPainter>

namespace kalvora {

namespace {
constexpr int Gap = 14; // between the marker and the loupe's nearest corner
}

Loupe::Loupe(LandmarkRectangle* owner) : QWidget(owner), rectangle(owner) {
    setObjectName("Loupe");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(Side, Side);
    hide();
}

void Loupe::showAt(TPointF position) {
    centre = position;
    // Above and to the right of the marker, flipped to the other side near an edge.
    const QPointF at = rectangle->view().toView(position);
    int x = static_cast<int>(at.x()) + Gap;
    int y = static_cast<int>(at.y()) - Gap - Side;
    if (x + Side > rectangle->width())
        x = static_cast<int>(at.x()) - Gap - Side;
    if (y < 0)
        y = static_cast<int>(at.y()) + Gap;
    move(x, y);
    raise();
    show();
    update();
}

void Loupe::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setClipRect(rect());
    // The focus sits on a pixel's centre, so that the cross-hair's lines are crisp.
    const QPointF mid(Side / 2 + 0.5, Side / 2 + 0.5);
    painter.save();
    // Rectangle units around the focus, magnified.
    painter.translate(mid);
    painter.scale(Zoom, Zoom); // pixels per unit, whatever the rectangle's own view
    painter.translate(-centre.X, -centre.Y);
    rectangle->paintContent(painter, LandmarkRectangle::Detail::Magnified);
    painter.restore();

    // Markers in view as rings, so that they hide nothing of the photo.
    painter.setBrush(Qt::NoBrush);
    for (const SelectionPoint* marker : rectangle->markers()) {
        const TPointF p = marker->position();
        const QPointF at = mid + QPointF(p.X - centre.X, p.Y - centre.Y) * Zoom;
        if (!rect().adjusted(-8, -8, 8, 8).contains(at.toPoint()) || p == centre)
            continue;
        painter.setPen(QPen(QColor(30, 110, 220), 2));
        painter.drawEllipse(at, SelectionPoint::GripSize * 2.0, SelectionPoint::GripSize * 2.0);
    }
    // The cross-hair on the exact position.
    for (const auto& [colour, width] :
         {std::pair{QColor(0, 0, 0, 170), 3.0}, std::pair{QColor(255, 40, 40), 1.0}}) {
        painter.setPen(QPen(colour, width));
        painter.drawLine(QPointF(mid.x() - 18, mid.y()), QPointF(mid.x() - 4, mid.y()));
        painter.drawLine(QPointF(mid.x() + 4, mid.y()), QPointF(mid.x() + 18, mid.y()));
        painter.drawLine(QPointF(mid.x(), mid.y() - 18), QPointF(mid.x(), mid.y() - 4));
        painter.drawLine(QPointF(mid.x(), mid.y() + 4), QPointF(mid.x(), mid.y() + 18));
    }
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.drawRect(frame);
}

} // namespace kalvora
