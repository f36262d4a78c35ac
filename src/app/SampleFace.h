#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>

namespace kalvora::sampleface {

/** Design sizes of the two sample pictures, in pixels. */
inline constexpr QSize FrontPictureSize{568, 677};
inline constexpr QSize SidePictureSize{663, 681};

/** Where the sample frames lie in their landmark rectangles. */
inline constexpr QRectF FrontFrame{288, 7, 265, 321};
inline constexpr QRectF SideFrame{288, 9, 265, 321};

/** Maps rectangle units onto the pixels of a picture fitted into a frame, proportions kept. */
QTransform rectangleToPicture(const QSizeF& pictureSize, const QRectF& frame);

/** The front sample face: neutral line art on which every front sample landmark lies on its
 *  feature once the picture is fitted into its frame. Drawn at the design size, or at the
 *  pixel size it is shown at (a picture is drawn as large as it shows, not larger). */
QImage frontPicture(const QSize& pixels = FrontPictureSize);
/** The side sample face, a profile facing left, drawn the same way. */
QImage sidePicture(const QSize& pixels = SidePictureSize);

} // namespace kalvora::sampleface
