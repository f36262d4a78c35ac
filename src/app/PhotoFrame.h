#pragma once

#include "FrameGeometry.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRectF>

#include <functional>

class QPainter;
class QThreadPool;

namespace kalvora {

/** A photo frame inside a landmark rectangle: a picture fitted into the frame with its
 *  proportions kept, turned by a whole number of degrees about the frame's centre. Painted by
 *  its rectangle, under the markers. The frame is in rectangle units. */
class PhotoFrame : public QObject {
    Q_OBJECT
public:
    PhotoFrame(const QString& name, const QRectF& frame, QObject* parent);

    QRectF frame() const { return frameRect; }

    /** The picture's own pixel width; 0 while no picture was opened. */
    int bitmapWidth() const { return pictureSize.width(); }
    QSize bitmapSize() const { return pictureSize; }
    /** The picture as held for display (at most the size the frame needs). */
    const QImage& bitmap() const;

    /** Shows a picture whose own size is pictureSize (the image may be a reduced copy). */
    void setPicture(const QImage& image, const QSize& pictureSize);
    void setPicture(const QImage& image) { setPicture(image, image.size()); }

    /** Shows a picture that is drawn only when it is first painted, such as a sample face on a
     *  tab not yet shown. */
    void setPictureSource(std::function<QImage()> draw, const QSize& pictureSize);

    /** Exchanges left and right of the picture. */
    void flipHorizontal();
    bool isMirrored() const { return mirrored; }

    /** The file the picture came from, read again in parts for magnified views, on `pool`.
     *  Cleared by the next setPicture. */
    void setSourceFile(const QString& fileName, QThreadPool* pool);
    QString sourceFile() const { return source; }

    /** Asks for the picture sharp where a view shows `visible` (units) at `pixelsPerUnit`: when
     *  the held bitmap is too coarse there, that part is decoded again from the file, off the
     *  interface thread, and painted over it once it is ready (changed() says so). */
    void requestDetail(const QRectF& visible, double pixelsPerUnit);
    /** The sharper part in hand, and where it lies in units; null when there is none. */
    const QImage& detailImage() const { return detail; }
    QRectF detailRect() const { return detailUnits; }
    bool isDecodingDetail() const { return detailPending; }

    /** Where a unit point lies in the upright picture's own pixels (centre of the top-left pixel
     *  at (0.5, 0.5)), taking fit, turn and mirroring into account; and back. */
    QPointF toPicture(QPointF units) const;
    QPointF toUnits(QPointF picturePixel) const;
    FrameGeometry geometry() const;

    int rotationAngle() const { return angle; }
    void setRotationAngle(int degrees);

    /** Where the unrotated picture lies, in rectangle units. */
    QRectF fittedRect() const { return fittedRect(pictureSize); }
    /** The pixel size a picture of the given size shows at, on a screen of the given ratio. */
    QSize displayPixels(const QSize& pictureSize, qreal devicePixelRatio) const;

    /** Paints the picture from its cache of the frame's screen size; `magnified` paints it from
     *  the held bitmap instead, for a painter that zooms in. */
    void paint(QPainter& painter, bool magnified = false) const;

    /** Pixels to decode a picture at, so that the frame and a magnified view at `zoom` are sharp.
     */
    QSize neededPixels(int zoom, qreal devicePixelRatio) const;

signals:
    void changed();

private:
    const QPixmap& scaledPixmap(qreal devicePixelRatio) const;
    QRectF fittedRect(const QSize& pictureSize) const;

    QTransform unitsToFitted() const;

    QRectF frameRect;
    mutable QImage image;
    bool mirrored = false;
    QString source;
    QThreadPool* pool = nullptr;
    QImage detail;
    QRectF detailUnits;     // where `detail` lies, unturned, in units
    QRect detailPicture;    // the same in the file's upright pixels
    double detailScale = 0; // detail pixels per picture pixel
    quint64 detailRequest = 0;
    bool detailPending = false;
    mutable std::function<QImage()> pendingSource;
    QSize pictureSize{0, 0};
    int angle = 0;
    // Scaled once per picture and screen, so that painting while dragging only blits.
    mutable QPixmap cache;
    mutable qreal cacheRatio = 0;
};

} // namespace kalvora
