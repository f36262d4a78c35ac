/*
 * Picks what one command line asks for and returns its exit code. Help and version requests are
 * answered first, then the named command gets the remaining arguments, and anything else is an
 * error that lists the commands.
 */
#include "Cli.h"

#include "Help.h"
#include "Io.h"

namespace kalvora::cli {

ReportWriter pdfWriter;

int run(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err) {
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    const auto print = [&out, &err](const QString& text) {
        return writeAll(out, text.toUtf8()) ? Success : outputLost(err, out);
    };
    if (command == "--help" || command == "-h" || command == "help") {
        // Only the word help followed by a known command prints that command's help; --help, -h or
        // an unknown name gives the full usage.
        if (const auto help = commandHelp(rest.value(0)); help && command == "help")
            return print(*help);
        return print(fullUsage());
    }
    if (command == "--version")
        return print(versionText());
    // Tested before the command runs, so a help option anywhere among its arguments prevents any
    // work.
    if (const auto help = commandHelp(command);
        help && (rest.contains("--help") || rest.contains("-h")))
        return print(*help);
    if (const auto runCommand = commandRunner(command))
        return (*runCommand)(rest, in, out, err);
    if (command.isEmpty())
        writeLine(err, QString("usage: kalvora-cli COMMAND [ARGUMENTS...]; the commands are %1 "
                               "(kalvora-cli --help)")
                           .arg(commandList()));
    else
        writeLine(err, QString("unknown command %1; the commands are %2 (kalvora-cli --help)")
                           .arg(quoted(command), commandList()));
    return BadInput;
}

} // namespace kalvora::cli
