/*
 * Replaces files whole, so that a reader finds either the old content or the new, and answers
 * questions about paths and file identity. AtomicFile writes to a locked temporary beside the
 * target, completes it on disk and renames it over the name; open, write and commit come in that
 * order, and destruction without a commit removes the temporary. A table of slots shared by the
 * whole process tells the signal handler which names to unlink, and a sweep takes the temporaries
 * of dead processes, recognised by their lock being free. Errors carry an English text and a
 * translated one.
 */
#include "SafeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace kalvora {

namespace {

// Writes gather in memory up to this size, so that many small rows do not each cost a system call.
constexpr qsizetype BufferBytes = 64 * 1024;

/** What a temporary file of ours is called beside `target`: no other program makes such names,
 *  so a sweep never takes a file we did not make. */
constexpr const char* TemporaryMark = ".kalvora-part-";

// --- Temporary files a signal must not leave behind ----------------------------------------------
// Fixed slots that a signal handler can read without allocating or locking: a slot is free (0),
// being filled (1) or holds the name of a live temporary file (2).
constexpr int TemporarySlots = 64;
// The path is a fixed array because a signal handler may not touch memory that another thread
// could be reallocating.
struct TemporarySlot {
    std::atomic_int state = 0;
    char path[4096] = {};
};
TemporarySlot temporaries[TemporarySlots];

} // namespace

// Returns the slot to hand to keepOnSignal later, or -1 when the path is not registered. The
// longest path that fits is 4095 bytes, as the copy includes the closing zero.
int removeOnSignal(const QByteArray& path) {
    if (path.size() >= qsizetype(sizeof TemporarySlot::path))
        return -1;
    for (int i = 0; i < TemporarySlots; ++i) {
        // Set anew for each slot, because a failed compare_exchange_strong overwrites it with the
        // state it found.
        int free = 0;
        if (temporaries[i].state.compare_exchange_strong(free, 1)) {
            std::memcpy(temporaries[i].path, path.constData(), std::size_t(path.size()) + 1);
            // Published last: the handler skips a slot in state 1, so it does not unlink a
            // half-copied path.
            temporaries[i].state = 2;
            return i;
        }
    }
    return -1; // more at once than a program of ours writes; a later sweep takes it
}

// Accepts the -1 of a failed registration. The old path stays in the slot, but in state 0 it is
// not looked at.
void keepOnSignal(int slot) {
    if (slot >= 0)
        temporaries[slot].state = 0;
}

namespace {

/** The signals that remove the temporary files, held back while it lives. */
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        // These must be the signals removeTemporariesOnSignals installs its handler for; one
        // missing here could strike between making a file and registering it.
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &before);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before;
};

// Uses only atomic loads, unlink and _exit, which are allowed in a signal handler; exit would run
// destructors and flush streams in the middle of whatever was interrupted. The status follows the
// shell's custom: SIGINT, 2, gives 130.
extern "C" void removeTemporariesAndExit(int signal) {
    for (TemporarySlot& slot : temporaries)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    ::_exit(128 + signal);
}

/** A text marked for translation in the context "kalvora", in the window's language. */
QString translated(const char* text) {
    return QCoreApplication::translate("kalvora", text);
}

