// Opening a photo file: the format and size checks before decoding, and the decode they allow.

#include "PhotoLoader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // lives as long as the process: the image plugins need it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A regular file in memory, opened by its name as the window opens a photo.
    const int fd = memfd_create("photo", MFD_CLOEXEC);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const QString name = QString("/proc/self/fd/%1").arg(fd);
    const kalvora::LoadedPhoto photo = kalvora::loadPhoto(name, {256, 320});
    close(fd);
    // A picture, or a reason; a picture no larger than asked for, by more than rounding.
    if (photo.image.isNull() == photo.error.isEmpty())
        std::abort();
    if (!photo.image.isNull() &&
        (photo.image.width() > 2 * 256 + 8 && photo.image.height() > 2 * 320 + 8))
        std::abort();
    return 0;
}
