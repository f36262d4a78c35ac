#pragma once

#include <QIODevice>
#include <QStringList>

namespace kalvora::cli {

enum ExitCode : int { Success = 0, BadInput = 2, NoRanking = 3 };

/** Runs the command-line evaluator on the arguments after the program name. Reads standard
 *  input from `in` where the input comes from there, writes the JSON result to `out` and one
 *  line per fault to `err`. */
int run(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err);

} // namespace kalvora::cli