/** Why a system call failed, in the window's language. */
QString reasonShown(int code) {
    switch (code) {
    case ENOSPC:
        return QCoreApplication::translate("kalvora", "на диске не осталось места");
    case EDQUOT:
        return QCoreApplication::translate("kalvora", "превышена дисковая квота");
    case EFBIG:
        return QCoreApplication::translate("kalvora", "файл больше, чем разрешено записывать");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("kalvora", "нет прав на запись");
    case EROFS:
        return QCoreApplication::translate("kalvora", "диск доступен только для чтения");
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("kalvora", "папка не найдена");
    case EIO:
        return QCoreApplication::translate("kalvora", "ошибка ввода-вывода диска");
    case ENAMETOOLONG:
        return QCoreApplication::translate("kalvora", "слишком длинное имя файла");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

/** Why a system call failed, in English whatever the locale. */
QString reasonEnglish(int code) {
    // strerrordesc_np is not translated, unlike strerror, and returns null for a number it does
    // not know.
    const char* text = ::strerrordesc_np(code);
    return QString::fromLatin1(text ? text : "unknown error");
}

SessionError writeError(const QString& fileName, int code) {
    return {QString("cannot write %1: %2").arg(quoted(fileName), reasonEnglish(code)),
            QCoreApplication::translate("kalvora", "файл не удалось записать: %1")
                .arg(reasonShown(code))};
}

SessionError refused(const QString& fileName, const char* english, const char* shown) {
    return {QString("cannot write %1: %2").arg(quoted(fileName), english), translated(shown)};
}

/** What kind of thing a file is, when it is not a regular one. */
std::pair<const char*, const char*> kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return {"a folder", QT_TRANSLATE_NOOP("kalvora", "это папка")};
    if (S_ISFIFO(mode))
        return {"a named pipe", QT_TRANSLATE_NOOP("kalvora", "это именованный канал")};
    if (S_ISSOCK(mode))
        return {"a socket", QT_TRANSLATE_NOOP("kalvora", "это сокет")};
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return {"a device", QT_TRANSLATE_NOOP("kalvora", "это устройство")};
    return {"something else", QT_TRANSLATE_NOOP("kalvora", "это не обычный файл")};
}

// A rename is recorded in the folder, not in the file, so syncing the file alone could leave the
// old name in place after a power loss.
void syncFolder(const QString& folder) {
    // Makes the new name itself durable; a file system that cannot sync folders loses nothing
    // more than it would anyway.
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

QString escapedControls(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool turnsDirection = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
                                    u == 0x200E || u == 0x200F || u == 0x061C;
        if (c == '\n')
            result += "\\n";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\r')
            result += "\\r";
        else if (turnsDirection || c.category() == QChar::Other_Control ||
                 c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            result += QString("\\u%1").arg(int(u), 4, 16, QChar('0'));
        else
            result += c;
    }
    return result;
}

// Quotes and backslashes are escaped before the control characters, so the backslashes that
// escapedControls adds are not doubled. A line break thus shows as \n, while a typed backslash
// followed by n shows as \\n, and the two can be told apart.
QString quoted(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == '\'' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return "'" + escapedControls(escaped) + "'";
}

// Returns the path to replace, or why it must not be replaced. For a link of the user's own that
// is the file it leads to, so that a later rename replaces the target and leaves the link
// standing.
std::variant<QString, SessionError> writableTarget(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {};
    // lstat, so that a link is seen as a link; a name that does not exist yet is a valid target.
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return fileName; // a new file
        return writeError(fileName, errno);
    }
    QString target = fileName;
    if (S_ISLNK(st.st_mode)) {
        if (st.st_uid != ::geteuid())
            return refused(
                fileName, "it is a symbolic link that belongs to another user",
                QT_TRANSLATE_NOOP("kalvora", "это ссылка, созданная другим пользователем"));
        const std::unique_ptr<char, decltype(&std::free)> real(
            ::realpath(path.constData(), nullptr), &std::free);
        // stat overwrites st with the target's data, so the checks below on kind and owner concern
        // the file that would be replaced and not the link.
        if (!real || ::stat(real.get(), &st) != 0)
            return refused(fileName, "it is a symbolic link to a file that does not exist",
                           QT_TRANSLATE_NOOP("kalvora", "это ссылка на несуществующий файл"));
        target = QFile::decodeName(real.get());
    }
    if (!S_ISREG(st.st_mode)) {
        const auto [english, shown] = kindOf(st.st_mode);
        return SessionError{
            QString("cannot write %1: it is %2, not a regular file").arg(quoted(fileName), english),
            translated(shown)};
    }
    // Replacing by rename needs rights on the folder only, so the system itself might not stop
    // this. Root is let through because complete() can give the new file its former owner.
    if (st.st_uid != ::geteuid() && ::geteuid() != 0)
        return refused(fileName, "it belongs to another user, who would lose it",
                       QT_TRANSLATE_NOOP("kalvora",
                                         "файл принадлежит другому пользователю; выберите другое "
                                         "имя"));
    return target;
}

AtomicFile::AtomicFile(QString fileName, Links links)
    : requested(std::move(fileName)), followLinks(links == Links::Follow) {}

// A temporary name still set means commit() did not take place, and the file is removed. The slot
// is freed after the unlink so that a signal in between still finds the name, and closing comes
// last because it releases the lock that keeps sweeps away.
AtomicFile::~AtomicFile() {
    if (!temporary.isEmpty())
        ::unlink(QFile::encodeName(temporary).constData());
    keepOnSignal(slot);
    if (fd >= 0)
        ::close(fd);
}

SessionError AtomicFile::error(int code) const {
    return writeError(requested, code);
}

// Settles the target, sweeps old temporaries from its folder and makes a locked new one. Nothing
// at the target changes yet, so a failure here leaves it as it was.
std::optional<SessionError> AtomicFile::open() {
    if (followLinks) {
        auto target = writableTarget(requested);
        if (auto* refusal = std::get_if<SessionError>(&target))
            return *refusal;
        resolved = std::get<QString>(target);
    } else {
        // The name itself is replaced, whatever stands there: nothing is written through it.
        resolved = requested;
    }
    struct stat st {};
    // Remembered so that complete() can carry over mode, owner and group. A link or other
    // non-regular entry standing at the name is not recorded, and the new file then gets mode
    // 0600.
    if (::lstat(QFile::encodeName(resolved).constData(), &st) == 0 && S_ISREG(st.st_mode))
        replaced = st;
    const QFileInfo info(resolved);
    removeLeftTemporaries(info.absolutePath());
    // The temporary stands in the target's own folder, because rename works only within one file
    // system. For "t.csv" the name looks like ".t.csv.kalvora-part-aB3xYz", a form
    // removeLeftTemporaries recognises.
    const QByteArray pattern = QFile::encodeName(
        info.absoluteDir().filePath("." + info.fileName() + TemporaryMark + "XXXXXX"));
    // A signal between making the file and noting its name would leave it behind.
    const SignalsHeld held;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        // A fresh copy each time, since mkostemp writes the chosen letters over the X's and needs
        // them back for another attempt.
        QByteArray name = pattern;
        const int made = ::mkostemp(name.data(), O_CLOEXEC); // owner-only from the start
        if (made < 0)
            return error(errno);
        // Held for as long as the file lives: a sweep by another program of ours takes only the
        // files of processes that died. One that swept it before the lock was taken is seen by
        // the file having no name any more.
        struct stat mine {};
        if (::flock(made, LOCK_EX) != 0 || ::fstat(made, &mine) != 0 || mine.st_nlink == 0) {
            ::close(made);
            continue;
        }
        // Once these are set the destructor cleans up; signals are still held back until the slot
        // is filled as well.
        fd = made;
        temporary = QFile::decodeName(name);
        slot = removeOnSignal(name);
    }
    if (fd < 0)
        return error(EAGAIN);
    return std::nullopt;
}

