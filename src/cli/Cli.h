#pragma once

#include "session/Exports.h"
#include "session/Session.h"

#include <QIODevice>
#include <QStringList>

#include <functional>
#include <optional>

namespace kalvora::cli {

/** Draws a session's PDF report into a file; set by programs that can draw (the report needs
 *  fonts and pictures); none by default. */
extern ReportWriter pdfWriter;

enum ExitCode : int { Success = 0, BadInput = 2, NoRanking = 3, SomeFailed = 4 };

/** The most input the evaluator reads from one source: a landmark document is under 10 KB, and
 *  a session is never larger than this. */
inline constexpr qsizetype MaxInputBytes = MaxSessionBytes;

using kalvora::quoted;

/** Runs the command-line evaluator on the arguments after the program name. Reads standard
 *  input from `in` where the input comes from there, writes the JSON result to `out` and one
 *  line per fault to `err`. */
int run(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err);

} // namespace kalvora::cli
