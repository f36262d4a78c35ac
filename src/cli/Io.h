#pragma once

#include "landmarks/Point.h"
#include "session/FileError.h"

#include <QByteArray>
#include <QIODevice>
#include <QJsonArray>
#include <QString>

#include <optional>

namespace kalvora::cli {

/** A fault in the input, told as one line of text. */
struct InputError {
    QString message;
};

/** One line of a message. Whatever of the user's it holds is quoted where it is put in; what
 *  might still slip through (a reason from a library) has its control characters escaped here,
 *  so that a message is always one line and never moves the terminal's cursor. */
void writeLine(QIODevice& device, const QString& line);

/** Whether everything was written and has left the program (a full disk or a closed output
 *  shows only when the buffer is flushed). */
bool writeAll(QIODevice& device, const QByteArray& data);

/** Says that the output could not be written; the exit code for it. */
int outputLost(QIODevice& err, const QIODevice& out);

/** Points as JSON pairs, each coordinate at its shortest decimal text. */
QJsonArray pointsToJson(const TPointF* points, std::size_t count);
template <typename Points> QJsonArray pointsToJson(const Points& points) {
    return pointsToJson(points.data(), points.size());
}

/** Reads at most MaxInputBytes, refusing more as it arrives rather than after. */
std::optional<QByteArray> readBounded(QIODevice& device, const QString& source, QString& error);

/** Whether a named input is a stream read as standard input is: a named pipe, or /dev/stdin,
 *  /dev/fd/N (/proc/self/fd/N) whatever they lead to. Other devices, folders and sockets are
 *  not. */
bool isStream(const QString& file);

/** Reads an input file, a stream (see isStream), or standard input for "-". */
std::optional<QByteArray> readInput(const QString& file, QIODevice& in, QString& error);

} // namespace kalvora::cli
