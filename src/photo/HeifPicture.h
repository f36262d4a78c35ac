#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace kalvora::heif {

/** Whether the first bytes of a file are those of a HEIF picture (HEIC, AVIF) that can be
 *  decoded here. */
bool isHeif(const QByteArray& head);

/** The file name patterns of the HEIF pictures that can be decoded here ("*.heic", "*.avif"…). */
QStringList patterns();

/** A HEIF picture's primary image, turned and mirrored as the file says, or why not. */
struct Decoded {
    QImage image;  ///< full size, upright
    QString error; ///< in Russian
};

/** The upright size of the picture without decoding it; invalid when it cannot be read. */
QSize size(const QByteArray& data);

/** Decodes a whole HEIF file held in memory. Safe off the interface thread. */
Decoded decode(const QByteArray& data);

} // namespace kalvora::heif