// Reports nothing itself: the first failure is kept, later data is dropped, and the caller learns
// of it from flush(), complete() or commit(). This lets a long run of writes go unchecked.
void AtomicFile::write(const char* data, qsizetype size) {
    if (failure || completed) {
        failure = failure ? failure : EBADF;
        return;
    }
    buffer.append(data, size);
    // The buffer may exceed the limit by the size of the last piece, and is then written out
    // whole.
    if (buffer.size() >= BufferBytes)
        flushBuffer();
}

bool AtomicFile::flushBuffer() {
    if (failure)
        return false;
    // No open file, because open() was not called or did not succeed.
    if (fd < 0) {
        failure = EBADF;
        return false;
    }
    const char* at = buffer.constData();
    qsizetype left = buffer.size();
    // write may take only part: with 100 bytes left and 60 taken, the next round starts 60 further
    // on with 40 left. An interrupted call is simply repeated.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of 0 sets no errno, so EIO stands in; a failure of 0 would read as none.
            failure = written < 0 ? errno : EIO;
            return false;
        }
        at += written;
        left -= written;
    }
    buffer.clear();
    return true;
}

// Does everything that can fail for want of space or rights while the old file is still in place,
// leaving commit() little more than the rename. Once it has succeeded, calling it again does
// nothing, which lets writePrivateFiles complete all its files first.
std::optional<SessionError> AtomicFile::complete() {
    if (completed)
        return std::nullopt;
    if (!flushBuffer())
        return error(failure);
    // The data must be on disk before the name points to it, or a crash after the rename could
    // leave an empty or partial file under the final name.
    if (::fsync(fd) != 0)
        return error(errno);
    // The mask drops the file type and keeps the permission bits: 0100644 gives 0644. A new file
    // becomes 0600.
    if (::fchmod(fd, replaced ? replaced->st_mode & 07777 : S_IRUSR | S_IWUSR) != 0)
        return error(errno);
    struct stat mine {};
    // fchown is tried only where owner or group differ, as an ordinary user may be refused even
    // where nothing needs changing. A refusal ends the write, so a shared file does not silently
    // change hands.
    if (replaced && ::fstat(fd, &mine) == 0 &&
        (mine.st_uid != replaced->st_uid || mine.st_gid != replaced->st_gid) &&
        ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0)
        return SessionError{
            QString("cannot write %1: it would not keep its owner and group")
                .arg(quoted(requested)),
            QCoreApplication::translate(
                "kalvora", "файл не удалось бы заменить, сохранив его владельца и группу")};
    // Taken after the last write, so size and modification time are those the file keeps under its
    // final name; a rename alters neither.
    if (::fstat(fd, &mine) == 0)
        written = mine;
    completed = true;
    return std::nullopt;
}

