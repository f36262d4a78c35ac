#include "Recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvora {

namespace {

/** Where an older version kept the work's origin: inside the session's result. */
constexpr const char* OldOriginKey = "recoveryOf";
/** The first line of a recovery file: what the list of left work shows, readable without
 *  reading the whole session. */
constexpr const char* HeaderKey = "kalvoraRecovery";
constexpr qint64 MaxHeaderBytes = 64 * 1024;

/** A recovery file's lock: held by its window, or claimed by a window offering it. */
std::unique_ptr<FileLock> lockFor(const QString& recoveryFile) {
    return std::make_unique<FileLock>(recoveryFile + ".lock");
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

QJsonObject identityToJson(const FileIdentity& id) {
    return {{"device", QString::number(id.device)},
            {"inode", QString::number(id.inode)},
            {"size", QString::number(id.size)},
            {"modifiedNs", QString::number(id.modifiedNs)},
            {"sha256", QString::fromLatin1(id.sha256)}};
}

std::optional<FileIdentity> identityFromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return FileIdentity{
        o.value("device").toString().toULongLong(), o.value("inode").toString().toULongLong(),
        o.value("size").toString().toLongLong(), o.value("modifiedNs").toString().toLongLong(),
        o.value("sha256").toString().toLatin1()};
}

/** The header line of a recovery file, or none for a file of an older version. */
std::optional<QJsonObject> headerOf(const QByteArray& firstLine) {
    const QJsonDocument doc = QJsonDocument::fromJson(firstLine);
    if (!doc.isObject() || !doc.object().contains(HeaderKey))
        return std::nullopt;
    return doc.object();
}

/** Whether the entry is a regular file of this user's; the reason for the user otherwise. */
std::optional<QString> notOurs(const QString& fileName) {
    struct stat st {};
    if (::lstat(QFile::encodeName(fileName).constData(), &st) != 0)
        return QCoreApplication::translate("kalvora", "файл исчез");
    if (S_ISLNK(st.st_mode))
        return QCoreApplication::translate("kalvora", "это ссылка на другой файл");
    if (!S_ISREG(st.st_mode))
        return QCoreApplication::translate("kalvora", "это не обычный файл");
    if (st.st_uid != ::geteuid())
        return QCoreApplication::translate("kalvora", "файл принадлежит другому пользователю");
    return std::nullopt;
}

/** A recovery file's session, as written (an older version's with its origin inside). */
std::variant<Session, SessionError> readRecoveryFile(const QString& fileName) {
    if (const auto reason = notOurs(fileName))
        return SessionError{QString("%1 is no recovery file of ours").arg(quoted(fileName)),
                            *reason};
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return SessionError{f.errorString(),
                            QCoreApplication::translate("kalvora", "нет прав на чтение файла")};
    if (f.size() > MaxRecoveryBytes + MaxHeaderBytes)
        return SessionError{
            "larger than a recovery file can be",
            QCoreApplication::translate("kalvora", "файл слишком велик для сеанса")};
    const QByteArray first = f.readLine(MaxHeaderBytes);
    QByteArray json = headerOf(first) ? QByteArray() : first;
    json += f.read(MaxRecoveryBytes + 1);
    return sessionFromJson(json, fileName);
}

/** Reads what the list shows of left work; for a file of an older version, the whole of it. */
void readHeader(LeftWork& work) {
    QFile f(work.fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        work.unreadable = SessionError{
            f.errorString(), QCoreApplication::translate("kalvora", "нет прав на чтение файла")};
        return;
    }
    if (const auto header = headerOf(f.readLine(MaxHeaderBytes))) {
        work.origin = header->value("origin").toString();
        work.originIdentity = identityFromJson(header->value("originFile"));
        work.subjectId = header->value("subjectId").toString();
        work.subjectName = header->value("subjectName").toString();
        return;
    }
    const auto session = readRecoveryFile(work.fileName);
    if (const auto* error = std::get_if<SessionError>(&session)) {
        work.unreadable = *error;
        return;
    }
    work.subjectId = std::get<Session>(session).subject.id;
    work.subjectName = std::get<Session>(session).subject.name;
    work.origin = std::get<Session>(session).result.value(OldOriginKey).toString();
}

} // namespace

