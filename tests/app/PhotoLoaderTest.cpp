/*
 * Checks how photo files are opened: which are refused and with what reason, and at what size and
 * which way up the others arrive. Small builders make picture bytes in memory, often cut or
 * altered on purpose, and the tests write them to one temporary folder, load them by path and
 * compare the error text, the sizes or a few pixels. Functions ending in _data fill the table of
 * rows for the test of the same name, and some write their files while doing so. The folder lasts
 * as long as the test object, so tests share it and need file names of their own.
 */
#include "PhotoLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace kalvora;

namespace {

// Four times the frame each way. The reduced sizes expected below follow from these two numbers
// and change with them.
const QSize FrameNeed(1028, 1284); // a 257 x 321 frame at the loupe's zoom

// Encodes in memory, so that callers can cut, patch or extend the bytes before they reach a file.
QByteArray jpegBytes(const QImage& image, int quality = 85) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Only the top left 64 x 64 pixels vary and the rest is one flat colour. Even a picture of 12000 x
// 9000 therefore takes just 4096 slow setPixelColor calls and packs into a small file. The min
// calls keep the loops inside smaller pictures, such as 16 x 16.
QImage pattern(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(QColor(120, 160, 200));
    for (int y = 0; y < std::min(height, 64); ++y)
        for (int x = 0; x < std::min(width, 64); ++x)
            image.setPixelColor(x, y, QColor((x * 4) % 256, (y * 4) % 256, 60));
    return image;
}

/** JPEG data with an EXIF block that says how the picture must be turned to stand upright. */
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation) {
    // The length is given because the text holds zero bytes; without it QByteArray would stop at
    // the first one. The same goes for the pieces below.
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("II*\0\x08\0\0\0", 8);          // little-endian TIFF, IFD at 8
    exif += QByteArray("\x01\0", 2);                   // one entry
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // orientation, SHORT, 1 value
    // Low byte first, to agree with the little-endian mark in the TIFF header.
    exif += char(orientation & 0xFF);
    exif += char(orientation >> 8);
    // A SHORT fills two of the four value bytes, so two zeros complete the entry and four more
    // form the offset of the next IFD.
    exif += QByteArray("\0\0\0\0\0\0", 6); // padding, no next IFD
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment length counts its own two bytes and is stored high byte first, unlike the
    // TIFF data inside. Here it is 32 + 2 = 34, written as 00 22.
    const int length = exif.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    // Offset 2 is just behind the start-of-image marker, which has to stay first in the file.
    return jpeg.insert(2, segment);
}

/** A BMP header that claims a picture of the given size, with no pixels behind it. */
QByteArray bmpHeaderClaiming(qint32 width, qint32 height) {
    // 14 bytes of file header and 40 of picture header. Fields that are not set below stay zero.
    QByteArray header(54, '\0');
    // BMP stores numbers low byte first: 30000 is 0x7530 and becomes 30 75 00 00.
    auto put32 = [&](int at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54);
    // The pixels are said to start at byte 54, which is exactly where the data ends.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    header[26] = 1;
    header[28] = 24;
    return header;
}

// The checksum PNG puts behind each chunk, computed bit by bit. The term 0 - (crc & 1) is all ones
// when the lowest bit is set and zero otherwise, so the constant is mixed in only for a set bit.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// PNG stores numbers high byte first: 100000 becomes 00 01 86 A0.
QByteArray bigEndian32(quint32 v) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

