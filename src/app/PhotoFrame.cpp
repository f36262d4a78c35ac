#include "PhotoFrame.h"

#include <QPainter>

namespace kalvora {

PhotoFrame::PhotoFrame(const QString& name, const QRectF& frame, QObject* parent)
    : QObject(parent), frameRect(frame) {
    setObjectName(name);
}

const QImage& PhotoFrame::bitmap() const {
    if (pendingSource) {
        image = pendingSource();
        pendingSource = nullptr;
    }
    return image;
}

void PhotoFrame::setPictureSource(std::function<QImage()> draw, const QSize& ownSize) {
    setPicture(QImage(), ownSize);
    pendingSource = std::move(draw);
}

void PhotoFrame::setPicture(const QImage& newImage, const QSize& ownSize) {
    pendingSource = nullptr;
    image = newImage;
    pictureSize = ownSize;
    cache = {};
    emit changed();
}

void PhotoFrame::flipHorizontal() {
    if (bitmap().isNull())
        return;
    image = image.mirrored(true, false);
    if (!cache.isNull()) { // mirror the scaled copy too rather than scale again
        const qreal ratio = cache.devicePixelRatio();
        cache = QPixmap::fromImage(cache.toImage().mirrored(true, false));
        cache.setDevicePixelRatio(ratio);
    }
    emit changed();
}

QSize PhotoFrame::neededPixels(int zoom, qreal devicePixelRatio) const {
    return (frameRect.size() * zoom * devicePixelRatio).toSize();
}

void PhotoFrame::setRotationAngle(int degrees) {
    if (degrees == angle)
        return;
    angle = degrees;
    emit changed();
}

QRectF PhotoFrame::fittedRect(const QSize& picture) const {
    if (picture.isEmpty())
        return {};
    QSizeF size = picture;
    size.scale(frameRect.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(), size);
    fitted.moveCenter(frameRect.center());
    return fitted;
}

QSize PhotoFrame::displayPixels(const QSize& picture, qreal devicePixelRatio) const {
    return (fittedRect(picture).size() * devicePixelRatio).toSize().expandedTo({1, 1});
}

const QPixmap& PhotoFrame::scaledPixmap(qreal ratio) const {
    if (cache.isNull() || cacheRatio != ratio) {
        const QSize target = displayPixels(pictureSize, ratio);
        cache = QPixmap::fromImage(
            image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        cache.setDevicePixelRatio(ratio);
        cacheRatio = ratio;
    }
    return cache;
}

void PhotoFrame::paint(QPainter& painter, bool magnified) const {
    if (bitmap().isNull())
        return;
    const QRectF target = fittedRect();
    painter.save();
    if (angle != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(frameRect.center());
        painter.rotate(angle);
        painter.translate(-frameRect.center());
    }
    if (magnified) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    } else {
        painter.drawPixmap(target.topLeft(), scaledPixmap(painter.device()->devicePixelRatio()));
    }
    painter.restore();
}

} // namespace kalvora
