// kalvora-cli batch.

#include "Cli.h"
#include "Commands.h"
#include "Io.h"
#include "Readers.h"

#include "genotype/Evaluation.h"
#include "session/Exports.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace kalvora::cli {

namespace {

/** Where a batch writes its table: standard output, or a CSV file that new rows are added to.
 *  The rows are collected beside the file and added to it, under its lock, only when the whole
 *  batch has been written: other writers' rows stay, and a kill leaves the table as it was. */
class BatchTable {
public:
    explicit BatchTable(QIODevice& out) : device(&out) {}

    /** Starts a table file: a new one gets the header, an existing one must have one of this
     *  program's, and gets its rows in its own columns. */
    std::optional<SessionError> openFile(const QString& fileName) {
        file = std::make_unique<TableAppend>(fileName);
        return file->open();
    }
    TableColumns columns() const { return file ? file->columns() : TableColumns{}; }
    bool writeHeader() { return device->write(measurementsCsvHeader()) >= 0; }
    bool write(const QByteArray& row) {
        if (file) {
            file->write(row);
            return file->good();
        }
        return device->write(row) == row.size();
    }
    /** Tells why the table could not be written, and fails. */
    int lost(QIODevice& err) {
        if (!file)
            return outputLost(err, *device);
        const auto failure = file->commit();
        writeLine(err, failure ? failure->english + "; the table is as it was"
                               : QString("cannot write the table"));
        return BadInput;
    }
    /** Adds the rows to the table, or flushes standard output; false when that failed. */
    bool finish(QIODevice& err) {
        if (file) {
            if (const auto failure = file->commit()) {
                writeLine(err, failure->english + "; the table is as it was");
                return false;
            }
            return true;
        }
        if (!writeAll(*device, {})) {
            outputLost(err, *device);
            return false;
        }
        return true;
    }

private:
    QIODevice* device;
    std::unique_ptr<TableAppend> file;
};

/** One input as read: its name in the table, and its text or why it could not be read. */
struct BatchInput {
    QString source;
    QString sessionFile;
    QByteArray data;
    QString readError;
};

/** One input measured: its row, what of it was left out, and how it failed. */
struct BatchRow {
    QByteArray row;
    QStringList leftOut;
    bool failed = false;
    bool unranked = false;
};

BatchRow measureInput(const BatchInput& input, const TableColumns& columns) {
    BatchRow r;
    const auto face = input.readError.isEmpty()
                          ? readFace(input.data, quoted(input.source), input.sessionFile)
                          : std::variant<Face, QString>(input.readError);
    if (const auto* error = std::get_if<QString>(&face)) {
        r.failed = true;
        r.row = measurementsCsvRow({}, input.source, nullptr, nullptr, *error, columns);
        return r;
    }
    const Face& f = std::get<Face>(face);
    r.leftOut = f.leftOut;
    const Evaluation e = evaluateMeasurements(f.front, f.side);
    r.failed = r.unranked = !e.ranking;
    // How sure, where the input says how uncertain its landmarks are (a session does).
    const std::optional<Certainty> sure =
        f.sigmas ? std::optional(certainty(f.front, f.side, f.sigmas->first, f.sigmas->second))
                 : std::nullopt;
    r.row = measurementsCsvRow(f.subject, input.source, &e, sure ? &*sure : nullptr, {}, columns,
                               f.scales);
    return r;
}

/** Inputs are measured in groups of at most this many, or this many bytes of input, on every
 *  core, and written in their order: two groups at most are held, however many inputs there
 *  are. */
constexpr std::size_t GroupInputs = 1024;
constexpr qint64 GroupBytes = 16 << 20;

/** Measures groups of inputs on every core, one group at a time, while the caller reads the
 *  next group and writes the rows of the one before. Its threads live as long as it does. */
class GroupMeasuring {
public:
    explicit GroupMeasuring(TableColumns tableColumns) : columns(std::move(tableColumns)) {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        pool.setExpiryTimeout(-1);
    }
    ~GroupMeasuring() { pool.waitForDone(); }

