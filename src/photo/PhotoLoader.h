#pragma once

#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QString>
#include <QStringList>

namespace kalvora {

/** A photo read from a file, or why it could not be read (in Russian). */
struct LoadedPhoto {
    QImage image;      ///< null on failure; at most about the size asked for
    QSize pictureSize; ///< the picture's own pixel size, upright
    QString error;
    QByteArray sha256;     ///< of the file, in hex, where the caller asked for it
    bool cutShort = false; ///< the file ends before its picture does (a copy broken off)
};

/** Pictures with more pixels than this are refused before decoding. */
inline constexpr qint64 MaxPicturePixels = 250'000'000;
/** The memory a decode may take without a second thought, in megabytes. */
inline constexpr int DecodeAllocationLimitMB = 256;
/** The most memory one decode may take at all (a 36 MP picture of 16 bits a channel, which no
 *  reader can reduce while reading, needs 288 MB); such decodes run one at a time. */
inline constexpr int MaxDecodeMB = 640;

/** Reads a photo for display, turned upright by its EXIF orientation. A picture larger than
 *  `neededSize` (in pixels, upright) is decoded reduced to about that size; a JPEG by DCT scaling,
 *  so that the full-size bitmap is never held. Safe to call off the interface thread. */
LoadedPhoto loadPhoto(const QString& fileName, const QSize& neededSize);

/** Reads part of a photo for a magnified view: `region` in the pixels of the upright picture,
 *  decoded at `size` pixels (at most the region's own size). Only the region is decoded where
 *  the format allows it; nothing larger than `size` is returned. Null on failure. Safe to call
 *  off the interface thread. */
QImage loadPhotoRegion(const QString& fileName, const QRect& region, const QSize& size);

/** Where a rectangle of the upright picture lies in the file's stored pixels, for a picture
 *  stored `stored` large with the given EXIF transformation. */
QRect storedRegion(const QRect& upright, QSize stored, QImageIOHandler::Transformations turn);

/** What a walk through a JPEG's structure found, with ordinary reads of the file. */
struct JpegLayout {
    enum class End {
        Truncated, ///< the data ends before the end-of-image marker
        Complete,  ///< the end-of-image marker is there (data may follow, as in motion photos)
        Damaged,   ///< a segment that cannot be, before the picture data; the decoder will say
        NotJpeg,
    };
    End end = End::Truncated;
    bool progressive = false; ///< needs the whole picture's coefficients in memory to decode
};
/** Walks a JPEG from the start of a device, with ordinary reads. */
JpegLayout scanJpeg(QIODevice& device);

/** Why a photo file could not be opened, from the system's error number. */
QString openFailureReason(int error);

/** Whether JPEG data runs to its end-of-image marker (data after it, like a motion photo's
 *  video, is allowed). Data that is no JPEG counts as complete: that is the decoder's call. */
bool jpegIsComplete(const uchar* data, qint64 size);

/** File name patterns of every picture format that opens ("*.jpg", "*.heic"…). */
QStringList photoPatterns();

/** The warning a user sees when a photo cannot be opened. */
QString photoWarning(const QString& fileName, const QString& reason);

} // namespace kalvora
