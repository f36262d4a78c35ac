#pragma once

#include "Session.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QLockFile;

namespace kalvora {

/** Work a window left in the recovery folder when it ended without closing: found at the next
 *  start, and claimed (its lock held) while it is offered, so that no other window offers it. */
struct LeftWork {
    QString fileName;
    QDateTime written;
    std::variant<Session, SessionError> session; ///< as read, or why it cannot be
    QString origin; ///< the session file the work belonged to, if it had one
    std::shared_ptr<QLockFile> claim;

    /** Removes the file and lets go of it. */
    void discard();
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

    /** Writes the work whole, with the session file it belongs to (empty for an unsaved one).
     *  The folder is made owner-only. */
    std::optional<SessionError> write(const Session& session, const QString& origin);
    /** Removes the file: the work was saved or thrown away on purpose. */
    void remove();

    /** Work left behind by windows that no longer run, newest first, each claimed. */
    std::vector<LeftWork> leftBehind() const;
    /** Makes left work this window's own: its file becomes this window's recovery file, so
     *  that it is kept until this window saves it. */
    bool adopt(LeftWork& work);

private:
    bool lock();

    QString folder;
    QString file;
    std::unique_ptr<QLockFile> held;
};

} // namespace kalvora
