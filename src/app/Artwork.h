#pragma once

#include <QImage>
#include <QPixmap>

namespace kalvora::artwork {

// The program's small pictures, drawn in code so that they are crisp at any scale.

/** "Открыть изображение": an open folder with a green arrow, 32 x 32. */
QPixmap openFileIcon();
/** "Определение генотипа": a face in an orange frame, 32 x 32. */
QPixmap genotypeIcon();
/** «Крупно»: four corners pointing outwards, 32 x 32. */
QPixmap largeViewIcon();
/** «По лицу»: a magnifier over a face, 32 x 32. */
QPixmap faceZoomIcon();
/** The menu picture: three white bars on black, 64 x 64. */
QPixmap menuPicture();
/** The maker's logo, 250 x 250. */
QImage logo();
/** The social network's round grey icon, 64 x 64. */
QImage socialNetworkIcon();

} // namespace kalvora::artwork
