#pragma once

#include "FileError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <sys/stat.h>

namespace kalvora {

/** Where a file the program writes really goes, or why it may not be written there.
 *
 *  - A new name, or an existing regular file, is the target itself.
 *  - Anything else that exists (a folder, a device, a pipe, a socket) is refused.
 *  - A symbolic link is followed only when it belongs to the user who runs the program and ends
 *    at an existing regular file: a link someone else made (in a shared folder, say) or a link to
 *    nothing is refused, so that nobody can steer a write to a file of their choosing.
 *  - An existing file that belongs to another user is refused unless the program runs as root:
 *    replacing it would make it the writer's and lock its owner out. Root keeps its owner. */
std::variant<QString, SessionError> writableTarget(const QString& fileName);

/** A file written whole or not at all: the data goes to a new file beside the target, every
 *  write is checked, the data is synced to the disk, the new file takes the old one's mode, owner
 *  and group (owner-only for a new file), and only then takes the target's name. Whatever fails,
 *  the old file stays as it was and nothing is left behind. */
class AtomicFile {
public:
    /** Whether the target's name may lead elsewhere (see writableTarget), or is itself
     *  replaced, whatever stands there: a file of the program's own folders is never written
     *  through a link. */
    enum class Links { Follow, Replace };
    explicit AtomicFile(QString fileName, Links links = Links::Follow);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /** Checks the target (see writableTarget) and makes the new file beside it. */
    std::optional<SessionError> open();
    /** Buffered; the first failure is kept and told by commit(). */
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void write(const char* data, qsizetype size);
    /** Whether every write so far has gone well. */
    bool good() const { return failure == 0; }
    /** Writes out what is buffered and syncs it to the disk, with the old file's mode and owner;
     *  nothing can be written after it. */
    std::optional<SessionError> complete();
    /** Writes out what is buffered, without syncing: for a file that is only read back, never
     *  put in place. */
    std::optional<SessionError> flush();
    /** Completes the file and puts it in the target's place; the reason when it cannot. */
    std::optional<SessionError> commit();
    /** The file that is replaced: the target, or the file its link leads to. */
    const QString& target() const { return resolved; }
    /** The new file while it is written, to read back what was completed. */
    const QString& temporaryName() const { return temporary; }
    /** The new file as it was completed (device, inode, size, modification time): the target's,
     *  once committed. */
    const std::optional<struct stat>& completedFile() const { return written; }

private:
    bool flushBuffer();
    SessionError error(int code) const;

    QString requested;
    bool followLinks = true;
    QString resolved;
    QString temporary;
    int slot = -1; ///< where a signal finds the temporary file to remove
    int fd = -1;
    int failure = 0; ///< errno of the first failed write
    bool completed = false;
    QByteArray buffer;
    std::optional<struct stat> replaced;
    std::optional<struct stat> written;
};

/** Writes a file whole or not at all (see AtomicFile). */
std::optional<SessionError> writePrivateFile(const QString& fileName, const QByteArray& data);

/** Writes several files, all or none: each is written beside its target first, and the targets
 *  are replaced only once every one has been written whole. */
std::optional<SessionError>
writePrivateFiles(const std::vector<std::pair<QString, QByteArray>>& files);

/** Starts a copy of `table` that rows are to be added to, in `out`. A missing or empty table
 *  gets `headers[0]` first; an existing one must begin with one of `headers` (else
 *  `otherHeader` is the answer) and is copied whole, with a line break added when its last line
 *  lacks one. The index of the header the table has. Without `out`, only the header is read. */
std::variant<std::size_t, SessionError> startAppending(const QString& table, AtomicFile* out,
                                                       const std::vector<QByteArray>& headers,
                                                       const SessionError& otherHeader);

/** Removes the temporary files of our writers that died (a kill, a power cut) from a folder:
 *  only files with our temporary name, of this user, that no live writer holds. Every write
 *  sweeps its folder first. */
void removeLeftTemporaries(const QString& folder);

/** A file of ours that SIGINT, SIGTERM or SIGHUP should remove as the program ends (a temporary
 *  file, a lock held): a handle for keepOnSignal, or -1 when too many are noted at once. */
int removeOnSignal(const QByteArray& path);
/** The file noted by removeOnSignal is gone or kept: no signal removes it. */
void keepOnSignal(int handle);

/** From now on SIGINT, SIGTERM and SIGHUP remove the temporary files being written before the
 *  program ends, with exit code 128 + the signal's number (130, 143, 129). */
void removeTemporariesOnSignals();

/** Creates a folder and the missing folders above it readable by their owner only, whatever
 *  the umask, and makes the folder itself owner-only if it was not. A symbolic link of the
 *  user's own to a folder of the user's own stands for that folder (dotfile managers make them);
 *  anyone else's link is refused. */
bool makePrivateFolder(const QString& path);

/** What a file was when the program read or wrote it: where it is on disk, its size and time,
 *  and a hash of what it held. */
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    QByteArray sha256; ///< hex
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/** The identity of a file of `data` described by `st`. */
FileIdentity identityOf(const struct stat& st, const QByteArray& data);

/** Whether the file at `fileName` holds something else than it did when it was `known`: written
 *  in place or replaced by another program, another window or another computer. The same
 *  content written again is no change; a file that is gone has nothing to lose. */
bool changedOnDisk(const QString& fileName, const FileIdentity& known);

/** Whether two names lead to the same file on disk (its device and inode). */
bool sameFile(const QString& a, const QString& b);

/** Whether a file may be read as a file: it exists and is a regular file (after links). The
 *  reason otherwise, never by opening it, so that a pipe or a device never blocks. */
std::optional<SessionError> checkRegularFile(const QString& fileName);

} // namespace kalvora
