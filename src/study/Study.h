#pragma once

#include "StudyRow.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace kalvora {

/** A study folder as it is read: one row per subject, in the order a person sorts their names,
 *  and the photos whose names pair with nothing (nor does a session name them). */
struct Study {
    QString folder; ///< absolute
    std::vector<StudyRow> rows;
    QStringList unpaired; ///< absolute
    int fromIndex = 0;    ///< rows the index gave without reading their session
    int read = 0;         ///< sessions read
};

/** Whether a file's name is that of a photo the program opens. */
bool isPhotoName(const QString& fileName);

/** Reads a study folder: every session (from the index at `indexFile` where it knows the file as
 *  it is, else read, in parallel, and then kept there) and every pair of photos not yet in a
 *  session. A session that cannot be read is a row with the reason. Stops early, with what it
 *  has, once `cancelled` is set. */
Study readStudy(const QString& folder, const QString& indexFile,
                const std::atomic_bool* cancelled = nullptr);

/** The session file a pair's placement writes: NAME.kalvora beside its photos. */
QString sessionFileFor(const QString& folder, const QString& name);

/** Writes a session the study makes (a pair placed, a pair the user paired) as `file`, whole,
 *  and only where none is: under the session's lock, which a window holds while the session is
 *  open or being saved there, so that neither writes over the other. The reason otherwise. */
std::optional<SessionError> writeNewSession(const Session& session, const QString& file);

/** Keeps a pair of photos the user paired as a subject of its own: a session NAME.kalvora in
 *  `folder` with the two photos and every marker on the sample faces. Never over an existing
 *  file; the reason when it cannot be written. */
std::optional<SessionError> writePairedSession(const QString& front, const QString& side,
                                               const QString& folder, const QString& name);

} // namespace kalvora
