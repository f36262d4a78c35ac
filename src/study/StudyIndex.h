#pragma once

#include "StudyRow.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace kalvora {

/** What the study table read from each session, kept so that a folder read before lists again
 *  without reading its sessions: an SQLite file in the user's cache folder, one entry a session,
 *  found by the session's path and valid while its size and times are those it had. Only a
 *  cache: whatever it holds was read from the sessions, and a missing or damaged index is
 *  built again from them. Used by the thread that made it. */
class StudyIndex {
public:
    /** Opens (or makes) the index in `file`; an index that cannot be read is made anew, and
     *  where none can be made the index keeps nothing (isOpen() false). */
    explicit StudyIndex(const QString& file = defaultFile());
    ~StudyIndex();
    StudyIndex(const StudyIndex&) = delete;
    StudyIndex& operator=(const StudyIndex&) = delete;

    /** kalvora/study-index.sqlite in the user's cache folder. */
    static QString defaultFile();
    bool isOpen() const { return !connection.isEmpty(); }

    /** The row kept for a session as it is on disk now; none when it changed since, or was
     *  never kept. */
    std::optional<StudyRow> find(const QFileInfo& session) const;
    /** Keeps a session's row, as the file is now. Many in one transaction go much faster. */
    void store(const QFileInfo& session, const StudyRow& row);
    void beginBatch();
    void endBatch();
    /** Forgets the sessions of `folder` that are not in `present` (deleted or renamed). */
    void forgetOthers(const QString& folder, const QSet<QString>& present);

private:
    bool open(const QString& file);
    QString connection; ///< the Qt SQL connection's name; empty when closed
    struct Kept {
        qint64 size, modified, changed;
        QByteArray row;
    };
    mutable QString keptFolder; ///< the folder whose entries `kept` holds
    mutable QHash<QString, Kept> kept;
};

} // namespace kalvora