    bool isBusy() const { return busy; }
    /** Starts measuring a group; its rows come from take(). */
    void start(std::vector<BatchInput> inputs) {
        group = std::move(inputs);
        rows.assign(group.size(), {});
        next = 0;
        busy = true;
        const auto tasks =
            int(std::min<std::size_t>(std::size_t(pool.maxThreadCount()), group.size() / 8 + 1));
        for (int t = 0; t < tasks; ++t)
            pool.start([this] {
                for (std::size_t i = next++; i < group.size(); i = next++)
                    rows[i] = measureInput(group[i], columns);
            });
    }
    /** The rows of the group started last, in its inputs' order, once all are measured. */
    std::vector<BatchRow> take() {
        pool.waitForDone();
        busy = false;
        return std::exchange(rows, {});
    }

private:
    const TableColumns columns;
    QThreadPool pool;
    std::vector<BatchInput> group;
    std::vector<BatchRow> rows;
    std::atomic<std::size_t> next = 0;
    bool busy = false;
};

} // namespace

int batch(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err) {
    QStringList files; // and the names the table gives them
    QStringList sources;
    QStringList named; // given by name (not found in a folder): a pipe among them is read
    QStringList emptyFolders;
    QString csv;
    QString jsonl;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--csv" || a == "--jsonl") {
            if (i + 1 >= args.size()) {
                writeLine(err, QString("%1 needs a file name").arg(a));
                return BadInput;
            }
            (a == "--csv" ? csv : jsonl) = args[++i];
        } else if (a.startsWith("-")) {
            writeLine(err, QString("unknown option %1").arg(quoted(a)));
            return BadInput;
        } else if (QFileInfo(a).isDir()) {
            // Every entry with a fitting name, whatever it is: what cannot be read (a pipe, a
            // link to nowhere, a loop of links) gets a row that says why, never silence.
            const QDir folder(a);
            const QStringList names = folder.entryList(
                {"*.kalvora", "*.json"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                QDir::Name);
            for (const QString& name : names) {
                files << folder.filePath(name);
                sources << name;
            }
            if (names.isEmpty())
                emptyFolders << a;
        } else {
            files << a;
            sources << a;
            named << a;
        }
    }
    if (!jsonl.isEmpty() && !files.isEmpty()) {
        writeLine(err, "give either files and folders or --jsonl, not both");
        return BadInput;
    }
    if (jsonl.isEmpty() && files.isEmpty()) {
        writeLine(err, emptyFolders.isEmpty()
                           ? QString("batch needs files, a folder or --jsonl FILE")
                           : QString("%1 holds no .kalvora or .json files")
                                 .arg(quoted(emptyFolders.join(", "))));
        return BadInput;
    }
    // JSON Lines come from a file or a pipe (standard input as "-"); a device such as /dev/zero
    // or a folder is refused before it is read.
    QFile linesFile(jsonl);
    QIODevice* lines = jsonl == "-" ? &in : &linesFile;
    if (!jsonl.isEmpty() && jsonl != "-") {
        struct stat st {};
        const bool stream = ::stat(QFile::encodeName(jsonl).constData(), &st) == 0 &&
                            (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
        if (!stream) {
            const auto notAFile = checkRegularFile(jsonl);
            writeLine(err, QString("cannot read %1: %2")
                               .arg(quoted(jsonl), notAFile ? notAFile->english
                                                            : QString("not a file or a pipe")));
            return BadInput;
        }
        if (!linesFile.open(QIODevice::ReadOnly)) {
            writeLine(err,
                      QString("cannot read %1: %2").arg(quoted(jsonl), linesFile.errorString()));
            return BadInput;
        }
    }

    BatchTable table(out);
    if (!csv.isEmpty()) {
        if (const auto error = table.openFile(csv)) {
            writeLine(err, error->english);
            return BadInput;
        }
    } else if (!table.writeHeader()) {
        return outputLost(err, out);
    }

    // Progress only for a person watching a terminal.
    const auto* errFile = qobject_cast<QFileDevice*>(&err);
    const bool progress = errFile && errFile->handle() >= 0 && ::isatty(errFile->handle());
    const QString jsonlName =
        jsonl == "-" ? QString("standard input") : QFileInfo(jsonl).fileName();
    QByteArray lineBuffer(MaxInputBytes + 2, Qt::Uninitialized);
    std::size_t done = 0, failed = 0, unranked = 0, filesRead = 0;
    int lineNumber = 0;
    // The next input, or none at the end.
    const auto readInput = [&]() -> std::optional<BatchInput> {
        BatchInput input;
        if (!jsonl.isEmpty()) {
            while (true) {
                // Read until the end, not while data happens to wait: a pipe has none buffered
                // before its first line arrives.
                const qint64 length = lines->readLine(lineBuffer.data(), lineBuffer.size());
                if (length <= 0)
                    return std::nullopt;
                ++lineNumber;
                input.source = QString("%1:%2").arg(jsonlName).arg(lineNumber);
                const bool cut = length == lineBuffer.size() - 1 && lineBuffer[length - 1] != '\n';
                input.data = QByteArray(lineBuffer.constData(), length).trimmed();
                if (cut) {
                    // The rest of an overlong line, in pieces, to find where the next one begins.
                    qint64 piece = length;
                    while (piece == lineBuffer.size() - 1 && lineBuffer[piece - 1] != '\n')
                        piece = lines->readLine(lineBuffer.data(), lineBuffer.size());
                    input.data.clear();
                    input.readError = QString("%1: input larger than 4 MiB; a landmark document "
                                              "is under 10 KB")
                                          .arg(input.source);
                    return input;
                }
                if (!input.data.isEmpty())
                    return input;
            }
        }
        if (filesRead == std::size_t(files.size()))
            return std::nullopt;
        input.source = sources[qsizetype(filesRead)];
        input.sessionFile = files[qsizetype(filesRead)];
        ++filesRead;
        QFile file(input.sessionFile);
        if (named.contains(input.sessionFile) && isStream(input.sessionFile)) {
            QFile none;
            if (const auto read = cli::readInput(input.sessionFile, none, input.readError))
                input.data = *read;
        } else if (const auto notAFile = checkRegularFile(input.sessionFile))
            input.readError =
                QString("%1: cannot read: %2").arg(quoted(input.source), notAFile->english);
        else if (!file.open(QIODevice::ReadOnly))
            input.readError =
                QString("%1: cannot read: %2").arg(quoted(input.source), file.errorString());
        else if (const auto read = readBounded(file, quoted(input.source), input.readError))
            input.data = *read;
        return input;
    };
    // Each group is measured while the next is read and the one before is written.
    GroupMeasuring measuring(table.columns());
    for (bool more = true; more || measuring.isBusy();) {
        std::vector<BatchInput> group;
        qint64 bytes = 0;
        while (more && group.size() < GroupInputs && bytes < GroupBytes) {
            std::optional<BatchInput> input = readInput();
            if (!input) {
                more = false;
                break;
            }
            bytes += input->data.size();
            group.push_back(std::move(*input));
        }
        const std::vector<BatchRow> measured =
            measuring.isBusy() ? measuring.take() : std::vector<BatchRow>{};
        if (!group.empty())
            measuring.start(std::move(group));
        for (const BatchRow& r : measured) {
            tellLeftOut(err, r.leftOut);
            failed += r.failed;
            unranked += r.unranked;
            if (!table.write(r.row))
                return table.lost(err);
            ++done;
        }
        if (progress && !measured.empty()) {
            err.write(QString("\r%1 done").arg(done).toUtf8());
            qobject_cast<QFileDevice*>(&err)->flush();
        }
    }
    if (progress)
        err.write(QString("\r%1 done, %2 failed\n").arg(done).arg(failed).toUtf8());
    if (done == 0) {
        writeLine(err, QString("%1 holds no landmark document or session")
                           .arg(jsonl == "-" ? QString("standard input") : quoted(jsonl)));
        return BadInput;
    }
    if (!table.finish(err))
        return BadInput;
    // The same fault as measure tells it: faces read but with no ranking are not bad input.
    if (failed == done)
        return unranked == done ? NoRanking : BadInput;
    return failed > 0 ? SomeFailed : Success;
}

} // namespace kalvora::cli
