/*
 * Turns HEIF data held in memory into a size or a QImage through libheif. Both size and decode
 * start at primaryImage, which parses the bytes and gives a handle to the main picture; decode
 * goes on to make RGBA pixels and copy them out. Each call builds its own context and keeps no
 * state afterwards.
 */
#include "HeifPicture.h"

#include <QCoreApplication>
#include <libheif/heif.h>

#include <memory>

namespace kalvora::heif {

namespace {

// libheif's objects must go back through its own release functions, so each unique_ptr type needs
// a deleter in place of plain delete.
struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

// Codes not listed here count as a damaged file.
QString reason(const heif_error& error) {
    switch (error.code) {
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
        return QCoreApplication::translate("kalvora::photo", "формат файла не поддерживается");
    case heif_error_Memory_allocation_error:
        return QCoreApplication::translate("kalvora::photo", "не хватает памяти для изображения");
    default:
        return QCoreApplication::translate("kalvora::photo", "файл повреждён");
    }
}

/** The primary image of a file in memory (which must outlive it), or an error. */
Handle primaryImage(const QByteArray& data, Context& context, QString& error) {
    // The caller owns the context and declares it before the handle, so the handle is released
    // first.
    context.reset(heif_context_alloc());
    heif_error result = heif_context_read_from_memory_without_copy(
        context.get(), data.constData(), static_cast<size_t>(data.size()), nullptr);
    if (result.code != heif_error_Ok) {
        error = reason(result);
        return {};
    }
    heif_image_handle* handle = nullptr;
    result = heif_context_get_primary_image_handle(context.get(), &handle);
    if (result.code != heif_error_Ok) {
        error = reason(result);
        return {};
    }
    return Handle(handle);
}

} // namespace

// Only a certain and supported match counts; "maybe" and "unsupported" give false, and loadPhoto
// then tries QImageReader.
bool isHeif(const QByteArray& head) {
    return heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()),
                               static_cast<int>(head.size())) == heif_filetype_yes_supported;
}

// Depends on the decoders libheif has at run time, so the list can be empty.
QStringList patterns() {
    QStringList list;
    if (heif_have_decoder_for_format(heif_compression_HEVC))
        list << "*.heic"
             << "*.heif";
    if (heif_have_decoder_for_format(heif_compression_AV1))
        list << "*.avif";
    return list;
}

// The error text is dropped here; a caller that wants the reason has to call decode.
QSize size(const QByteArray& data) {
    Context context;
    QString error;
    const Handle handle = primaryImage(data, context, error);
    if (!handle)
        return {};
    // The size with the file's turns applied.
    return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
}

Decoded decode(const QByteArray& data) {
    Decoded result;
    Context context;
    const Handle handle = primaryImage(data, context, result.error);
    if (!handle)
        return result;
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(
        heif_decoding_options_alloc());
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, options.get());
    if (error.code != heif_error_Ok) {
        result.error = reason(error);
        return result;
    }
    // The QImage built over these planes doesn't own them. The change of format below makes the
    // copy, so without it the result would point at freed pixels.
    const std::unique_ptr<heif_image, ImageDeleter> image(decoded);
    // Rows may be padded: 101 pixels need 404 bytes, but the stride can be larger, so QImage must
    // be given it.
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        result.error = QCoreApplication::translate("kalvora::photo", "файл повреждён");
        return result;
    }
    // A copy of our own: libheif's planes go with its image.
    result.image = QImage(pixels, width, height, stride, QImage::Format_RGBA8888)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation only by being null.
    if (result.image.isNull())
        result.error =
            QCoreApplication::translate("kalvora::photo", "не хватает памяти для изображения");
    return result;
}

} // namespace kalvora::heif
