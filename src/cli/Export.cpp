// kalvora-cli export.

#include "Cli.h"
#include "Commands.h"
#include "Io.h"
#include "Readers.h"

#include "session/Exports.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace kalvora::cli {

// Does one export per run: picks the format by its option name, reads the session, then hands both
// on to be written. Standard input and output stay unused, so whatever it has to say goes to
// `err`.
int exportSession(const QStringList& args, QIODevice&, QIODevice&, QIODevice& err) {
    if (args.size() != 3) {
        writeLine(err, "export needs a session and one of --csv FILE, --landmarks-csv FILE, "
                       "--tps DIR, --pdf FILE");
        return BadInput;
    }
    const QString& file = args[0];
    const QString& what = args[1];
    const QString& target = args[2];
    const std::pair<const char*, ExportFormat> formats[] = {
        {"--csv", ExportFormat::Measurements},
        {"--landmarks-csv", ExportFormat::Landmarks},
        {"--tps", ExportFormat::Tps},
        {"--pdf", ExportFormat::Pdf}};
    const auto format = std::find_if(std::begin(formats), std::end(formats),
                                     [&what](const auto& f) { return what == f.first; });
    if (format == std::end(formats)) {
        writeLine(err, QString("unknown export %1").arg(quoted(what)));
        return BadInput;
    }
    // TPS alone takes a folder, and this is checked before the session is read. For a session
    // `a/face.kalvora` and `--tps out`, the path handed on below is `out/face`; completeBaseName
    // drops the last suffix alone, so `face.v2.kalvora` gives `face.v2`.
    if (format->second == ExportFormat::Tps && !QFileInfo(target).isDir()) {
        writeLine(err, QString("%1 is no folder").arg(quoted(target)));
        return BadInput;
    }
    const std::optional<Session> session = readSessionArgument(file, err);
    if (!session)
        return BadInput;
    // TPS files go into the folder, named after the session.
    const QString where = format->second == ExportFormat::Tps
                              ? QDir(target).filePath(QFileInfo(file).completeBaseName())
                              : target;
    // The qualified name picks the function of the outer namespace, not this command of the same
    // name. It returns a failure, or none on success.
    if (const auto failure =
            kalvora::exportSession(*session, file, format->second, where, pdfWriter)) {
        writeLine(err, failure->english);
        return BadInput;
    }
    return Success;
}

} // namespace kalvora::cli
