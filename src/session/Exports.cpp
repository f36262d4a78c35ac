/*
 * Writes a session out as a row of a measurements table, a landmark CSV, a pair of TPS files or a
 * PDF report. exportSession first checks each file it would write against the session's own files,
 * then hands over to the writer for the format. Measurement rows pass through TableAppend: open
 * settles which columns the table has, write collects rows made for those columns, and commit
 * takes the lock, reads the table again and puts the rows after it. Header and row builders share
 * one column order, so a change to either must be made in both.
 */
#include "Exports.h"

#include "FileLock.h"
#include "Result.h"
#include "genotype/Columns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace kalvora {

namespace {

constexpr const char* Line = "\r\n"; // RFC 4180

QByteArray number(double value) {
    return QByteArray::fromStdString(numberText(value));
}

template <std::size_t N>
void addLandmarkLines(QByteArray& csv, const char* view, const ViewRecord& record,
                      const std::array<LandmarkInfo, N>& table, bool front) {
    // The loop stops at the shorter of the table and the record, so neither is indexed past its
    // end. Ids count from 1 while the index counts from 0: index 7 asks for landmark 8.
    for (std::size_t i = 0; i < N && i < record.landmarks.size(); ++i) {
        const LandmarkRecord& l = record.landmarks[i];
        // Eight fields, in the order of the header in landmarksCsv. A landmark without pixels
        // gives two empty fields, not fewer, so the status stays in its column.
        const QList<QByteArray> fields{
            view,
            landmarkId(front, int(i) + 1).toLatin1(),
            csvField(QString::fromUtf8(table[i].description.data(),
                                       qsizetype(table[i].description.size()))),
            number(shortestDouble(l.units.X)),
            number(shortestDouble(l.units.Y)),
            l.pixels ? number(l.pixels->x()) : QByteArray(),
            l.pixels ? number(l.pixels->y()) : QByteArray(),
            markerStateId(l.state),
        };
        csv += fields.join(',') + Line;
    }
}

/** A value for one line of a TPS file: line breaks and other control characters become
 *  spaces, so that no value can end its line and start a record of its own. */
QByteArray tpsValue(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = ' ';
    return line.toUtf8();
}

} // namespace

