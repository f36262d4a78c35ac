#include "PhotoFrame.h"

#include <QPainter>

namespace kalvora {

PhotoFrame::PhotoFrame(const QString& name, const QRectF& frame, QObject* parent)
    : QObject(parent), frameRect(frame) {
    setObjectName(name);
}

void PhotoFrame::setPicture(const QImage& newImage, const QSize& ownSize) {
    image = newImage;
    pictureSize = ownSize;
    cache = {};
    emit changed();
}

void PhotoFrame::flipHorizontal() {
    if (image.isNull())
        return;
    image = image.mirrored(true, false);
    cache = {};
    emit changed();
}

void PhotoFrame::setRotationAngle(int degrees) {
    if (degrees == angle)
        return;
    angle = degrees;
    emit changed();
}

QRectF PhotoFrame::fittedRect() const {
    if (image.isNull())
        return {};
    QSizeF size = image.size();
    size.scale(frameRect.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(), size);
    fitted.moveCenter(frameRect.center());
    return fitted;
}

const QPixmap& PhotoFrame::scaledPixmap(qreal ratio) const {
    if (cache.isNull() || cacheRatio != ratio) {
        const QSize target = (fittedRect().size() * ratio).toSize().expandedTo({1, 1});
        cache = QPixmap::fromImage(
            image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        cache.setDevicePixelRatio(ratio);
        cacheRatio = ratio;
    }
    return cache;
}

void PhotoFrame::paint(QPainter& painter) const {
    if (image.isNull())
        return;
    const QRectF target = fittedRect();
    const QPixmap& pixmap = scaledPixmap(painter.device()->devicePixelRatio());
    painter.save();
    if (angle != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(frameRect.center());
        painter.rotate(angle);
        painter.translate(-frameRect.center());
    }
    painter.drawPixmap(target.topLeft(), pixmap);
    painter.restore();
}

} // namespace kalvora
