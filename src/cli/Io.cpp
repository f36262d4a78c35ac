#include "Io.h"

#include "Cli.h"
#include "session/SafeFile.h"
#include "session/Session.h"

#include <QFile>
#include <QFileDevice>

#include <span>

namespace kalvora::cli {

void writeLine(QIODevice& device, const QString& line) {
    device.write((escapedControls(line) + '\n').toUtf8());
}

bool writeAll(QIODevice& device, const QByteArray& data) {
    if (!device.isWritable() || device.write(data) != data.size())
        return false;
    if (auto* file = qobject_cast<QFileDevice*>(&device))
        return file->flush() && file->error() == QFileDevice::NoError;
    return true;
}

QJsonArray pointsToJson(const TPointF* points, std::size_t count) {
    QJsonArray array;
    for (const TPointF& p : std::span(points, count))
        array.append(QJsonArray{shortestDouble(p.X), shortestDouble(p.Y)});
    return array;
}

std::optional<QByteArray> readBounded(QIODevice& device, const QString& source, QString& error) {
    QByteArray data;
    while (true) {
        const QByteArray chunk = device.read(64 * 1024); // blocks until data or the end
        if (chunk.isEmpty())
            break;
        data += chunk;
        if (data.size() > MaxInputBytes) {
            error = QString("%1: input larger than 4 MiB; a landmark document is under 10 KB")
                        .arg(source);
            return std::nullopt;
        }
    }
    return data;
}

std::optional<QByteArray> readInput(const QString& file, QIODevice& in, QString& error) {
    if (file == "-")
        return readBounded(in, "standard input", error);
    // Checked before it is opened: opening a named pipe would wait for a writer.
    if (const auto notAFile = checkRegularFile(file)) {
        error = QString("cannot read %1: %2").arg(quoted(file), notAFile->english);
        return std::nullopt;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QString("cannot read %1: %2").arg(quoted(file), f.errorString());
        return std::nullopt;
    }
    return readBounded(f, quoted(file), error);
}

int outputLost(QIODevice& err, const QIODevice& out) {
    const QString reason = out.errorString();
    writeLine(err, QString("cannot write the output: %1")
                       .arg(reason.isEmpty() || reason == "Unknown error" ? QString("write failed")
                                                                          : reason));
    return BadInput;
}

} // namespace kalvora::cli
