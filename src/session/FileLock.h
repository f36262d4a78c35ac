#pragma once

#include "FileError.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kalvora {

/** Who holds a lock, as its file says: for the user's eyes only (whether the holder lives is
 *  told by the lock itself, never by these words). */
struct LockHolder {
    QString host;
    qint64 pid = 0;
    QString user;
    QDateTime since;
};

/** An advisory lock of the kernel's (flock) on a small file of its own: held while the object
 *  lives and let go by the kernel the moment its process ends, however it ends, so that a lock
 *  left by a killed process is free at once, and no process id, PID namespace or clock can make
 *  a dead holder look alive. The file says who holds it (host, process, user, since when) and
 *  is removed by its holder when it lets go; whoever takes a lock checks that the name still
 *  leads to the file it locked, so a lock removed meanwhile is taken anew.
 *
 *  The file may be damaged, empty or a folder someone put there: a lock that cannot be read is
 *  free. */
class FileLock {
public:
    explicit FileLock(QString fileName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Outcome { Locked, HeldElsewhere, Failed };
    /** Takes the lock if nobody holds it. Failed (with the reason in `error()`) when the lock
     *  file cannot be made: a full disk, a read-only folder. */
    Outcome tryLock();
    /** Waits up to `milliseconds` for the lock. */
    Outcome lock(int milliseconds);
    bool isLocked() const { return fd >= 0; }
    /** Removes the lock file and lets go. */
    void unlock();
    const SessionError& error() const { return failure; }
    const QString& fileName() const { return name; }

    /** Who holds the lock at `fileName`, as far as its file tells; none when it is free or
     *  says nothing readable. */
    static std::optional<LockHolder> holder(const QString& fileName);

private:
    QString name;
    int fd = -1;
    int signalHandle = -1; ///< the lock file is removed if a signal ends the program
    SessionError failure;
};

/** The lock beside a file of the user's (".NAME.kalvora-lock"): a window keeps it beside the
 *  session it has open, as office programs keep one beside a document; writers of a table take
 *  it in turn. */
QString lockFileFor(const QString& fileName);

/** This machine's name, as the lock files and messages give it. */
QString hostName();

} // namespace kalvora
