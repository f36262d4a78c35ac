#pragma once

#include "StudyRow.h"
#include "session/FileError.h"

#include <optional>
#include <vector>

namespace kalvora {

/** Adds a row a subject to the measurements table `fileName` (as the window's export of one
 *  session does, with its header when the table is new), in the order given: a session's
 *  measurements as they stand now, or, for a subject without a readable session, its reason.
 *  Whole or not at all. */
std::optional<SessionError> exportStudyCsv(const std::vector<StudyRow>& rows,
                                           const QString& fileName);

/** Refuses to write an export over a study's own files: a subject's session or one of its photos
 *  (also through another name for the same file). */
std::optional<SessionError> refuseOverwritingStudy(const QString& target,
                                                   const std::vector<StudyRow>& rows);

} // namespace kalvora
