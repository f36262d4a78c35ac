#pragma once

#include "Session.h"
#include "genotype/Evaluation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kalvora {

/** The header of a measurements table (RFC 4180, UTF-8, '.' decimals): who, from where, every
 *  measurement column, and why a row has no values. */
QByteArray measurementsCsvHeader();

/** One row: the subject, the source it came from, the measurements; or the error instead. */
QByteArray measurementsCsvRow(const Subject& subject, const QString& source,
                              const Evaluation* evaluation, const QString& error = {});

/** Adds rows to a measurements table: a new file gets the header first; an existing one must
 *  have the same header, and gets the rows at its end (a study collects many subjects in one
 *  file). Created readable by its owner only. The error, if any, in both languages. */
std::optional<SessionError> appendMeasurementsCsv(const QString& fileName, const QByteArray& rows);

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

/** The refusal of a table whose header is not the measurements header. */
SessionError otherTable(const QString& fileName);

} // namespace kalvora
