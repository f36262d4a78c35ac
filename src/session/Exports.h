#pragma once

#include "Result.h"
#include "Session.h"
#include "genotype/Certainty.h"
#include "genotype/Evaluation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kalvora {

/** Which of the later column groups a measurements table has. A new table has all of them;
 *  a table begun by an earlier version keeps the columns it was begun with, and rows added to it
 *  are written in its columns. */
struct TableColumns {
    bool certainty = true;   ///< winner_certainty and uncertain_grades, before error
    bool millimetres = true; ///< every length's and area's mm twin and the scales, after the
                             ///< measurements
    friend bool operator==(const TableColumns&, const TableColumns&) = default;
};

/** Every set of columns a table written by this program or an earlier one has, newest first. */
std::vector<TableColumns> tableLayouts();

/** The header of a measurements table (RFC 4180, UTF-8, '.' decimals): who, from where, every
 *  measurement column, how sure the result is, and why a row has no values. */
QByteArray measurementsCsvHeader(TableColumns columns = {});

/** One row: the subject, the source it came from, the measurements, their millimetres (empty
 *  cells for a view without a scale: a study's table holds subjects with and without one) and
 *  how sure they are (empty cells without a certainty); or the error instead. */
QByteArray measurementsCsvRow(const Subject& subject, const QString& source,
                              const Evaluation* evaluation, const Certainty* certainty = nullptr,
                              const QString& error = {}, TableColumns columns = {},
                              const Scales& scales = {});

/** A session's row: its measurements as they stand now, and how sure they are. */
QByteArray sessionMeasurementsRow(const Session& session, const QString& source,
                                  TableColumns columns);

/** Starts the copy of the measurements table `table` (the file `fileName` leads to) that rows
 *  are added to, in `out` (see startAppending): the columns the table has, or why it is
 *  refused. Without `out`, only its header is read. */
std::variant<TableColumns, SessionError>
startMeasurementsTable(const QString& table, AtomicFile* out, const QString& fileName);

/** Rows added to a measurements table that others may be adding to at the same moment (other
 *  windows, exports, batches): the rows are collected beside the table, then, under the table's
 *  lock, the table is read as it is then, the rows are added and it is replaced whole. Every
 *  row any writer added is in the table afterwards; a writer that cannot get the lock in time
 *  adds nothing and says so. */
class TableAppend {
public:
    explicit TableAppend(QString fileName);
    ~TableAppend();

    /** Checks the table (where it may be written, which columns it has) and starts collecting
     *  rows in its columns. */
    std::optional<SessionError> open();
    TableColumns columns() const { return tableColumns; }
    void write(const QByteArray& row) { rows->write(row); }
    bool good() const { return rows->good(); }
    /** Adds the rows to the table, waiting up to `waitMilliseconds` for other writers. */
    std::optional<SessionError> commit(int waitMilliseconds = LockWaitMilliseconds);

    static constexpr int LockWaitMilliseconds = 10'000;

private:
    QString table;
    QString resolved;
    TableColumns tableColumns;
    std::unique_ptr<AtomicFile> rows;
};

/** Adds rows to a measurements table, whole or not at all: a new file gets the header first;
 *  an existing one must have a header of this program's, and gets the rows `rows` makes for its
 *  columns at its end (a study collects many subjects in one file). Created readable by its
 *  owner only. The error, if any, in both languages. */
std::optional<SessionError>
appendMeasurementsCsv(const QString& fileName, const std::function<QByteArray(TableColumns)>& rows);

/** Every landmark of both views, one a line: view, id, description, units, photo pixels, state. */
QByteArray landmarksCsv(const Session& session);

/** A view in the TPS morphometrics format: its landmarks in photo pixels with y from the bottom,
 *  the photo's file name and the subject's id. Landmarks off the photo are written -1 -1. */
QByteArray tpsText(const ViewRecord& view, const QString& subjectId);

/** A CSV field, quoted where it must be; a text a spreadsheet would run as a formula (its first
 *  character =, +, -, @, a tab or a carriage return) gets a ' before it, inside quotes. */
QByteArray csvField(const QString& text);

/** Refuses an export onto the work it is made from: the session's own file or one of its
 *  photos (also through another name for the same file). */
std::optional<SessionError> refuseOverwritingWork(const QString& target, const QString& sessionFile,
                                                  const Session& session);

/** What a session is exported as. */
enum class ExportFormat {
    Measurements, ///< a row added to a measurements table
    Landmarks,    ///< every landmark of both views, as CSV
    Tps,          ///< the two views as TPS files
    Pdf,          ///< the one-page report
};

/** Draws a session's report into a PDF file; the programs that can draw give one. */
using ReportWriter =
    std::function<std::optional<SessionError>(const Session& session, const QString& fileName)>;

/** The files an export writes: `target`, or for TPS the pair NAME_front.tps and NAME_side.tps,
 *  `target` being NAME with its folder. */
QStringList exportFiles(ExportFormat format, const QString& target);

/** Exports a session (the file it was read from, if any, names the measurements row's source):
 *  all its files or none, never over the session itself or its photos. The window and the
 *  command line both export through here. */
std::optional<SessionError> exportSession(const Session& session, const QString& sessionFile,
                                          ExportFormat format, const QString& target,
                                          const ReportWriter& report = {});

/** The refusal of a table whose header is not the measurements header. */
SessionError otherTable(const QString& fileName);

} // namespace kalvora
