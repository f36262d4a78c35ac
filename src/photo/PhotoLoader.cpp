#include "PhotoLoader.h"

#include "HeifPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QTransform>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvora {

namespace {

const QStringList ImageSuffixes{"jpg", "jpeg", "png",  "gif",  "bmp", "webp",
                                "tif", "tiff", "heic", "heif", "avif"};

QString readerErrorText(QImageReader::ImageReaderError error, const QString& suffix) {
    switch (error) {
    case QImageReader::FileNotFoundError:
        return QCoreApplication::translate("kalvora::photo", "файл не найден");
    case QImageReader::DeviceError:
        return QCoreApplication::translate("kalvora::photo", "файл не удалось прочитать");
    case QImageReader::UnsupportedFormatError:
        return ImageSuffixes.contains(suffix, Qt::CaseInsensitive)
                   ? QCoreApplication::translate("kalvora::photo",
                                                 "содержимое файла не является изображением")
                   : QCoreApplication::translate("kalvora::photo",
                                                 "формат файла не поддерживается (нужен JPEG, "
                                                 "HEIC, AVIF, PNG, WebP, TIFF, GIF "
                                                 "или BMP)");
    case QImageReader::InvalidDataError:
        return QCoreApplication::translate("kalvora::photo", "файл повреждён");
    case QImageReader::UnknownError:
        break;
    }
    return QCoreApplication::translate("kalvora::photo", "изображение не удалось прочитать");
}

QString tooLarge(QSize size) {
    return QCoreApplication::translate("kalvora::photo",
                                       "изображение слишком велико (%1 × %2 точек)")
        .arg(size.width())
        .arg(size.height());
}

bool rotatesQuarter(QImageIOHandler::Transformations t) {
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

/** The size to decode a JPEG at: the smallest DCT scale (1/8, 1/4, 1/2, 1/1) that still gives
 *  about the needed size. Asking for exactly a DCT size spares the decoder a second scaling. */
QSize jpegDecodeSize(QSize stored, QSize needed) {
    for (int denominator : {8, 4, 2}) {
        const QSize scaled((stored.width() + denominator - 1) / denominator,
                           (stored.height() + denominator - 1) / denominator);
        if (scaled.width() >= needed.width() * 3 / 4 || scaled.height() >= needed.height() * 3 / 4)
            return scaled;
    }
    return stored;
}

} // namespace

namespace {

/** Reads a device forwards through a buffer of its own, with ordinary reads: a file that
 *  shrinks underneath only ends early. */
class ByteReader {
public:
    explicit ByteReader(QIODevice& device) : device(device) {}

    /** The next byte, or -1 at the end. */
    int get() {
        if (at == buffer.size() && !fill())
            return -1;
        return static_cast<uchar>(buffer[at++]);
    }
    /** Skips n bytes; false when the data ends first. */
    bool skip(qint64 n) {
        const qint64 inBuffer = buffer.size() - at;
        if (n <= inBuffer) {
            at += n;
            return true;
        }
        const qint64 target = position() + n;
        if (device.isSequential() || target > device.size())
            return false;
        buffer.clear();
        at = 0;
        return device.seek(target);
    }

private:
    qint64 position() const { return device.pos() - (buffer.size() - at); }
    bool fill() {
        buffer = device.read(64 * 1024);
        at = 0;
        return !buffer.isEmpty();
    }

