#include "PhotoLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace kalvora {

namespace {

QString readerErrorText(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError: return "файл не найден";
    case QImageReader::DeviceError: return "файл не удалось прочитать";
    case QImageReader::UnsupportedFormatError: return "формат файла не поддерживается";
    case QImageReader::InvalidDataError: return "файл повреждён или не является изображением";
    case QImageReader::UnknownError: break;
    }
    return "изображение не удалось прочитать";
}

} // namespace

LoadedPhoto loadPhoto(const QString& fileName) {
    LoadedPhoto photo;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        photo.error = "файл не найден";
        return photo;
    }
    if (!info.isReadable()) {
        photo.error = "нет прав на чтение файла";
        return photo;
    }
    if (info.size() == 0) {
        photo.error = "файл пуст";
        return photo;
    }
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    photo.image = reader.read();
    if (photo.image.isNull()) {
        photo.error = readerErrorText(reader.error());
        return photo;
    }
    photo.pictureSize = photo.image.size();
    return photo;
}

QString photoWarning(const QString& fileName, const QString& reason) {
    return QString("Не удалось открыть изображение «%1»: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace kalvora