/** A PNG signature and a valid header chunk claiming a picture of the given size. */
QByteArray pngHeaderClaiming(quint32 width, quint32 height) {
    const QByteArray ihdr =
        "IHDR" + bigEndian32(width) + bigEndian32(height) + QByteArray("\x08\x02\0\0\0", 5);
    // Takes the four type letters and the data together, because the checksum covers both while
    // the length counts the data alone. The header chunk has 17 - 4 = 13 bytes, the end chunk 4 -
    // 4 = 0.
    const auto chunk = [](const QByteArray& typeAndData) {
        return bigEndian32(quint32(typeAndData.size() - 4)) + typeAndData +
               bigEndian32(crc32(typeAndData));
    };
    // The checksums have to be right: with a wrong one a reader could refuse the file as damaged
    // before the claimed size matters.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) +
           chunk("IDAT" + QByteArray("\x78\x9c\x03\0\0\0\0\x01", 8)) + chunk("IEND");
}

/** A real JPEG whose frame header has been changed to claim another size. */
QByteArray jpegClaiming(quint16 width, quint16 height) {
    QByteArray jpeg = jpegBytes(pattern(16, 16));
    // The baseline frame marker. Two bytes of length and one of precision follow it, so height
    // starts at offset 5 and width at 7, both high byte first: 60000 is EA 60. The picture data
    // itself stays that of 16 x 16 pixels.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

} // namespace

class PhotoLoaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Puts the bytes under the given name, replacing an older file, and returns the full path. The
    // file is closed when the function returns, so a loader that opens the path finds all the
    // bytes. A failure ends the program, since QVERIFY can only leave a function that returns
    // nothing.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(bytes);
        return file.fileName();
    }

