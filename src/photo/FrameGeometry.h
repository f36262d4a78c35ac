#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

namespace kalvora {

/** How a photo stands in its frame of the landmark rectangle: fitted with its proportions kept
 *  and centred, turned by whole degrees about the frame's centre, maybe mirrored. The one
 *  mapping between rectangle units and the photo's own pixels (x right, y down, from the
 *  top-left corner of the upright photo, so the centre of the top-left pixel is (0.5, 0.5)),
 *  for the window and the command line alike. */
struct FrameGeometry {
    QRectF frame;
    QSize picture;
    int angle = 0;
    bool mirrored = false;

    /** Where the unturned picture lies, in units; empty without a picture. */
    QRectF fitted() const {
        if (picture.isEmpty())
            return {};
        QSizeF size = picture;
        size.scale(frame.size(), Qt::KeepAspectRatio);
        QRectF rect(QPointF(), size);
        rect.moveCenter(frame.center());
        return rect;
    }
    /** The turn painting gives the picture, about the frame's centre. */
    QTransform turn() const {
        QTransform t;
        t.translate(frame.center().x(), frame.center().y());
        t.rotate(angle);
        t.translate(-frame.center().x(), -frame.center().y());
        return t;
    }
    QPointF toPicture(QPointF units) const {
        const QRectF f = fitted();
        const QPointF pixel =
            (turn().inverted().map(units) - f.topLeft()) * (picture.width() / f.width());
        return mirrored ? QPointF(picture.width() - pixel.x(), pixel.y()) : pixel;
    }
    QPointF toUnits(QPointF pixel) const {
        const QRectF f = fitted();
        if (mirrored)
            pixel.setX(picture.width() - pixel.x());
        return turn().map(f.topLeft() + pixel * (f.width() / picture.width()));
    }
};

} // namespace kalvora
