#include "Recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace kalvora {

namespace {

constexpr const char* OriginKey = "recoveryOf";

/** A recovery file's lock: held by its window, or claimed by a window offering it. */
std::unique_ptr<QLockFile> lockFor(const QString& recoveryFile) {
    auto lock = std::make_unique<QLockFile>(recoveryFile + ".lock");
    lock->setStaleLockTime(0); // stale only when its process is gone, never by age
    return lock;
}

/** This window's own name: no other running window can have the same process id, and the time
 *  and a count tell apart the windows of one process and of a process id used again. */
QString ownName() {
    static std::atomic_int count = 0;
    return QString("session-%1-%2-%3.kalvora")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz"))
        .arg(++count);
}

} // namespace

void LeftWork::discard() {
    QFile::remove(fileName);
    claim.reset();
}

RecoveryFile::RecoveryFile(QString folderName)
    : folder(std::move(folderName)), file(QDir(folder).filePath(ownName())) {}

RecoveryFile::~RecoveryFile() = default;

QString RecoveryFile::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           "/Kalvora/recovery";
}

bool RecoveryFile::lock() {
    if (held)
        return true;
    // The work names a person and points at their photos: the folders are the owner's only.
    if (!makePrivateFolder(QFileInfo(folder).absolutePath()) || !makePrivateFolder(folder))
        return false;
    auto lock = lockFor(file);
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    return true;
}

std::optional<SessionError> RecoveryFile::write(const Session& session, const QString& origin) {
    if (!lock())
        return SessionError{
            QString("cannot write %1: the recovery folder cannot be made").arg(quoted(file)),
            QCoreApplication::translate("kalvora::session",
                                        "папку восстановления не удалось создать")};
    Session kept = session;
    // Where the work belongs, so that a restore can save it back there.
    kept.result.insert(OriginKey, origin);
    return writeSessionFile(kept, file);
}

void RecoveryFile::remove() {
    QFile::remove(file);
}

std::vector<LeftWork> RecoveryFile::leftBehind() const {
    std::vector<LeftWork> found;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({"*.kalvora"}, QDir::Files)) {
        if (info.absoluteFilePath() == QFileInfo(file).absoluteFilePath())
            continue;
        std::shared_ptr<QLockFile> claim = lockFor(info.absoluteFilePath());
        if (!claim->tryLock(0))
            continue; // its window still runs, or another window is offering it now
        LeftWork work{info.absoluteFilePath(),
                      info.lastModified(),
                      readSessionFile(info.absoluteFilePath()),
                      {},
                      claim};
        if (auto* session = std::get_if<Session>(&work.session))
            work.origin = session->result.take(OriginKey).toString();
        found.push_back(std::move(work));
    }
    std::sort(found.begin(), found.end(),
              [](const LeftWork& a, const LeftWork& b) { return a.written > b.written; });
    return found;
}

bool RecoveryFile::adopt(LeftWork& work) {
    if (!lock())
        return false;
    QFile::remove(file);
    if (!QFile::rename(work.fileName, file))
        return false;
    work.claim.reset();
    return true;
}

} // namespace kalvora