private slots:
    // The reason is only a part of the expected message, so the full text may say more.
    void badFilesAreRefusedWithTheReason_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        const QByteArray good = jpegBytes(pattern(200, 150));
        QTest::newRow("empty") << write("empty.jpg", {}) << "файл пуст";
        QTest::newRow("truncated JPEG")
            << write("cut.jpg", good.left(good.size() * 6 / 10)) << "файл изображения обрезан";
        QTest::newRow("text named .jpg")
            << write("notes.jpg", "Shopping list: bread, milk, a better camera.\n")
            << "содержимое файла не является изображением";
        QTest::newRow("unsupported format")
            << write("photo.jxl",
                     QByteArray("\xFF\x0A\xFA\x7F\x01\x90\x08", 7) + QByteArray(40, '\x11'))
            << "формат файла не поддерживается";
        // The lambda runs while the row is built, so the folder exists before the test asks for
        // it.
        QTest::newRow("folder") << [this] {
            QDir(dir.path()).mkdir("folder.jpg");
            return dir.filePath("folder.jpg");
        }() << "это папка";
        // Nothing is ever written under this name; the path alone makes the case.
        QTest::newRow("removed before opening") << dir.filePath("gone.jpg") << "файл не найден";
        QTest::newRow("PNG claiming 100000 x 100000")
            << write("huge.png", pngHeaderClaiming(100000, 100000)) << "слишком велико";
        // Qt's BMP reader already rejects a header that its data cannot fill.
        QTest::newRow("BMP claiming 30000 x 30000")
            << write("huge.bmp", bmpHeaderClaiming(30000, 30000)) << "файл повреждён";
        QTest::newRow("JPEG claiming 60000 x 60000")
            << write("huge.jpg", jpegClaiming(60000, 60000)) << "слишком велико";
    }

    void badFilesAreRefusedWithTheReason() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const LoadedPhoto photo = loadPhoto(file, FrameNeed);
        QVERIFY(photo.image.isNull());
        QVERIFY2(photo.error.contains(reason), qPrintable(photo.error));
        // The warning must also name the file, written with the separators of the system.
        const QString warning = photoWarning(file, photo.error);
        QVERIFY2(warning.contains(QDir::toNativeSeparators(file)), qPrintable(warning));
    }

    void anUnreadableFileIsRefused() {
        // Permissions do not stop root, so the file would open and the test would fail for no
        // fault of the loader.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        const QString file = write("locked.jpg", jpegBytes(pattern(20, 20)));
        // Takes away all rights to the file. It can still be deleted with the folder, since that
        // depends on the rights of the folder.
        QFile::setPermissions(file, {});
        const LoadedPhoto photo = loadPhoto(file, FrameNeed);
        QVERIFY(photo.image.isNull());
        QVERIFY2(photo.error.contains("нет прав"), qPrintable(photo.error));
    }

    void exifOrientationTurnsThePhotoUpright() {
        // Orientation 6 asks for a quarter turn, so 40 x 20 stored pixels stand upright as 20 x
        // 40. Both sizes in the result must be the turned ones.
        const QString file = write("phone.jpg", withExifOrientation(jpegBytes(pattern(40, 20)), 6));
        const LoadedPhoto photo = loadPhoto(file, FrameNeed);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.image.size(), QSize(20, 40));
        QCOMPARE(photo.pictureSize, QSize(20, 40));
    }

    void aLargeJpegIsDecodedReducedByDctScaling() {
        const QString file = write("large.jpg", jpegBytes(pattern(4000, 3000), 60));
        const LoadedPhoto photo = loadPhoto(file, FrameNeed);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.pictureSize, QSize(4000, 3000));
        // Fitting 4000 into 1028 needs a factor of 0.257. The expected quarter gives 1000,
        // slightly under the need: a JPEG is not brought to the exact fit as the PNG below is.
        QCOMPARE(photo.image.size(), QSize(1000, 750)); // a quarter: what the frame needs
    }

    void aPhotoOf108MegapixelsOpens() {
        // A full decode would need 432 MB, over Qt's allocation limit.
        const QString file = write("108mp.jpg", jpegBytes(pattern(12000, 9000), 40));
        // Shows first that the plain way fails for this file, so the success below has to come
        // from a reduced decode.
        QVERIFY(QImage(file).isNull());
        const LoadedPhoto photo = loadPhoto(file, FrameNeed);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.pictureSize, QSize(12000, 9000));
        // An eighth each way: 12000 / 8 = 1500 and 9000 / 8 = 1125.
        QCOMPARE(photo.image.size(), QSize(1500, 1125));
    }

    void aLargePngIsScaledToTheNeed() {
        const QString file = dir.filePath("large.png");
        QVERIFY(pattern(3000, 2000).save(file));
        const LoadedPhoto photo = loadPhoto(file, FrameNeed);
        QCOMPARE(photo.pictureSize, QSize(3000, 2000));
        // Width sets the limit: 2000 * 1028 / 3000 = 685.3, and the fraction is dropped.
        QCOMPARE(photo.image.size(), QSize(1028, 685));
    }

    void jpegCompleteness_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("complete");
        const QByteArray jpeg = jpegBytes(pattern(64, 48));
        QTest::newRow("whole") << jpeg << true;
        // The last 40 bytes include the end marker, so the scan runs out of data.
        QTest::newRow("cut in the scan") << jpeg.left(jpeg.size() - 40) << false;
        QTest::newRow("cut in a header") << jpeg.left(30) << false;
        // Bytes behind the end marker do not count, whatever they hold; some phones append a short
        // film there.
        QTest::newRow("video after the picture")
            << jpeg + QByteArray(5000, '\xFF') + "ftypmp42" << true;
        // Data that is not a JPEG counts as complete: the function reports cut JPEGs and leaves
        // other content to other checks.
        QTest::newRow("no JPEG") << QByteArray("\x89PNG\r\n", 6) << true;
    }

    void jpegCompleteness() {
        QFETCH(QByteArray, data);
        QFETCH(bool, complete);
        QCOMPARE(jpegIsComplete(reinterpret_cast<const uchar*>(data.constData()), data.size()),
                 complete);
    }

    void aRegionIsReadAsTheUprightPictureShowsIt_data() {
        QTest::addColumn<int>("orientation");
        // EXIF defines eight orientations, the turns and their mirror images, and each gets its
        // own row.
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::newRow(qPrintable(QString("EXIF %1").arg(orientation))) << orientation;
    }

    void aRegionIsReadAsTheUprightPictureShowsIt() {
        QFETCH(int, orientation);
        // Blocks of flat colour, so that JPEG's loss stays far below the differences.
        QImage stored(160, 96, QImage::Format_RGB32);
        // Blocks are 16 x 16. Neighbours differ by 25 in red across and by 40 in green down, so a
        // pixel taken from the wrong block shows in at least one of the two.
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                stored.setPixelColor(x, y, QColor(x / 16 * 25, y / 16 * 40, 128));
        const QString path = dir.filePath(QString("turned%1.jpg").arg(orientation));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(withExifOrientation(jpegBytes(stored, 100), quint16(orientation)));
        // Closed by hand because the readers below open the path again and must find every byte on
        // disk.
        file.close();

        // The reference: Qt reads the whole picture and turns it, and the region is then cut from
        // the upright result.
        QImageReader whole(path);
        whole.setAutoTransform(true);
        const QImage upright = whole.read();
        // Orientations 5 to 8 make the upright picture 96 x 160 instead of 160 x 96. The region
        // ends at 88 and 56, so it fits both. It lies off the centre, so a wrong turn or mirror
        // reads other blocks.
        const QRect region(40, 24, 48, 32);
        const QImage part = loadPhotoRegion(path, region, region.size());
        QCOMPARE(part.size(), region.size());
        const QImage expected = upright.copy(region);
        // Points inside the region: (8, 8) here is (48, 32) in the upright picture.
        for (const QPoint at : {QPoint(8, 8), QPoint(40, 8), QPoint(8, 24), QPoint(40, 24)}) {
            const QColor a = part.pixelColor(at), b = expected.pixelColor(at);
            // The limit of 12 is under half of the smallest step between blocks, 25. Blue is the
            // same everywhere and would prove nothing.
            QVERIFY2(std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12,
                     qPrintable(QString("at %1,%2: %3 instead of %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(a.name(), b.name())));
        }
        // Asked smaller, it comes no larger than asked.
        const QImage half = loadPhotoRegion(path, region, region.size() / 2);
        // The extra pixel allows for rounding: 48 x 32 halved may come as up to 25 x 17.
        QVERIFY(half.width() <= region.width() / 2 + 1 && half.height() <= region.height() / 2 + 1);
    }

    // The size is taken and the file is open before the cut, so the scan has to notice for itself
    // that the second half is gone. Where a file is mapped into memory, touching a page beyond its
    // new end raises SIGBUS.
    void aFileCutWhileItIsScannedIsTruncatedNotACrash() {
        const QString path = write("shrinking.jpg", jpegBytes(pattern(400, 300)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 size = file.size();
        // Another program cuts the file after it was opened.
        QVERIFY(::truncate(QFile::encodeName(path).constData(), size / 2) == 0);
        QCOMPARE(scanJpeg(file).end, JpegLayout::End::Truncated);
    }

    // Opening a pipe for reading normally blocks until someone opens it for writing, and here
    // nobody does. A loader that simply opened the path would hang instead of failing. The region
    // reader is held to the same rule.
    void aNamedPipeIsRefusedWithoutWaitingForAWriter() {
        const QString path = dir.filePath("pipe.jpg");
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        const LoadedPhoto photo = loadPhoto(path, FrameNeed);
        QVERIFY(photo.image.isNull());
        QVERIFY2(photo.error.contains("канал или устройство"), qPrintable(photo.error));
        QVERIFY(loadPhotoRegion(path, {0, 0, 10, 10}, {10, 10}).isNull());
        // A device that never ends: reading it to the end would not finish either.
        const LoadedPhoto device = loadPhoto("/dev/zero", FrameNeed);
        QVERIFY2(device.error.contains("канал или устройство"), qPrintable(device.error));
    }

    void theReasonIsTheSystemsOwn_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed just before opening") << ENOENT << "файл не найден";
        QTest::newRow("no permission") << EACCES << "нет прав на чтение файла";
        QTest::newRow("a folder") << EISDIR << "это папка";
        // Stands for the codes without a text of their own.
        QTest::newRow("anything else") << EIO << "файл не удалось открыть";
    }

    void theReasonIsTheSystemsOwn() {
        QFETCH(int, error);
        QFETCH(QString, reason);
        // Only the beginning is compared, so the message may go on with details.
        QVERIFY2(openFailureReason(error).startsWith(reason), qPrintable(openFailureReason(error)));
    }

    void fillBytesInThePictureDataAreNoTruncation() {
        QByteArray jpeg = jpegBytes(pattern(200, 150));
        // The start-of-scan marker. Its header length comes next, high byte first, and counts its
        // own two bytes but not the marker.
        const qsizetype scan = jpeg.indexOf("\xFF\xDA");
        // The casts matter where char is signed: a byte of 0x80 or more would otherwise turn
        // negative. Bytes 00 0C give 12.
        const int header = (uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]);
        // scan + 2 + header is the first byte of packed picture data, so the run of 64 lands 20
        // bytes into it. The picture may be spoiled by this; the test only asks that the file is
        // not called cut off.
        jpeg.insert(scan + 2 + header + 20, QByteArray(64, '\xFF'));
        const LoadedPhoto photo = loadPhoto(write("filled.jpg", jpeg), FrameNeed);
        QVERIFY2(!photo.error.contains("обрезан"), qPrintable(photo.error));
    }

    void picturesOfEveryShapeAndDepthOpen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("shown");
        // Read in full, this picture and the next would each take 288,000,000 bytes: 72 million
        // pixels of 4 bytes, or 36 million of 8. The height comes from 8000 * 1028 / 9000 = 913.8,
        // with the fraction dropped.
        QTest::newRow("72 MP PNG, read reduced")
            << QSize(9000, 8000) << int(QImage::Format_RGB32) << QSize(1028, 913);
        QTest::newRow("36 MP PNG of 16 bits a channel")
            << QSize(6000, 6000) << int(QImage::Format_RGBA64) << QSize(1028, 1028);
        // The exact height would be 10 * 1028 / 20000 = 0.5, which drops to 0. A side must stay at
        // least 1, or there would be no picture to show. The upright strip tests the same for the
        // width.
        QTest::newRow("a strip 20000 x 10")
            << QSize(20000, 10) << int(QImage::Format_RGB32) << QSize(1028, 1);
        QTest::newRow("a strip 10 x 20000")
            << QSize(10, 20000) << int(QImage::Format_RGB32) << QSize(1, 1284);
    }

    void picturesOfEveryShapeAndDepthOpen() {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QFETCH(QSize, shown);
        const QString path = dir.filePath(
            QString("shape%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(format));
        {
            // The inner block frees the source picture before the load, so that two large pictures
            // are not in memory at once.
            QImage image(size, QImage::Format(format));
            image.fill(QColor(90, 140, 200));
            QVERIFY(image.save(path));
        }
        const LoadedPhoto photo = loadPhoto(path, FrameNeed);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.pictureSize, size);
        QCOMPARE(photo.image.size(), shown);
    }

    /** A picture in a phone or web format, made with the same libraries the program reads with. */
    QString encoded(const QString& name, const QImage& image, const QString& format,
                    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
        const QString path = dir.filePath(name);
        // These two formats are made by the heif-enc program, which gets the picture as a PNG. The
        // turn is applied only on the other path, through QImageWriter.
        if (format == "heic" || format == "avif") {
            const QString source = dir.filePath(name + ".png");
            image.save(source);
            QStringList args{"-q", "90", source, "-o", path};
            if (format == "avif")
                args.prepend("-A");
            // Anything but 0 stops the run, which covers a program that is not installed, since
            // execute then returns a negative number.
            if (QProcess::execute("heif-enc", args) != 0)
                qFatal("heif-enc (package libheif-examples) could not make %s", qPrintable(name));
            return path;
        }
        QImageWriter writer(path, format.toLatin1());
        writer.setQuality(95);
        // The turn is handed to the writer apart from the pixels, so that the reader has something
        // to undo.
        writer.setTransformation(turn);
        if (!writer.write(image))
            qFatal("cannot write %s: %s", qPrintable(name), qPrintable(writer.errorString()));
        return path;
    }

    void phoneAndWebPhotosOpen_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("turn");
        QTest::addColumn<QSize>("upright");
        const int none = QImageIOHandler::TransformationNone;
        QTest::newRow("HEIC") << "heic" << none << QSize(320, 240);
        QTest::newRow("AVIF") << "avif" << none << QSize(320, 240);
        QTest::newRow("WebP") << "webp" << none << QSize(320, 240);
        QTest::newRow("TIFF") << "tiff" << none << QSize(320, 240);
        // The stored 320 x 240 pixels must arrive as 240 x 320.
        QTest::newRow("TIFF turned a quarter")
            << "tiff" << int(QImageIOHandler::TransformationRotate90) << QSize(240, 320);
    }

    void phoneAndWebPhotosOpen() {
        QFETCH(QString, format);
        QFETCH(int, turn);
        QFETCH(QSize, upright);
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(40, 160, 90));
        // A red block at the stored top left shows where the picture's corner went.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                image.setPixelColor(x, y, QColor(220, 30, 30));
        const QString path =
            encoded("photo." + format, image, format, QImageIOHandler::Transformations(turn));
        const LoadedPhoto photo = loadPhoto(path, FrameNeed);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.pictureSize, upright);
        // A quarter turn clockwise takes the stored top left corner to the top right, so the red
        // block then covers x from 180 to 239, and 230 lies inside it. The fixed coordinates count
        // on a picture this small arriving unreduced.
        const QColor corner = photo.image.pixelColor(upright.width() == 240 ? 230 : 10, 10);
        // The limits leave room for lossy formats: the block was painted with red 220 and green
        // 30, the ground with red 40 and green 160.
        QVERIFY2(corner.red() > 170 && corner.green() < 90, qPrintable(corner.name()));
        const QColor middle =
            photo.image.pixelColor(photo.image.width() / 2, photo.image.height() / 2);
        QVERIFY2(middle.green() > 120 && middle.red() < 90, qPrintable(middle.name()));
        // A part for a zoomed view reads the same way.
        const QImage part = loadPhotoRegion(path, QRect(QPoint(0, 0), upright / 2), upright / 4);
        QVERIFY(!part.isNull());
        QVERIFY(part.width() <= upright.width() / 4 + 1);
    }

    void aLargeHeicIsReducedToTheNeed() {
        const QString path = encoded("large.heic", pattern(2400, 1800), "heic");
        const LoadedPhoto photo = loadPhoto(path, FrameNeed);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.pictureSize, QSize(2400, 1800));
        // 1800 * 1028 / 2400 is exactly 771. Unlike the large JPEG, this one must meet the needed
        // width exactly.
        QCOMPARE(photo.image.size(), QSize(1028, 771));
    }

    void aDamagedHeicSaysSo() {
        const QString good = encoded("good.heic", pattern(200, 150), "heic");
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Half of a real file keeps its beginning, so it is still recognised as HEIC. The reason
        // must be damage, not an unknown format.
        const LoadedPhoto photo =
            loadPhoto(write("cut.heic", bytes.left(bytes.size() / 2)), FrameNeed);
        QVERIFY(photo.image.isNull());
        QVERIFY2(photo.error.contains("повреждён"), qPrintable(photo.error));
    }
};

// No windows are opened here, so a QCoreApplication is enough; QImage works without a display.
QTEST_GUILESS_MAIN(PhotoLoaderTest)
#include "PhotoLoaderTest.moc"