    QIODevice& device;
    QByteArray buffer;
    qint64 at = 0;
};

bool isProgressiveFrame(int marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

} // namespace

JpegLayout scanJpeg(QIODevice& device) {
    JpegLayout layout;
    if (!device.isSequential())
        device.seek(0);
    ByteReader in(device);
    if (in.get() != 0xFF || in.get() != 0xD8) {
        layout.end = JpegLayout::End::NotJpeg;
        return layout;
    }
    // The segments before the first scan, by their lengths.
    while (true) {
        int byte = in.get();
        while (byte != -1 && byte != 0xFF)
            byte = in.get();
        while (byte == 0xFF)
            byte = in.get();
        if (byte == -1)
            return layout; // truncated
        if (byte == 0xD9) {
            layout.end = JpegLayout::End::Complete;
            return layout;
        }
        if (byte == 0x01 || (byte >= 0xD0 && byte <= 0xD7))
            continue; // markers without a length
        const int high = in.get(), low = in.get();
        if (low == -1)
            return layout;
        const int length = (high << 8) | low;
        if (length < 2) {
            layout.end = JpegLayout::End::Damaged;
            return layout;
        }
        if (isProgressiveFrame(byte))
            layout.progressive = true;
        if (!in.skip(length - 2))
            return layout;
        if (byte == 0xDA)
            break;
    }
    // Compressed data never holds FF D9 (a data byte FF is followed by 00), and the tables between
    // the scans of a progressive picture come before it: the first FF D9 from here on ends the
    // picture, whatever else is damaged on the way.
    for (int byte = in.get(); byte != -1;) {
        if (byte != 0xFF) {
            byte = in.get();
            continue;
        }
        byte = in.get();
        if (byte == 0xD9) {
            layout.end = JpegLayout::End::Complete;
            return layout;
        }
    }
    return layout;
}

/** Whether a PNG file holds its picture whole: its chunks (length, name, data, checksum), walked
 *  from the signature, reach the closing IEND before the file ends. One broken off ends sooner;
 *  decoding it would stop part way with the library's own line on standard error. What follows
 *  IEND is not looked at. */
static bool pngIsComplete(QFile& file) {
    const qint64 start = file.pos();
    bool complete = false;
    for (qint64 at = 8; at + 8 <= file.size();) {
        if (!file.seek(at))
            break;
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            break;
        if (head.mid(4, 4) == "IEND") {
            complete = true;
            break;
        }
        const quint32 length = (quint32(uchar(head[0])) << 24) | (quint32(uchar(head[1])) << 16) |
                               (quint32(uchar(head[2])) << 8) | quint32(uchar(head[3]));
        at += 12 + qint64(length);
    }
    file.seek(start);
    return complete;
}

bool jpegIsComplete(const uchar* data, qint64 size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return scanJpeg(buffer).end != JpegLayout::End::Truncated;
}

QString openFailureReason(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("kalvora::photo", "файл не найден");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("kalvora::photo", "нет прав на чтение файла");
    case EISDIR:
        return QCoreApplication::translate("kalvora::photo", "это папка, а не файл");
    default:
        return QCoreApplication::translate("kalvora::photo", "файл не удалось открыть (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

namespace {

/** Opens a photo file for reading, refusing what is not a regular file before reading from it:
 *  a named pipe or a device would block or never end. Never blocks itself. */
bool openRegularFile(const QString& fileName, QFile& file, QString& error) {
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = openFailureReason(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode)
                    ? QCoreApplication::translate("kalvora::photo", "это папка, а не файл")
                    : QCoreApplication::translate("kalvora::photo",
                                                  "это не файл, а канал или устройство");
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QCoreApplication::translate("kalvora::photo", "файл не удалось прочитать");
        return false;
    }
    return true;
}

/** Bytes a pixel takes in the image the reader will make. */
qint64 bytesPerPixel(const QImageReader& reader) {
    const QImage::Format format = reader.imageFormat();
    const int bits =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return std::max<qint64>(4, (bits + 7) / 8); // paletted pictures come out as 32-bit ones
}

/** Whether the reader decodes straight to a reduced size, holding no full-size bitmap: JPEG by
 *  DCT scaling, PNG of 8 bits a channel row by row. Others decode whole, then scale. */
bool scalesWhileReading(const QImageReader& reader) {
    return reader.format() == "jpeg" || (reader.format() == "png" && bytesPerPixel(reader) <= 4);
}

// A decode that needs more than this holds the large-decode lock, so that two of them never
// hold their buffers at once.
constexpr qint64 LargeDecodeBytes = 96LL * 1024 * 1024;
QMutex largeDecodes;

} // namespace

namespace {

/** A picture reduced to about what is needed, never a side below one pixel. */
QImage reducedTo(const QImage& image, QSize needed) {
    if (image.width() <= needed.width() && image.height() <= needed.height())
        return image;
    return image.scaled(image.size().scaled(needed, Qt::KeepAspectRatio).expandedTo({1, 1}),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

/** HEIC and AVIF, through libheif, which decodes the whole picture and turns it upright. */
std::optional<QImage> decodeHeif(QFile& file, QSize& size, QString& error) {
    const QByteArray data = file.readAll();
    if (data.size() != file.size()) {
        error = QCoreApplication::translate("kalvora::photo", "файл не удалось прочитать");
        return std::nullopt;
    }
    size = heif::size(data);
    if (!size.isValid()) {
        error = heif::decode(data).error; // says why
        return std::nullopt;
    }
    const qint64 bytes = qint64(size.width()) * size.height() * 8; // the decode and our copy
    if (qint64(size.width()) * size.height() > MaxPicturePixels ||
        bytes > qint64(MaxDecodeMB) * 1024 * 1024) {
        error = tooLarge(size);
        return std::nullopt;
    }
    std::optional<QMutexLocker<QMutex>> oneAtATime;
    if (bytes > LargeDecodeBytes)
        oneAtATime.emplace(&largeDecodes);
    heif::Decoded decoded = heif::decode(data);
    if (decoded.image.isNull()) {
        error = decoded.error;
        return std::nullopt;
    }
    return std::move(decoded.image);
}

LoadedPhoto loadHeif(QFile& file, QSize neededSize) {
    LoadedPhoto photo;
    QSize size;
    if (const std::optional<QImage> image = decodeHeif(file, size, photo.error)) {
        photo.pictureSize = image->size();
        photo.image = reducedTo(*image, neededSize);
    }
    return photo;
}

} // namespace

LoadedPhoto loadPhoto(const QString& fileName, const QSize& neededSize) {
    LoadedPhoto photo;
    const QString suffix = QFileInfo(fileName).suffix();
    QFile file;
    if (!openRegularFile(fileName, file, photo.error))
        return photo;
    if (file.size() == 0) {
        photo.error = QCoreApplication::translate("kalvora::photo", "файл пуст");
        return photo;
    }

    if (heif::isHeif(file.peek(64)))
        return loadHeif(file, neededSize);

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        photo.error = readerErrorText(QImageReader::UnsupportedFormatError, suffix);
        return photo;
    }
    const QSize stored = reader.size();
    const bool quarterTurn = rotatesQuarter(reader.transformation());
    qint64 decodeBytes = qint64(DecodeAllocationLimitMB) * 1024 * 1024;
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() > MaxPicturePixels) {
            photo.error = tooLarge(stored);
            return photo;
        }
        const QSize neededStored = quarterTurn ? neededSize.transposed() : neededSize;
        QSize decode = stored;
        if (reader.format() == "jpeg") {
            const qint64 start = file.pos();
            const JpegLayout layout = scanJpeg(file);
            file.seek(start);
            if (layout.end == JpegLayout::End::Truncated) {
                photo.error =
                    QCoreApplication::translate("kalvora::photo", "файл изображения обрезан");
                photo.cutShort = true;
                return photo;
            }
            decode = jpegDecodeSize(stored, neededStored);
            // A progressive picture keeps every coefficient of the whole picture while it decodes,
            // whatever size it comes out at.
            decodeBytes = decode.width() * qint64(decode.height()) * 4 +
                          (layout.progressive ? stored.width() * qint64(stored.height()) * 3 : 0);
        } else {
            if (reader.format() == "png" && !pngIsComplete(file)) {
                photo.error =
                    QCoreApplication::translate("kalvora::photo", "файл изображения обрезан");
                photo.cutShort = true;
                return photo;
            }
            if (stored.width() > neededStored.width() || stored.height() > neededStored.height())
                decode = stored.scaled(neededStored, Qt::KeepAspectRatio).expandedTo({1, 1});
            const QSize held = scalesWhileReading(reader) ? decode : stored;
            decodeBytes = held.width() * qint64(held.height()) * bytesPerPixel(reader);
        }
        if (decodeBytes > qint64(MaxDecodeMB) * 1024 * 1024) {
            photo.error = tooLarge(stored);
            return photo;
        }
        if (decode != stored)
            reader.setScaledSize(decode);
    }
    // Qt checks the same need against its own limit: tell it the need we allow.
    reader.setAllocationLimit(
        std::max<int>(DecodeAllocationLimitMB, int(decodeBytes / (1024 * 1024)) + 1));
    {
        std::optional<QMutexLocker<QMutex>> oneAtATime;
        if (decodeBytes > LargeDecodeBytes)
            oneAtATime.emplace(&largeDecodes);
        photo.image = reader.read();
    }
    if (photo.image.isNull()) {
        photo.error = readerErrorText(reader.error(), suffix);
        return photo;
    }
    photo.pictureSize =
        stored.isValid() ? (quarterTurn ? stored.transposed() : stored) : photo.image.size();
    return photo;
}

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
    return toUpright.inverted().mapRect(QRectF(upright)).toAlignedRect() &
           QRect(QPoint(0, 0), stored);
}

QImage loadPhotoRegion(const QString& fileName, const QRect& region, const QSize& size) {
    QFile file;
    QString error;
    if (!openRegularFile(fileName, file, error))
        return {};
    if (region.isEmpty() || size.isEmpty())
        return {};
    if (heif::isHeif(file.peek(64))) {
        QSize whole;
        QString ignored;
        const std::optional<QImage> image = decodeHeif(file, whole, ignored);
        return image ? reducedTo(image->copy(region), size) : QImage();
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(DecodeAllocationLimitMB);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    const QImageIOHandler::Transformations turn = reader.transformation();
    const QRect clip = storedRegion(region, stored, turn);
    if (clip.isEmpty())
        return {};
    const QSize storedSize = rotatesQuarter(turn) ? size.transposed() : size;
    const QSize decode = storedSize.boundedTo(clip.size()).expandedTo({1, 1});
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
    const QSizeF uprightScale =
        QSizeF(qreal(image.width()) / (rotatesQuarter(turn) ? stored.height() : stored.width()),
               qreal(image.height()) / (rotatesQuarter(turn) ? stored.width() : stored.height()));
    return image.copy(QRectF(region.x() * uprightScale.width(), region.y() * uprightScale.height(),
                             region.width() * uprightScale.width(),
                             region.height() * uprightScale.height())
                          .toAlignedRect());
}

QStringList photoPatterns() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString name = QString::fromLatin1(format).toLower();
        if (ImageSuffixes.contains(name))
            patterns << "*." + name;
    }
    patterns << heif::patterns();
    patterns.removeDuplicates();
    return patterns;
}

QString photoWarning(const QString& fileName, const QString& reason) {
    return QCoreApplication::translate("kalvora::photo", "Не удалось открыть изображение «%1»: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace kalvora
