#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>

#include <tuple>

namespace kalvora::artwork {

namespace {

QPixmap transparentPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap openFileIcon() {
    QPixmap pixmap = transparentPixmap(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Folder back with its tab.
    p.setPen(QPen(QColor(150, 105, 20), 1));
    p.setBrush(QColor(230, 180, 60));
    QPainterPath back;
    back.moveTo(2, 8);
    back.lineTo(11, 8);
    back.lineTo(13, 11);
    back.lineTo(26, 11);
    back.lineTo(26, 27);
    back.lineTo(2, 27);
    back.closeSubpath();
    p.drawPath(back);
    // The open front, tilted.
    p.setBrush(QColor(250, 210, 100));
    QPainterPath front;
    front.moveTo(2, 27);
    front.lineTo(7, 15);
    front.lineTo(31, 15);
    front.lineTo(26, 27);
    front.closeSubpath();
    p.drawPath(front);
    // Green arrow out of the folder.
    p.setPen(QPen(QColor(20, 120, 30), 1));
    p.setBrush(QColor(40, 180, 60));
    QPainterPath arrow;
    arrow.moveTo(18, 1);
    arrow.lineTo(26, 7);
    arrow.lineTo(22, 7);
    arrow.lineTo(22, 13);
    arrow.lineTo(14, 13);
    arrow.lineTo(14, 7);
    arrow.lineTo(10, 7);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return pixmap;
}

QPixmap genotypeIcon() {
    QPixmap pixmap = transparentPixmap(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(240, 130, 20), 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 4, 4);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 225, 200));
    p.drawEllipse(QRectF(9, 6, 14, 19));
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(13.5, 14), 1, 1);
    p.drawEllipse(QPointF(18.5, 14), 1, 1);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(12.5, 16, 7, 5), 200 * 16, 140 * 16);
    return pixmap;
}

QPixmap menuPicture() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The button shows the picture's left 49 units from x = -2, so the bars sit there.
    for (int bar = 0; bar < 3; ++bar)
        p.drawRoundedRect(QRectF(13, 14 + bar * 9, 24, 4), 2, 2);
    return pixmap;
}

QImage logo() {
    QImage image(250, 250, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(240, 130, 20), 14));
    p.setBrush(QColor(25, 25, 25));
    p.drawEllipse(QRectF(12, 12, 226, 226));
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A stylised K.
    p.drawLine(QPointF(95, 65), QPointF(95, 185));
    p.drawLine(QPointF(165, 65), QPointF(100, 125));
    p.drawLine(QPointF(100, 125), QPointF(165, 185));
    return image;
}

QImage socialNetworkIcon() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(QRectF(1, 1, 62, 62));
    p.setBrush(Qt::white);
    // Two people: the network.
    p.drawEllipse(QPointF(25, 24), 7, 7);
    p.drawEllipse(QPointF(41, 27), 6, 6);
    p.drawChord(QRectF(12, 34, 26, 24), 0, 180 * 16);
    p.drawChord(QRectF(31, 36, 21, 20), 0, 180 * 16);
    return image;
}

QPixmap largeViewIcon() {
    QPixmap pixmap = transparentPixmap(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Four corners pointing outwards: the view grows to the window.
    for (const auto& [corner, x, y] : {std::tuple{QPointF(4, 4), 1, 1},
                                       {QPointF(28, 4), -1, 1},
                                       {QPointF(4, 28), 1, -1},
                                       {QPointF(28, 28), -1, -1}}) {
        p.drawLine(corner, corner + QPointF(8 * x, 0));
        p.drawLine(corner, corner + QPointF(0, 8 * y));
        p.drawLine(corner, corner + QPointF(7 * x, 7 * y));
    }
    return pixmap;
}

QPixmap faceZoomIcon() {
    QPixmap pixmap = transparentPixmap(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A magnifier over a face.
    p.setPen(QPen(QColor(50, 50, 50), 2.5));
    p.setBrush(QColor(243, 217, 195));
    p.drawEllipse(QPointF(13, 13), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 50));
    p.drawEllipse(QPointF(9.5, 11), 1.6, 1.6);
    p.drawEllipse(QPointF(16.5, 11), 1.6, 1.6);
    p.setPen(QPen(QColor(50, 50, 50), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(8.5, 11, 9, 7), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(50, 50, 50), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 21), QPointF(29, 29));
    return pixmap;
}

} // namespace kalvora::artwork
