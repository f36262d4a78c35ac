/*
 * Checks an export's target against a study's own files, and adds one line per subject to a
 * measurements table. The two functions do not call each other, so a caller that wants the check
 * runs refuseOverwritingStudy first.
 */
#include "StudyExport.h"

#include "session/Exports.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kalvora {

std::optional<SessionError> refuseOverwritingStudy(const QString& target,
                                                   const std::vector<StudyRow>& rows) {
    for (const StudyRow& row : rows) {
        // A throwaway session that carries only the photo paths, the form refuseOverwritingWork
        // takes them in; the first clash ends the search.
        Session files;
        for (const auto& [photo, view] :
             {std::pair{row.front, &files.front}, {row.side, &files.side}})
            if (!photo.isEmpty())
                view->photo = PhotoRecord{photo, {}, {}};
        if (auto clash = refuseOverwritingWork(target, row.session, files))
            return clash;
    }
    return std::nullopt;
}

std::optional<SessionError> exportStudyCsv(const std::vector<StudyRow>& rows,
                                           const QString& fileName) {
    return appendMeasurementsCsv(fileName, [&rows](TableColumns columns) {
        QByteArray table;
        for (const StudyRow& row : rows) {
            Subject named;
            named.id = row.name;
            if (!row.session.isEmpty()) {
                // Read from disk again, since the row holds only a summary and may have come from
                // the index.
                const auto read = readSessionFile(row.session);
                const QString source = QFileInfo(row.session).fileName();
                if (const auto* session = std::get_if<Session>(&read)) {
                    table += sessionMeasurementsRow(*session, source, columns);
                    continue;
                }
                // No measurements to give: the null pointers stand for them, and the line carries
                // the English reason.
                table += measurementsCsvRow(named, source, nullptr, nullptr,
                                            std::get<SessionError>(read).english, columns);
                continue;
            }
            const QString photos =
                QFileInfo(row.front).fileName() + " " + QFileInfo(row.side).fileName();
            table += measurementsCsvRow(
                named, photos, nullptr, nullptr,
                row.errorEnglish.isEmpty() ? QString("no session yet") : row.errorEnglish, columns);
        }
        return table;
    });
}

} // namespace kalvora
