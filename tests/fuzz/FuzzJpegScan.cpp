// The walk through a JPEG's structure that tells a cut file from a whole one.

#include "PhotoLoader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const kalvora::JpegLayout layout = kalvora::scanJpeg(buffer);
    // The same answer whether read from a device or from memory.
    if ((layout.end != kalvora::JpegLayout::End::Truncated) !=
        kalvora::jpegIsComplete(data, qint64(size)))
        std::abort();
    return 0;
}
