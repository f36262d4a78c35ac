/*
 * Decodes photos upright, whole for display or one region for a magnified view, and words failures
 * for the user. loadPhoto goes from cheap checks of the file to the picture's size, then to
 * completeness for a JPEG, and decodes last, so that a bad file gets a specific reason. Callers
 * give sizes and regions in upright pixels while the reader is set up in stored ones, so both ways
 * of loading convert by the orientation first. The functions change no shared state, which lets
 * them run on worker threads.
 */
#include "PhotoLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <cstring>

namespace kalvora {

namespace {

const QStringList ImageSuffixes{"jpg", "jpeg", "png", "gif", "bmp"};

QString readerErrorText(QImageReader::ImageReaderError error, const QString& suffix) {
    switch (error) {
    case QImageReader::FileNotFoundError:
        return "файл не найден";
    case QImageReader::DeviceError:
        return "файл не удалось прочитать";
    case QImageReader::UnsupportedFormatError:
        // With a known suffix it is the contents that are wrong, not the choice of format.
        return ImageSuffixes.contains(suffix, Qt::CaseInsensitive)
                   ? "содержимое файла не является изображением"
                   : "формат файла не поддерживается (нужен JPEG, PNG, GIF или BMP)";
    case QImageReader::InvalidDataError:
        return "файл повреждён";
    case QImageReader::UnknownError:
        break;
    }
    return "изображение не удалось прочитать";
}

QString tooLarge(QSize size) {
    return QString("изображение слишком велико (%1 × %2 точек)")
        .arg(size.width())
        .arg(size.height());
}

// True for a 270° turn too, since Qt builds that value from mirror, flip and the 90° bit. Width
// and height trade places in all these cases.
bool rotatesQuarter(QImageIOHandler::Transformations t) {
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

/** The size to decode a JPEG at: the smallest DCT scale (1/8, 1/4, 1/2, 1/1) that still gives
 *  about the needed size. Asking for exactly a DCT size spares the decoder a second scaling. */
QSize jpegDecodeSize(QSize stored, QSize needed) {
    // Example: 4000 × 3000 for a need of 800 × 600. 1/8 gives 500 × 375, below three quarters of
    // the need (600 × 450); 1/4 gives 1000 × 750 and is taken. One side that is large enough
    // suffices.
    for (int denominator : {8, 4, 2}) {
        const QSize scaled((stored.width() + denominator - 1) / denominator,
                           (stored.height() + denominator - 1) / denominator);
        if (scaled.width() >= needed.width() * 3 / 4 || scaled.height() >= needed.height() * 3 / 4)
            return scaled;
    }
    return stored;
}

} // namespace

// Walks the segments by their lengths instead of searching for the end marker, because an embedded
// thumbnail can hold an end marker of its own. Data that does not begin as a JPEG is not judged
// and counts as complete.
bool jpegIsComplete(const uchar* d, qint64 n) {
    if (n < 2 || d[0] != 0xFF || d[1] != 0xD8)
        return true;
    qint64 pos = 2;
    while (true) {
        while (pos < n && d[pos] != 0xFF)
            ++pos;
        while (pos < n && d[pos] == 0xFF)
            ++pos;
        if (pos >= n)
            return false;
        const uchar marker = d[pos++];
        if (marker == 0xD9) // end of image
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (pos + 2 > n)
            return false;
        // The length is big-endian and counts its own two bytes: 00 10 is 16, which leads from the
        // length field to the end of the segment. Less than 2 is malformed.
        const int length = (d[pos] << 8) | d[pos + 1];
        if (length < 2)
            return false;
        pos += length;
        if (pos > n)
            return false;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data of a scan runs to the next marker that is no stuffed byte or
        // restart marker.
        while (true) {
            const auto* ff = static_cast<const uchar*>(std::memchr(d + pos, 0xFF, n - pos));
            // An 0xFF as the very last byte has no successor to tell what it means, so the data is
            // cut off.
            if (!ff || ff + 1 >= d + n)
                return false;
            pos = ff - d;
            const uchar next = d[pos + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                // After 0xFF 0xFF just one byte is skipped, since the second may begin the real
                // marker.
                pos += next == 0xFF ? 1 : 2;
                continue;
            }
            // pos is on the 0xFF of a real marker, where the outer loop goes on; a progressive
            // file has several scans.
            break;
        }
    }
}

// Example: stored 4000 × 3000 with a quarter turn clockwise is 3000 × 4000 upright. The upright
// region at (0, 0) of 100 × 200 then comes from (0, 2900), 200 × 100, in the file.
QRect storedRegion(const QRect& upright, QSize stored, QImageIOHandler::Transformations turn) {
    // How Qt turns a stored picture upright: a 270° turn at once; otherwise mirror and flip,
    // then a quarter turn clockwise. Each step maps stored points to upright points.
    const qreal w = stored.width(), h = stored.height();
    QTransform toUpright;
    if (turn == QImageIOHandler::TransformationRotate270) {
        toUpright = QTransform(0, -1, 1, 0, 0, w); // (x, y) -> (y, w - x)
    } else {
        const bool mirror = turn.testFlag(QImageIOHandler::TransformationMirror);
        const bool flip = turn.testFlag(QImageIOHandler::TransformationFlip);
        toUpright = QTransform(mirror ? -1 : 1, 0, 0, flip ? -1 : 1, mirror ? w : 0, flip ? h : 0);
        if (turn.testFlag(QImageIOHandler::TransformationRotate90))
            toUpright *= QTransform(0, 1, -1, 0, h, 0); // (x, y) -> (h - y, x)
    }
    // Rounded outward so that no edge pixel is lost, then cut to the picture.
    return toUpright.inverted().mapRect(QRectF(upright)).toAlignedRect() &
           QRect(QPoint(0, 0), stored);
}

QImage loadPhotoRegion(const QString& fileName, const QRect& region, const QSize& size) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(DecodeAllocationLimitMB);
    const QSize stored = reader.size();
    if (!stored.isValid() || region.isEmpty() || size.isEmpty())
        return {};
    const QImageIOHandler::Transformations turn = reader.transformation();
    const QRect clip = storedRegion(region, stored, turn);
    if (clip.isEmpty())
        return {};
    const QSize storedSize = rotatesQuarter(turn) ? size.transposed() : size;
    // The region is not enlarged beyond its own pixels, and neither side falls to zero.
    const QSize decode = storedSize.boundedTo(clip.size()).expandedTo({1, 1});
    // Qt applies the clip before scaling, so the scaled size is that of the clip alone.
    if (reader.supportsOption(QImageIOHandler::ClipRect)) {
        reader.setClipRect(clip);
        if (decode != clip.size())
            reader.setScaledSize(decode);
        return reader.read();
    }
    // Formats without clipping decode scaled, then give the region.
    const QSizeF scale(qreal(decode.width()) / clip.width(),
                       qreal(decode.height()) / clip.height());
    const QSize whole(qMax(1, qRound(stored.width() * scale.width())),
                      qMax(1, qRound(stored.height() * scale.height())));
    if (qint64(whole.width()) * whole.height() * 4 > qint64(DecodeAllocationLimitMB) * 1024 * 1024)
        return {};
    if (whole != stored)
        reader.setScaledSize(whole);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // Measured on the image that came back, whose size can differ by rounding from the exact
    // scale. It is already upright, so the stored sides swap after a quarter turn.
    const QSizeF uprightScale =
        QSizeF(qreal(image.width()) / (rotatesQuarter(turn) ? stored.height() : stored.width()),
               qreal(image.height()) / (rotatesQuarter(turn) ? stored.width() : stored.height()));
    return image.copy(QRectF(region.x() * uprightScale.width(), region.y() * uprightScale.height(),
                             region.width() * uprightScale.width(),
                             region.height() * uprightScale.height())
                          .toAlignedRect());
}

LoadedPhoto loadPhoto(const QString& fileName, const QSize& neededSize) {
    LoadedPhoto photo;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    if (!info.exists()) {
        photo.error = "файл не найден";
        return photo;
    }
    if (info.isDir()) {
        photo.error = "это папка, а не файл";
        return photo;
    }
    QFile file(fileName);
    if (!info.isReadable() || !file.open(QIODevice::ReadOnly)) {
        photo.error = "нет прав на чтение файла";
        return photo;
    }
    if (file.size() == 0) {
        photo.error = "файл пуст";
        return photo;
    }

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(DecodeAllocationLimitMB);
    if (!reader.canRead()) {
        photo.error = readerErrorText(QImageReader::UnsupportedFormatError, suffix);
        return photo;
    }
    const QSize stored = reader.size();
    const bool quarterTurn = rotatesQuarter(reader.transformation());
    if (stored.isValid()) {
        // Counted in 64 bits: 60000 × 60000 would overflow an int.
        if (qint64(stored.width()) * stored.height() > MaxPicturePixels) {
            photo.error = tooLarge(stored);
            return photo;
        }
        const QSize neededStored = quarterTurn ? neededSize.transposed() : neededSize;
        if (reader.format() == "jpeg") {
            // If the file cannot be mapped, the test is left out and the decoder decides. A
            // cut-off JPEG is refused here because a decoder can still return a picture for it,
            // with the end filled in.
            if (const uchar* data = file.map(0, file.size())) {
                const bool complete = jpegIsComplete(data, file.size());
                file.unmap(const_cast<uchar*>(data));
                if (!complete) {
                    photo.error = "файл изображения обрезан";
                    return photo;
                }
            }
            const QSize decode = jpegDecodeSize(stored, neededStored);
            if (decode != stored)
                reader.setScaledSize(decode);
        } else {
            // Other formats decode at full size before any scaling.
            if (qint64(stored.width()) * stored.height() * 4 >
                qint64(DecodeAllocationLimitMB) * 1024 * 1024) {
                photo.error = tooLarge(stored);
                return photo;
            }
            // 3000 × 2000 for a need of 800 × 800 is read at 800 × 533; a smaller picture keeps
            // its size.
            if (stored.width() > neededStored.width() || stored.height() > neededStored.height())
                reader.setScaledSize(stored.scaled(neededStored, Qt::KeepAspectRatio));
        }
    }

    photo.image = reader.read();
    if (photo.image.isNull()) {
        photo.error = readerErrorText(reader.error(), suffix);
        return photo;
    }
    // The full upright size, not that of the reduced image. If the format did not tell its size
    // beforehand, nothing was scaled and the decoded image gives it.
    photo.pictureSize =
        stored.isValid() ? (quarterTurn ? stored.transposed() : stored) : photo.image.size();
    return photo;
}

QString photoWarning(const QString& fileName, const QString& reason) {
    return QString("Не удалось открыть изображение «%1»: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace kalvora