// Hands the buffered data to the system without syncing it or finishing the file, so more can be
// written afterwards.
std::optional<SessionError> AtomicFile::flush() {
    if (!flushBuffer())
        return error(failure);
    return std::nullopt;
}

std::optional<SessionError> AtomicFile::commit() {
    if (auto failure = complete())
        return failure;
    // The file is still open and locked while it takes its name, so that no sweep takes it.
    if (::rename(QFile::encodeName(temporary).constData(),
                 QFile::encodeName(resolved).constData()) != 0)
        return error(errno);
    // The name now belongs to the finished file, so the destructor has nothing to remove. After a
    // failed rename it stays set and the temporary is cleaned up.
    temporary.clear();
    keepOnSignal(slot);
    slot = -1;
    const int closing = fd;
    // Cleared before closing, so that the destructor does not close a number the system may have
    // given to another file by then.
    fd = -1;
    ::close(closing); // the data was synced: what close could still tell, fsync told
    syncFolder(QFileInfo(resolved).absolutePath());
    return std::nullopt;
}

std::optional<SessionError> writePrivateFile(const QString& fileName, const QByteArray& data) {
    return writePrivateFiles({{fileName, data}});
}

// Works in two rounds: every file is written and synced before the first is renamed. If the disk
// fills at the third of three, all the old files still stand and the temporaries go with the
// vector. Only a failure among the renames themselves can leave the earlier files replaced and the
// later ones not.
std::optional<SessionError>
writePrivateFiles(const std::vector<std::pair<QString, QByteArray>>& files) {
    std::vector<std::unique_ptr<AtomicFile>> written;
    for (const auto& [fileName, data] : files) {
        auto& file = written.emplace_back(std::make_unique<AtomicFile>(fileName));
        if (auto failure = file->open())
            return failure;
        file->write(data);
        if (auto failure = file->complete())
            return failure;
    }
    for (auto& file : written)
        if (auto failure = file->commit())
            return failure;
    return std::nullopt;
}

// Copies an existing table into `out`, ready for more rows, and returns the index of the header it
// has, so that the caller can write rows in that layout. Without `out` it only checks. A missing
// or empty table gets the first header and index 0, so `headers` must not be empty. Failures of
// `out` are not reported here but by its complete() or commit().
std::variant<std::size_t, SessionError> startAppending(const QString& table, AtomicFile* out,
                                                       const std::vector<QByteArray>& headers,
                                                       const SessionError& otherHeader) {
    QFile old(table);
    if (!old.exists() || old.size() == 0) {
        if (out)
            out->write(headers.front());
        return std::size_t(0);
    }
    const auto unreadable = [&] {
        return SessionError{QString("cannot read %1: %2").arg(quoted(table), old.errorString()),
                            QCoreApplication::translate("kalvora", "файл не удалось прочитать: %1")
                                .arg(old.errorString())};
    };
    if (!old.open(QIODevice::ReadOnly))
        return unreadable();
    qsizetype longest = 0;
    for (const QByteArray& header : headers)
        longest = std::max(longest, header.size());
    // One byte more than the longest header is enough to tell a longer line apart: with a longest
    // of 20, a line of 300 gives 21 bytes and matches none. The line break is part of what is
    // compared, so the headers must carry theirs.
    const QByteArray start = old.readLine(longest + 1);
    const auto match = std::find(headers.begin(), headers.end(), start);
    if (match == headers.end())
        return otherHeader;
    if (!out)
        return std::size_t(match - headers.begin());
    out->write(start);
    // Starts as a line break so that a table with a header and no rows gets no extra one.
    char last = '\n';
    QByteArray chunk;
    while (!(chunk = old.read(1024 * 1024)).isEmpty()) {
        out->write(chunk);
        last = chunk.back();
    }
    // read returns nothing both at the end and on an error; without this check a failing disk
    // would pass for a shorter table, and its remaining rows would be lost on commit.
    if (old.error() != QFileDevice::NoError)
        return unreadable();
    if (last != '\n')
        out->write("\r\n"); // a table whose last line lacks its line break gets one
    return std::size_t(match - headers.begin());
}

