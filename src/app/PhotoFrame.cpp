/*
 * Holds a picture for display, fits, turns and mirrors it in its frame, and fetches a sharper part
 * from the file when a view zooms in. Three layers build on one another: the held bitmap, possibly
 * drawn on first use; a pixmap scaled from it for plain painting; and a detail patch, decoded on a
 * pool and laid over the bitmap in magnified painting. setPicture drops all three and the source
 * file, so a file must be set after it. A request counter keeps late decodes for an earlier
 * picture or view from being shown.
 */
#include "PhotoFrame.h"

#include "FrameGeometry.h"
#include "PhotoLoader.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace kalvora {

PhotoFrame::PhotoFrame(const QString& name, const QRectF& frame, QObject* parent)
    : QObject(parent), frameRect(frame) {
    setObjectName(name);
}

const QImage& PhotoFrame::bitmap() const {
    // The source is dropped after one call, so the drawing runs once per picture; the members are
    // mutable to let const painting trigger it.
    if (pendingSource) {
        image = pendingSource();
        pendingSource = nullptr;
    }
    return image;
}

void PhotoFrame::setPictureSource(std::function<QImage()> draw, const QSize& ownSize) {
    // setPicture clears any pending source, so the new one is stored after it.
    setPicture(QImage(), ownSize);
    pendingSource = std::move(draw);
}

void PhotoFrame::setPicture(const QImage& newImage, const QSize& ownSize) {
    pendingSource = nullptr;
    image = newImage;
    mirrored = false;
    source.clear();
    detail = {};
    // A decode still running for the old picture will find its number outdated.
    ++detailRequest;
    detailPending = false;
    pictureSize = ownSize;
    cache = {};
    emit changed();
}

void PhotoFrame::flipHorizontal() {
    if (bitmap().isNull())
        return;
    image = image.mirrored(true, false);
    mirrored = !mirrored;
    if (!detail.isNull()) {
        detail = detail.mirrored(true, false);
        const QRectF fitted = fittedRect();
        // Reflects the patch about the fitted centre: with the picture from 0 to 100, a patch from
        // 10 to 30 moves to 70 to 90. detailPicture stays, since it counts in unmirrored file
        // pixels.
        detailUnits.moveLeft(2 * fitted.center().x() - detailUnits.right());
    }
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
    return FrameGeometry{frameRect, picture}.fitted();
}

FrameGeometry PhotoFrame::geometry() const {
    return {frameRect, pictureSize, angle, mirrored};
}

QSize PhotoFrame::displayPixels(const QSize& picture, qreal devicePixelRatio) const {
    // At least one pixel each way, as a very narrow picture could round to zero.
    return (fittedRect(picture).size() * devicePixelRatio).toSize().expandedTo({1, 1});
}

const QPixmap& PhotoFrame::scaledPixmap(qreal ratio) const {
    // Works on the held image directly, so paint() calls bitmap() first to have a pending picture
    // drawn.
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
        if (!detail.isNull())
            painter.drawImage(detailUnits, detail);
    } else {
        painter.drawPixmap(target.topLeft(), scaledPixmap(painter.device()->devicePixelRatio()));
    }
    painter.restore();
}

void PhotoFrame::setSourceFile(const QString& fileName, QThreadPool* workPool) {
    source = fileName;
    pool = workPool;
}

QTransform PhotoFrame::unitsToFitted() const {
    return geometry().turn().inverted();
}

QPointF PhotoFrame::toPicture(QPointF units) const {
    return geometry().toPicture(units);
}

QPointF PhotoFrame::toUnits(QPointF pixel) const {
    return geometry().toUnits(pixel);
}

void PhotoFrame::requestDetail(const QRectF& visible, double pixelsPerUnit) {
    const QRectF fitted = fittedRect();
    if (source.isEmpty() || !pool || fitted.isEmpty() || image.isNull())
        return;
    const double picturePerUnit = pictureSize.width() / fitted.width();
    const double heldPerUnit = image.width() / fitted.width();
    // Example: a picture 4000 pixels wide, held at 800 and fitted to 200 units, has 4 held pixels
    // per unit. Up to 4.2 counts as sharp; at 10, a part is decoded at scale 10 / 20 = 0.5.
    if (pixelsPerUnit <= heldPerUnit * 1.05)
        return; // the held bitmap is sharp enough here
    // The part of the unturned picture in view, in its own pixels.
    const QRectF shown = unitsToFitted().mapRect(visible) & fitted;
    if (shown.isEmpty())
        return;
    QRectF pixels((shown.topLeft() - fitted.topLeft()) * picturePerUnit,
                  shown.size() * picturePerUnit);
    // The file itself is not mirrored, so the part is reflected back to where it lies there.
    if (mirrored)
        pixels.moveLeft(pictureSize.width() - pixels.right());
    const QRect region = pixels.toAlignedRect() & QRect(QPoint(0, 0), pictureSize);
    const double scale = std::min(1.0, pixelsPerUnit / picturePerUnit);
    if (!detail.isNull() && detailPicture.contains(region) && detailScale >= scale * 0.95)
        return; // what is in hand already covers it
    const QSize size(std::max(1, int(std::ceil(region.width() * scale))),
                     std::max(1, int(std::ceil(region.height() * scale))));
    // The newest request wins; an older decode runs to its end, but its result is dropped.
    const quint64 request = ++detailRequest;
    detailPending = true;
    const bool flip = mirrored;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this,
            [this, watcher, request, region, scale, flip] {
                watcher->deleteLater();
                if (request != detailRequest)
                    return; // the view or the picture changed since
                detailPending = false;
                QImage decoded = watcher->result();
                if (decoded.isNull())
                    return;
                // The region was chosen under the other mirroring and may no longer be the part in
                // view.
                if (flip != mirrored)
                    return;
                if (mirrored)
                    decoded = decoded.mirrored(true, false);
                const QRectF fittedNow = fittedRect();
                const double unitsPerPixel = fittedNow.width() / pictureSize.width();
                // QRect::right() is the last pixel inside, hence the - 1: of 4000 pixels, a region
                // at 1000 with width 500 ends at 1499 and is mirrored to 2500.
                const QRect shownRegion = mirrored
                                              ? QRect(pictureSize.width() - region.right() - 1,
                                                      region.y(), region.width(), region.height())
                                              : region;
                detailUnits =
                    QRectF(fittedNow.topLeft() + QPointF(shownRegion.topLeft()) * unitsPerPixel,
                           QSizeF(shownRegion.size()) * unitsPerPixel);
                detailPicture = region;
                detailScale = scale;
                detail = std::move(decoded);
                emit changed();
            });
    // The arguments are copied into the task, so the worker does not touch this object.
    watcher->setFuture(QtConcurrent::run(pool, loadPhotoRegion, source, region, size));
}

} // namespace kalvora
