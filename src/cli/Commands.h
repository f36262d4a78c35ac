#pragma once

#include <QIODevice>
#include <QStringList>

namespace kalvora::cli {

/** The commands, each run on the arguments after its name; what it reads comes from `in`, what
 *  it prints goes to `out`, one line per fault to `err`. The exit code. */
using CommandRun = int (*)(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);

int measure(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);
int sample(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);
int exportSession(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);
int batch(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);
int place(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);
int check(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);
int study(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err);

} // namespace kalvora::cli
