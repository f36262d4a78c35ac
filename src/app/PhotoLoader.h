#pragma once

#include <QImage>
#include <QString>

namespace kalvora {

/** A photo read from a file, or why it could not be read (in Russian). */
struct LoadedPhoto {
    QImage image;      ///< null on failure
    QSize pictureSize; ///< the picture's own pixel size, EXIF orientation applied
    QString error;
};

/** Reads a photo, turning it upright by its EXIF orientation. */
LoadedPhoto loadPhoto(const QString& fileName);

/** The warning a user sees when a photo cannot be opened. */
QString photoWarning(const QString& fileName, const QString& reason);

} // namespace kalvora
