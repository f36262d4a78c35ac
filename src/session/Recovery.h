#pragma once

#include "FileLock.h"
#include "Session.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kalvora {

/** The largest recovery file: whatever a window holds is kept, even a session that has grown
 *  past what a save takes (MaxSessionBytes); restoring it says what to shorten. */
inline constexpr qint64 MaxRecoveryBytes = 16 * 1024 * 1024;

/** Work a window left in the recovery folder when it ended without closing: found at the next
 *  start, and claimed (its lock held) while it is offered, so that no other window offers it.
 *  What the list of left work shows (time, subject, origin) is read from the file's first line;
 *  the session itself only when it is restored. */
struct LeftWork {
    QString fileName;
    QDateTime written;
    QString subjectId;
    QString subjectName;
    QString origin; ///< the session file the work belonged to, if it had one
    /** What the origin held when the work was last written from it, where known. */
    std::optional<FileIdentity> originIdentity;
    std::optional<SessionError> unreadable; ///< why not even its first line could be read
    std::shared_ptr<FileLock> claim;

    /** The whole session, or why it cannot be read. */
    std::variant<Session, SessionError> read() const;
    /** Removes the file and lets go of it. */
    void discard();
};

/** What the recovery folder holds that other windows left. */
struct LeftBehind {
    std::vector<LeftWork> work; ///< newest first, each claimed by this window
    /** Files that were no regular files of this user's (a link, a pipe, another's): moved aside
     *  under a name of their own, never offered or written through; the names, for the user. */
    QStringList setAside;
    /** Why some left work cannot be offered now (a full disk), when so: it is offered once that
     *  is mended. */
    std::optional<SessionError> unavailable;
};

/** The autosaved work of one window: a file of its own in the user's recovery folder, named by
 *  the process and the moment the window was made, and a lock beside it held while the window
 *  runs. Another window never offers or removes a file whose lock is held; a file whose lock
 *  died with its process is work left behind. */
class RecoveryFile {
public:
    /** In `folder`; the user's recovery folder (~/.local/share/Kalvora/recovery) by default. */
    explicit RecoveryFile(QString folder = defaultFolder());
    /** Lets go of the lock. The file stays unless removed: a window destroyed without closing
     *  leaves its work to be offered. */
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    static QString defaultFolder();
    QString fileName() const { return file; }

    /** Writes the work whole, with the session file it belongs to (empty for an unsaved one) and
     *  what that file held when read or saved. The folder is made owner-only. */
    std::optional<SessionError> write(const Session& session, const QString& origin,
                                      const std::optional<FileIdentity>& originIdentity = {});
    /** Removes the file: the work was saved or thrown away on purpose. */
    void remove();

    /** Work left behind by windows that no longer run. */
    LeftBehind leftBehind() const;
    /** One file of left work, claimed, when it is left work; none when a live window holds it or
     *  it is no recovery file of ours. */
    std::optional<LeftWork> claim(const QString& fileName) const;
    /** Makes left work this window's own: its file becomes this window's recovery file, so
     *  that it is kept until this window saves it. */
    bool adopt(LeftWork& work);

private:
    bool lock();

    QString folder;
    QString file;
    std::unique_ptr<FileLock> held;
};

} // namespace kalvora
