/*
 * Takes, waits for and gives up an flock lock on a small file, and reads back whom that file names
 * as holder. An attempt clears away whatever is no regular file, opens and locks the path, and
 * keeps the descriptor only if the path still leads to the same inode. That descriptor is the
 * state the methods share: zero or more means locked, -1 means not. While the lock is held its
 * path is also registered for removal by the signal handler, so taking and releasing must keep the
 * descriptor and that registration in step.
 */
#include "FileLock.h"

#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvora {

namespace {

// The effective user, the one that files are created as; a user id without a passwd entry, as in
// some containers, is given as its number.
QString userName() {
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

/** Puts out of the way what stands where a lock file belongs but is none (a folder, a link):
 *  nobody can hold a lock there, so it is free. */
bool clearNonFile(const QByteArray& path) {
    // lstat judges a link itself and not its target. When lstat fails there is nothing to clear,
    // and the open that follows reports any real trouble.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    // rmdir removes only an empty folder, so nothing inside one is lost: a folder with content
    // falls through to the rename below.
    if (S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) == 0 : ::unlink(path.constData()) == 0)
        return true;
    const QByteArray aside = path + ".damaged";
    return ::rename(path.constData(), aside.constData()) == 0;
}

} // namespace

// "/data/x.csv" gives "/data/.x.csv.kalvora-lock". The path is absolute, so a later change of
// working directory does not move the lock.
QString lockFileFor(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.absoluteDir().filePath("." + info.fileName() + ".kalvora-lock");
}

QString hostName() {
    return QSysInfo::machineHostName();
}

FileLock::FileLock(QString fileName) : name(std::move(fileName)) {}

FileLock::~FileLock() {
    unlock();
}

FileLock::Outcome FileLock::tryLock() {
    if (fd >= 0)
        return Outcome::Locked;
    const QByteArray path = QFile::encodeName(name);
    const auto failed = [this](int code) {
        failure = {QString("cannot lock %1: %2").arg(quoted(name), ::strerrordesc_np(code)),
                   QCoreApplication::translate("kalvora", "не удалось создать файл блокировки: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(code)))};
        return Outcome::Failed;
    };
    // Each pass starts over after losing a race for the name; the limit keeps a name that changes
    // constantly from holding the caller here.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!clearNonFile(path))
            return failed(errno);
        // O_NOFOLLOW makes a link that appeared after clearNonFile fail with ELOOP, and the next
        // pass clears it.
        int opened = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (opened < 0 && errno == EACCES) // a lock of another user's: it can still be taken
            opened = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (opened < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENOENT)
                continue; // something took its place meanwhile
            return failed(errno);
        }
        // LOCK_NB returns at once when another holds the lock; the waiting is done in lock().
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(opened);
            if (code == EWOULDBLOCK || code == EINTR)
                return Outcome::HeldElsewhere;
            return failed(code);
        }
        // The holder before us removes the file as it lets go: then the name leads elsewhere.
        struct stat mine {
        }, named{};
        // Without this comparison two processes could both believe they hold the lock, one on a
        // removed file and one on its successor.
        if (::fstat(opened, &mine) != 0 || ::stat(path.constData(), &named) != 0 ||
            mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
            ::close(opened);
            continue;
        }
        fd = opened;
        // Registered only once the lock is known to be ours, so that a signal does not remove
        // another holder's file.
        signalHandle = removeOnSignal(path);
        const QByteArray about =
            QString("host=%1\npid=%2\nuser=%3\nsince=%4\n")
                .arg(hostName())
                .arg(QCoreApplication::applicationPid())
                .arg(userName(), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                .toUtf8();
        // Who holds it is only for messages: a full disk leaves the lock without it.
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, about.constData(), about.size(), 0) < 0 &&
            ::ftruncate(fd, 0) != 0) {
            // nothing more to do: an empty or partial lock file is still the lock
        }
        return Outcome::Locked;
    }
    // Losing every race counts as held, not as failed, so lock() goes on trying.
    return Outcome::HeldElsewhere;
}

// The time is checked after an attempt, so 0 still tries once. With 50 the attempts come at about
// 0, 20, 40 and 60 ms, and the last one's outcome is returned. Failed ends the wait at once.
FileLock::Outcome FileLock::lock(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const Outcome outcome = tryLock();
        if (outcome != Outcome::HeldElsewhere || waited.elapsed() >= milliseconds)
            return outcome;
        QThread::msleep(20);
    }
}

void FileLock::unlock() {
    if (fd < 0)
        return;
    const QByteArray path = QFile::encodeName(name);
    struct stat mine {
    }, named{};
    // The name is removed while the lock is still held, and only if it leads to our inode. Closing
    // first would let another process lock the file and then lose its name to us.
    if (::fstat(fd, &mine) == 0 && ::lstat(path.constData(), &named) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
        ::unlink(path.constData());
    keepOnSignal(signalHandle);
    signalHandle = -1;
    ::close(fd);
    // Makes a second call, such as the destructor's after an explicit unlock, do nothing.
    fd = -1;
}

std::optional<LockHolder> FileLock::holder(const QString& fileName) {
    QFile file(fileName);
    struct stat st {};
    // Checked before opening, since opening a named pipe for reading would wait for a writer.
    if (::lstat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    LockHolder who;
    // The content may be anything, so the amount read and the length of each value are bounded;
    // unknown keys are skipped.
    for (const QByteArray& line : file.read(4096).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1)).left(256);
        if (key == "host")
            who.host = value;
        else if (key == "pid")
            who.pid = value.toLongLong();
        else if (key == "user")
            who.user = value;
        else if (key == "since")
            who.since = QDateTime::fromString(value, Qt::ISODate);
    }
    // A pid that is no number reads as 0, so "pid=abc" without a host counts as nothing readable.
    if (who.host.isEmpty() && who.pid == 0)
        return std::nullopt;
    return who;
}

} // namespace kalvora
