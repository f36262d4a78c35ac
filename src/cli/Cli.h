#pragma once

#include <QIODevice>
#include <QStringList>

#include <functional>

namespace kalvora {
struct Session;
}

namespace kalvora::cli {

/** Draws a session's PDF report into a file; returns why not, or an empty text. Set by programs
 *  that can draw (the report needs fonts and pictures); none by default. */
using PdfWriter = std::function<QString(const Session& session, const QString& fileName)>;
extern PdfWriter pdfWriter;

enum ExitCode : int { Success = 0, BadInput = 2, NoRanking = 3, SomeFailed = 4 };

/** The most input the evaluator reads; a landmark document is under 10 KB. */
inline constexpr qsizetype MaxInputBytes = 1024 * 1024;

/** A user's text quoted for one line of a message: in single quotes, with line breaks and other
 *  control characters escaped. */
QString quoted(const QString& text);

/** Runs the command-line evaluator on the arguments after the program name. Reads standard
 *  input from `in` where the input comes from there, writes the JSON result to `out` and one
 *  line per fault to `err`. */
int run(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err);

} // namespace kalvora::cli