QByteArray csvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // A cell a spreadsheet would take for a formula (=HYPERLINK(…), +, -, @, or a tab or a
    // carriage return before one) is kept as text: a ' before it, inside the quotes.
    const bool formula = !bytes.isEmpty() && QByteArray("=+-@\t\r").contains(bytes.front());
    // The apostrophe goes in before the quoting below: =1+2 becomes '=1+2 and leaves as "'=1+2". A
    // text such as -5 is treated the same way, since only the first character is looked at.
    if (formula)
        bytes.prepend('\'');
    if (formula || bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would
        // be doubled too: a"b becomes "a""b".
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

// The position in this list matters: startMeasurementsTable makes one header per entry in this
// order and uses the index it gets back to pick the layout. Millimetres without certainty is not
// among the layouts.
std::vector<TableColumns> tableLayouts() {
    return {{true, true}, {true, false}, {false, false}};
}

// The order here is the order in which measurementsCsvRow writes its cells: three for the subject
// and source, the measurements, the optional millimetres, the optional pair for certainty, and the
// error last.
QByteArray measurementsCsvHeader(TableColumns columns) {
    QList<QByteArray> names{"subject_id", "subject_name", "source"};
    for (std::string_view name : measurementColumnNames())
        names << QByteArray(name.data(), qsizetype(name.size()));
    if (columns.millimetres)
        for (std::string_view name : millimetreColumnNames())
            names << QByteArray(name.data(), qsizetype(name.size()));
    if (columns.certainty)
        names << "winner_certainty"
              << "uncertain_grades";
    names << "error";
    return names.join(',') + Line;
}

QByteArray measurementsCsvRow(const Subject& subject, const QString& source,
                              const Evaluation* evaluation, const Certainty* certainty,
                              const QString& error, TableColumns columns, const Scales& scales) {
    // Built in one buffer: a study writes a row for every face, and a row is most of its cost.
    static const std::size_t Count = measurementColumnNames().size();
    static const std::size_t MillimetreCount = millimetreColumnNames().size();
    QByteArray row;
    row.reserve(3200);
    row += csvField(subject.id) + ',' + csvField(subject.name) + ',' + csvField(source);
    QString reason = error;
    char number[32];
    // Each cell brings its own comma in front, so a missing or non-finite number leaves an empty
    // cell and the later ones stay in place. std::to_chars writes the shortest text that reads
    // back as the same double, with a point whatever the locale, and that fits in 32 characters.
    const auto write = [&row, &number](const std::vector<Column>& cells) {
        for (const Column& column : cells) {
            row += ',';
            if (const auto* value = std::get_if<std::optional<double>>(&column.value)) {
                if (*value && std::isfinite(**value))
                    row.append(number,
                               std::to_chars(number, number + sizeof number, **value).ptr - number);
            } else {
                const std::string& text = std::get<std::string>(column.value);
                row.append(text.data(), qsizetype(text.size())); // plain words, no quoting
            }
        }
    };
    if (evaluation) {
        const std::vector<Column> units = measurementColumns(*evaluation);
        write(units);
        // One scale is enough to compute the group; with neither, the commas alone keep the row as
        // wide as the header.
        if (columns.millimetres && (scales.front || scales.side))
            write(millimetreColumns(units, scales.front, scales.side));
        else if (columns.millimetres)
            row += QByteArray(qsizetype(MillimetreCount), ','); // no scale: every one empty
        // An error given by the caller wins; the evaluation's own is used only when there is none.
        if (reason.isEmpty() && !evaluation->error.empty())
            reason = QString::fromStdString(evaluation->error);
    } else {
        row += QByteArray(qsizetype(Count + (columns.millimetres ? MillimetreCount : 0)), ',');
    }
    if (columns.certainty) {
        row += ',';
        // The share is written only when there is a winner, but both commas of this group are
        // written regardless, so the error keeps its column.
        if (certainty && evaluation && !certainty->winner.empty())
            row.append(number,
                       std::to_chars(number, number + sizeof number, certainty->winnerShare).ptr -
                           number);
        row += ',';
        if (certainty && evaluation)
            row += QByteArray::fromStdString(uncertainGrades(*certainty)); // names, no quoting
    }
    return row + ',' + csvField(reason) + Line;
}

std::optional<SessionError> refuseOverwritingWork(const QString& target, const QString& sessionFile,
                                                  const Session& session) {
    const auto photoPath = [](const ViewRecord& view) {
        return view.photo ? view.photo->path : QString();
    };
    // The session is tested apart from the photos only to choose the message; a match with any of
    // them refuses the export.
    const bool isSession = sameFile(target, sessionFile);
    if (isSession || sameFile(target, photoPath(session.front)) ||
        sameFile(target, photoPath(session.side)))
        return SessionError{
            QString("cannot write %1: it is the %2 being exported; choose another file")
                .arg(quoted(target), isSession ? "session" : "photo of the session"),
            isSession ? QCoreApplication::translate("kalvora::session",
                                                    "это сам сеанс; выберите другой файл")
                      : QCoreApplication::translate("kalvora::session",
                                                    "это фото сеанса; выберите другой файл")};
    return std::nullopt;
}

QStringList exportFiles(ExportFormat format, const QString& target) {
    // The suffix is added to the target as it stands, with no extension removed: face gives
    // face_front.tps, while face.tps would give face.tps_front.tps.
    if (format == ExportFormat::Tps)
        return {target + "_front.tps", target + "_side.tps"};
    return {target};
}

std::optional<SessionError> exportSession(const Session& session, const QString& sessionFile,
                                          ExportFormat format, const QString& target,
                                          const ReportWriter& report) {
    const QStringList files = exportFiles(format, target);
    // All names are checked before anything is written, so a clash on the second TPS file is found
    // while the first is still untouched.
    for (const QString& file : files)
        if (auto clash = refuseOverwritingWork(file, sessionFile, session))
            return clash;
    switch (format) {
    case ExportFormat::Measurements: {
        const QString source =
            sessionFile.isEmpty() ? QString() : QFileInfo(sessionFile).fileName();
        // The row is made in a callback because its columns depend on the table, and those are
        // known only once it has been opened.
        return appendMeasurementsCsv(target, [&](TableColumns columns) {
            return sessionMeasurementsRow(session, source, columns);
        });
    }
    case ExportFormat::Landmarks:
        return writePrivateFile(target, landmarksCsv(session));
    case ExportFormat::Tps:
        // Both views go to one call, so that the pair is written together. The two indexes rely on
        // exportFiles returning two names for this format.
        return writePrivateFiles({{files[0], tpsText(session.front, session.subject.id)},
                                  {files[1], tpsText(session.side, session.subject.id)}});
    case ExportFormat::Pdf:
        // The writer is optional, and calling an empty std::function would throw.
        if (!report)
            return SessionError{
                "this build cannot write PDF reports",
                QCoreApplication::translate("kalvora::session", "эта сборка не пишет отчёты PDF")};
        return report(session, target);
    }
    return std::nullopt;
}

QByteArray sessionMeasurementsRow(const Session& session, const QString& source,
                                  TableColumns columns) {
    const Evaluation e = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    const Certainty sure = certaintyOf(session);
    // The error is passed empty, so the evaluation's own error, if it has one, fills the last
    // column.
    return measurementsCsvRow(session.subject, source, &e, &sure, {}, columns, scalesOf(session));
}

SessionError otherTable(const QString& fileName) {
    return {
        QString("%1 is a table with other columns; choose a new file").arg(quoted(fileName)),
        QCoreApplication::translate(
            "kalvora::session", "в этом файле таблица с другими столбцами; выберите новый файл")};
}

std::variant<TableColumns, SessionError>
startMeasurementsTable(const QString& table, AtomicFile* out, const QString& fileName) {
    const std::vector<TableColumns> layouts = tableLayouts();
    std::vector<QByteArray> headers;
    for (const TableColumns& columns : layouts)
        headers.push_back(measurementsCsvHeader(columns));
    const auto started = startAppending(table, out, headers, otherTable(fileName));
    if (const auto* error = std::get_if<SessionError>(&started))
        return *error;
    // The index counts the headers passed in, which were built one for one from layouts.
    return layouts[std::get<std::size_t>(started)];
}

TableAppend::TableAppend(QString fileName) : table(std::move(fileName)) {}

TableAppend::~TableAppend() = default;

// Must succeed before columns, write, good or commit is used: the object behind rows is created
// only at its end, and the columns hold their defaults until the header has been read.
std::optional<SessionError> TableAppend::open() {
    auto target = writableTarget(table);
    if (const auto* refusal = std::get_if<SessionError>(&target))
        return *refusal;
    resolved = std::get<QString>(target);
    // The columns the table has now; they are read again under the lock at the end.
    const auto columns = startMeasurementsTable(resolved, nullptr, table);
    if (const auto* error = std::get_if<SessionError>(&columns))
        return *error;
    tableColumns = std::get<TableColumns>(columns);
    rows = std::make_unique<AtomicFile>(resolved + ".rows", AtomicFile::Links::Replace);
    return rows->open();
}

std::optional<SessionError> TableAppend::commit(int waitMilliseconds) {
    // The rows are read back and copied into the table, which is synced: they need no sync of
    // their own.
    if (auto failure = rows->flush())
        return failure;
    // The lock is held until this function returns, which covers reading the table, adding the
    // rows and replacing it. Without that, two writers could start from the same copy and the
    // later one would drop the other's rows.
    FileLock lock(lockFileFor(resolved));
    switch (lock.lock(waitMilliseconds)) {
    case FileLock::Outcome::Locked:
        break;
    case FileLock::Outcome::HeldElsewhere:
        // The wait is shown in whole seconds by integer division: the default 10'000 gives 10, and
        // 1'999 gives 1.
        return SessionError{
            QString("cannot add to %1: another program has been writing it for %2 seconds; "
                    "nothing was added, try again")
                .arg(quoted(table))
                .arg(waitMilliseconds / 1000),
            QCoreApplication::translate("kalvora::session",
                                        "таблицу записывает другая программа (ждали %1 с); "
                                        "ничего не добавлено, попробуйте ещё раз")
                .arg(waitMilliseconds / 1000)};
    case FileLock::Outcome::Failed:
        return lock.error();
    }
    // Under the lock: the table as it is now, whatever others added since it was opened.
    AtomicFile out(table);
    if (auto failure = out.open())
        return failure;
    // This time out is passed, so the copy is started with the table's present content and the new
    // rows land after it.
    const auto columns = startMeasurementsTable(out.target(), &out, table);
    if (const auto* error = std::get_if<SessionError>(&columns))
        return *error;
    // The collected rows were built for the columns seen in open. If the table has been replaced
    // since by one with another layout, their cells would fall under the wrong headings, so it is
    // refused.
    if (std::get<TableColumns>(columns) != tableColumns)
        return otherTable(table);
    // The rows are read from their temporary file, which is why they had to be flushed first; this
    // file is never committed under its own name.
    QFile added(rows->temporaryName());
    if (!added.open(QIODevice::ReadOnly))
        return SessionError{
            QString("cannot read back the rows for %1: %2").arg(quoted(table), added.errorString()),
            QCoreApplication::translate("kalvora::session",
                                        "добавляемые строки не удалось прочитать")};
    QByteArray chunk;
    // Copied up to 1 MiB at a time, so a large batch is never held in memory whole.
    while (!(chunk = added.read(1024 * 1024)).isEmpty())
        out.write(chunk);
    return out.commit();
}

std::optional<SessionError>
appendMeasurementsCsv(const QString& fileName,
                      const std::function<QByteArray(TableColumns)>& rows) {
    TableAppend table(fileName);
    if (auto failure = table.open())
        return failure;
    // Asked for only after open, because the callback needs the table's actual columns; a row
    // built for others would not match the header.
    table.write(rows(table.columns()));
    return table.commit();
}

QByteArray landmarksCsv(const Session& session) {
    QByteArray csv =
        QByteArray("view,id,description,x_units,y_units,x_pixels,y_pixels,status") + Line;
    addLandmarkLines(csv, "front", session.front, FrontLandmarkTable, true);
    addLandmarkLines(csv, "side", session.side, SideLandmarkTable, false);
    return csv;
}

QByteArray tpsText(const ViewRecord& view, const QString& subjectId) {
    // LM announces how many coordinate lines follow, so the loop below must write exactly one for
    // each landmark, including those without pixels.
    QByteArray tps = "LM=" + QByteArray::number(qsizetype(view.landmarks.size())) + Line;
    const double height = view.photo ? view.photo->size.height() : 0;
    for (const LandmarkRecord& l : view.landmarks) {
        // Photo pixels count down from the top and TPS counts up from the bottom, so y is flipped:
        // in a photo 1000 pixels high, y 250 is written as 750.
        if (l.pixels)
            tps += number(l.pixels->x()) + ' ' + number(height - l.pixels->y()) + Line;
        else
            tps += QByteArray("-1 -1") + Line;
    }
    tps +=
        "IMAGE=" + tpsValue(view.photo ? QFileInfo(view.photo->path).fileName() : QString()) + Line;
    tps += "ID=" + tpsValue(subjectId) + Line;
    return tps;
}

} // namespace kalvora