void removeLeftTemporaries(const QString& folder) {
    const QDir dir(folder);
    // The wildcard below takes any six characters, while mkostemp uses letters and digits; this
    // narrows the match to names open() can have made. ".t.csv.kalvora-part-x1Y2z3" matches, the
    // same name ending in "x1Y2z-" does not.
    static const QRegularExpression ours(
        QString("^\\..+%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(TemporaryMark)));
    const QStringList names = dir.entryList({QString("*") + TemporaryMark + "??????"},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!ours.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // O_NONBLOCK keeps a named pipe with a matching name from stalling the sweep, and
        // O_NOFOLLOW keeps a link from leading it elsewhere.
        const int file = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        // flock belongs to the open file and not to the process, so a temporary that this same
        // program is writing is also seen as locked and left alone.
        struct stat held {
        }, named{};
        // Only a regular file of this user's whose writer is gone (its lock died with it), and
        // only while the name still leads to that file.
        if (::fstat(file, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(file, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.constData());
        ::close(file);
    }
}

// Filled slots have an effect on these signals only after this call. It replaces whatever handling
// they had, for the whole process.
void removeTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndExit;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// Makes each missing folder from the root down, owner-only, and then checks the last one. For
// "/a/b/c" it tries "/a", "/a/b" and "/a/b/c".
bool makePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split('/', Qt::SkipEmptyParts);
    QString at;
    for (const QString& part : parts) {
        at += "/" + part;
        const QByteArray name = QFile::encodeName(at);
        // EEXIST is no failure, even if the entry is a file: the next mkdir below it then fails,
        // or the folder check at the end catches it.
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    const QByteArray name = QFile::encodeName(absolute);
    // The entry is looked at afresh, since EEXIST does not tell whether it is a folder, a file or
    // a link.
    if (::lstat(name.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // The user's own link to the user's own folder is that folder; anyone else's is not.
        if (st.st_uid != ::geteuid() || ::stat(name.constData(), &st) != 0 ||
            st.st_uid != ::geteuid())
            return false;
    }
    // After an accepted link, st describes the link's target, so this and the mode check below
    // apply to the real folder.
    if (!S_ISDIR(st.st_mode))
        return false;
    // A folder of ours that an earlier version (or a loose umask) left open to others.
    if (st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return ::chmod(name.constData(), S_IRWXU) == 0;
    return true;
}

// Both arguments must come from the same state of the file, or the identity matches no real one.
// The time is in nanoseconds: 5 s and 25 ns give 5000000025. Seconds are widened to 64 bits before
// multiplying, so the product does not overflow a smaller type.
FileIdentity identityOf(const struct stat& st, const QByteArray& data) {
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()};
}

// Compares the cheap marks first and reads the file only when one of them differs. A file that
// cannot be found counts as unchanged.
bool changedOnDisk(const QString& fileName, const FileIdentity& known) {
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (quint64(st.st_dev) == known.device && quint64(st.st_ino) == known.inode &&
        qint64(st.st_size) == known.size && modified == known.modifiedNs)
        return false;
    // Touched, copied back or rewritten: only what it holds tells.
    QFile file(fileName);
    // What cannot be read cannot be shown to be the same, so it counts as changed.
    if (!S_ISREG(st.st_mode) || !file.open(QIODevice::ReadOnly))
        return true;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return true;
    // Equal content under a new inode or time is no change, so a touched or restored file raises
    // no false alarm.
    return hash.result().toHex() != known.sha256;
}

// Compares device and inode after following links, so a symbolic or hard link equals the file it
// leads to, however the paths are spelled. An empty or missing name equals nothing, not even
// itself.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Follows links and returns nothing when a regular file stands at the end. stat needs no right to
// read the file itself, only to pass the folders on the way, so opening it may still fail.
std::optional<SessionError> checkRegularFile(const QString& fileName) {
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return SessionError{"no such file",
                                QCoreApplication::translate("kalvora", "файл не найден")};
        case ELOOP:
            return SessionError{
                "a loop of symbolic links",
                QCoreApplication::translate("kalvora", "ссылки на файл замыкаются в круг")};
        case EACCES:
            return SessionError{"no permission to read it",
                                QCoreApplication::translate("kalvora", "нет прав на чтение файла")};
        default:
            return SessionError{reasonEnglish(errno), reasonShown(errno)};
        }
    }
    if (!S_ISREG(st.st_mode)) {
        const auto [english, shown] = kindOf(st.st_mode);
        return SessionError{QString("not a regular file but %1").arg(english), translated(shown)};
    }
    return std::nullopt;
}

} // namespace kalvora