std::variant<Session, SessionError> LeftWork::read() const {
    auto read = readRecoveryFile(fileName);
    if (auto* session = std::get_if<Session>(&read))
        session->result.remove(OldOriginKey);
    return read;
}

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
    if (lock->tryLock() != FileLock::Outcome::Locked)
        return false;
    held = std::move(lock);
    return true;
}

std::optional<SessionError> RecoveryFile::write(const Session& session, const QString& origin,
                                                const std::optional<FileIdentity>& originIdentity) {
    if (!lock())
        return SessionError{
            QString("cannot write %1: the recovery folder %2 cannot be made or locked")
                .arg(quoted(file), quoted(folder)),
            QCoreApplication::translate("kalvora", "папку восстановления «%1» не удалось создать")
                .arg(folder)};
    QJsonObject header{{HeaderKey, 1},
                       {"origin", origin},
                       {"subjectId", session.subject.id.left(MaxSubjectFieldLength)},
                       {"subjectName", session.subject.name.left(MaxSubjectFieldLength)}};
    if (originIdentity)
        header.insert("originFile", identityToJson(*originIdentity));
    const QByteArray data =
        QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + sessionToJson(session, file);
    if (data.size() > MaxRecoveryBytes)
        return SessionError{QString("cannot write %1: the work is larger than 16 MiB").arg(file),
                            QCoreApplication::translate(
                                "kalvora", "работа больше 16 МиБ: сократите заметки о субъекте")};
    // The name itself is replaced: a link put in its place is never written through.
    return writeWholeFile(data, file, nullptr, AtomicFile::Links::Replace);
}

void RecoveryFile::remove() {
    QFile::remove(file);
}

std::optional<LeftWork> RecoveryFile::claim(const QString& fileName) const {
    const QFileInfo info(fileName);
    if (info.absoluteFilePath() == QFileInfo(file).absoluteFilePath() || notOurs(fileName))
        return std::nullopt;
    std::shared_ptr<FileLock> claim = lockFor(info.absoluteFilePath());
    if (claim->tryLock() != FileLock::Outcome::Locked)
        return std::nullopt;
    LeftWork work;
    work.fileName = info.absoluteFilePath();
    work.written = info.lastModified();
    work.claim = claim;
    readHeader(work);
    return work;
}

LeftBehind RecoveryFile::leftBehind() const {
    LeftBehind left;
    const QDir dir(folder);
    const QStringList names = dir.entryList({"*.kalvora"}, QDir::AllEntries | QDir::System |
                                                               QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        if (path == QFileInfo(file).absoluteFilePath())
            continue;
        if (const auto reason = notOurs(path)) {
            // Set aside under a name no window offers or writes: looked at, never followed.
            const QString aside = path + ".set-aside";
            if (::rename(QFile::encodeName(path).constData(),
                         QFile::encodeName(aside).constData()) == 0)
                left.setAside << QString("%1 (%2)").arg(name, *reason);
            continue;
        }
        std::shared_ptr<FileLock> claim = lockFor(path);
        switch (claim->tryLock()) {
        case FileLock::Outcome::Locked:
            break;
        case FileLock::Outcome::HeldElsewhere:
            continue; // its window still runs, or another window is offering it now
        case FileLock::Outcome::Failed:
            left.unavailable = claim->error();
            continue;
        }
        if (notOurs(path))
            continue; // taken by a window that started at the same moment
        LeftWork work;
        work.fileName = path;
        work.written = QFileInfo(path).lastModified();
        work.claim = claim;
        readHeader(work);
        left.work.push_back(std::move(work));
    }
    // Locks whose window died before it wrote anything.
    for (const QString& name : dir.entryList({"*.kalvora.lock"}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.absoluteFilePath(name);
        if (!QFileInfo::exists(path.chopped(5)) && path.chopped(5) != file)
            FileLock(path).tryLock(); // taken and let go: removed, when nobody holds it
    }
    std::sort(left.work.begin(), left.work.end(),
              [](const LeftWork& a, const LeftWork& b) { return a.written > b.written; });
    return left;
}

bool RecoveryFile::adopt(LeftWork& work) {
    if (!lock())
        return false;
    QFile::remove(file);
    if (::rename(QFile::encodeName(work.fileName).constData(),
                 QFile::encodeName(file).constData()) != 0)
        return false;
    work.claim.reset();
    return true;
}

} // namespace kalvora
