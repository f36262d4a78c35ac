/*
 * Moves bytes between the commands and the outside: it reads an input to its end under a size
 * limit, and writes messages and results. `readInput` picks the source, and its three ways of
 * reading end in `readBounded`, so the limit holds for standard input, streams and files alike.
 * Read faults come back as text through `error` for the caller to print; a failed `writeAll` is
 * reported with `outputLost`, which also gives the exit code.
 */
#include "Io.h"

#include "Cli.h"
#include "session/SafeFile.h"
#include "session/Session.h"

#include <QFile>
#include <QFileDevice>

#include <QRegularExpression>

#include <span>

#include <sys/stat.h>

namespace kalvora::cli {

void writeLine(QIODevice& device, const QString& line) {
    // The newline is added after the escaping, or it would be escaped itself.
    device.write((escapedControls(line) + '\n').toUtf8());
}

bool writeAll(QIODevice& device, const QByteArray& data) {
    if (!device.isWritable() || device.write(data) != data.size())
        return false;
    // A device that is no file, such as a memory buffer, is not flushed here: that it took all the
    // bytes is enough.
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
        // Tested after each chunk, so at most one chunk of 64 KiB is held beyond the limit; input
        // of exactly the limit passes.
        if (data.size() > MaxInputBytes) {
            error = QString("%1: input larger than 4 MiB; a landmark document is under 10 KB")
                        .arg(source);
            return std::nullopt;
        }
    }
    return data;
}

bool isStream(const QString& file) {
    struct stat st {};
    // stat follows links, so the type tested is that of the target. A name that cannot be looked
    // up is no stream, and `readInput` goes on to its file check.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    if (S_ISFIFO(st.st_mode))
        return true;
    // A descriptor's own name reads what the descriptor reads: a pipe, a terminal, a file.
    static const QRegularExpression descriptor("^/(dev/(stdin|fd/[0-9]+)|proc/self/fd/[0-9]+)$");
    return descriptor.match(file).hasMatch() && !S_ISDIR(st.st_mode) && !S_ISSOCK(st.st_mode);
}

std::optional<QByteArray> readInput(const QString& file, QIODevice& in, QString& error) {
    if (file == "-")
        return readBounded(in, "standard input", error);
    // Read as standard input is, to its end; a pipe with no writer yet waits for one, as cat
    // does.
    if (isStream(file)) {
        QFile stream(file);
        if (!stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            error = QString("cannot read %1: %2").arg(quoted(file), stream.errorString());
            return std::nullopt;
        }
        return readBounded(stream, quoted(file), error);
    }
    // Checked before it is opened: anything else but a regular file is refused.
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
    // Qt's general text tells the user nothing, so "write failed" takes its place.
    writeLine(err, QString("cannot write the output: %1")
                       .arg(reason.isEmpty() || reason == "Unknown error" ? QString("write failed")
                                                                          : reason));
    return BadInput;
}

} // namespace kalvora::cli
