#include "StudyIndex.h"

#include <QDir>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <atomic>

namespace kalvora {

namespace {

/** Raised when what the index keeps changes shape: an older index is made anew. */
constexpr int IndexVersion = 1;

QString newConnectionName() {
    static std::atomic_int count{0};
    return QString("kalvora-study-index-%1").arg(++count);
}

/** What tells a session file as it is now from the same file changed: its size, when its content
 *  and when its entry last changed (an atomic replace gives a new entry). */
qint64 modified(const QFileInfo& file) {
    return file.lastModified().toMSecsSinceEpoch();
}
qint64 changed(const QFileInfo& file) {
    return file.metadataChangeTime().toMSecsSinceEpoch();
}

} // namespace

StudyIndex::StudyIndex(const QString& file) {
    if (!open(file)) {
        // Damaged, or of another program's making: it holds nothing that is not in the
        // sessions, so it is made anew.
        for (const char* part : {"", "-wal", "-shm"})
            QFile::remove(file + part);
        open(file);
    }
}

StudyIndex::~StudyIndex() {
    if (connection.isEmpty())
        return;
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

QString StudyIndex::defaultFile() {
    // One index for the window and the command line alike.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           "/kalvora/study-index.sqlite";
}

bool StudyIndex::open(const QString& file) {
    const QString name = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec("PRAGMA user_version") && q.next();
            if (ok && q.value(0).toInt() != IndexVersion)
                ok = q.exec("DROP TABLE IF EXISTS sessions") &&
                     q.exec(QString("PRAGMA user_version = %1").arg(IndexVersion));
            ok = ok && q.exec("PRAGMA journal_mode = WAL") &&
                 q.exec("CREATE TABLE IF NOT EXISTS sessions (path TEXT PRIMARY KEY, "
                        "folder TEXT NOT NULL, size INTEGER NOT NULL, modified INTEGER NOT NULL, "
                        "changed INTEGER NOT NULL, row BLOB NOT NULL)") &&
                 q.exec("CREATE INDEX IF NOT EXISTS by_folder ON sessions (folder)");
        }
        db.close();
        if (ok)
            ok = db.open();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    connection = name;
    return true;
}

std::optional<StudyRow> StudyIndex::find(const QFileInfo& session) const {
    if (connection.isEmpty())
        return std::nullopt;
    // A folder's entries are read at once: one query, not one a session.
    if (session.absolutePath() != keptFolder) {
        keptFolder = session.absolutePath();
        kept.clear();
        QSqlQuery q(QSqlDatabase::database(connection, false));
        q.setForwardOnly(true);
        q.prepare("SELECT path, size, modified, changed, row FROM sessions WHERE folder = ?");
        q.addBindValue(keptFolder);
        if (q.exec())
            while (q.next())
                kept.insert(q.value(0).toString(),
                            {q.value(1).toLongLong(), q.value(2).toLongLong(),
                             q.value(3).toLongLong(), q.value(4).toByteArray()});
    }
    const auto entry = kept.constFind(session.absoluteFilePath());
    if (entry == kept.cend() || entry->size != session.size() ||
        entry->modified != modified(session) || entry->changed != changed(session))
        return std::nullopt;
    std::optional<StudyRow> row = studyRowFromJson(QJsonDocument::fromJson(entry->row).object());
    if (row && row->session != session.absoluteFilePath())
        return std::nullopt;
    return row;
}

void StudyIndex::store(const QFileInfo& session, const StudyRow& row) {
    if (connection.isEmpty())
        return;
    kept.remove(session.absoluteFilePath());
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.prepare("INSERT OR REPLACE INTO sessions (path, folder, size, modified, changed, row) "
              "VALUES (?, ?, ?, ?, ?, ?)");
    q.addBindValue(session.absoluteFilePath());
    q.addBindValue(session.absolutePath());
    q.addBindValue(session.size());
    q.addBindValue(modified(session));
    q.addBindValue(changed(session));
    q.addBindValue(QJsonDocument(studyRowToJson(row)).toJson(QJsonDocument::Compact));
    q.exec(); // a row not kept is read from its session next time
}

void StudyIndex::beginBatch() {
    if (!connection.isEmpty())
        QSqlDatabase::database(connection, false).transaction();
}

void StudyIndex::endBatch() {
    if (!connection.isEmpty())
        QSqlDatabase::database(connection, false).commit();
}

void StudyIndex::forgetOthers(const QString& folder, const QSet<QString>& present) {
    if (connection.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    q.prepare("SELECT path FROM sessions WHERE folder = ?");
    q.addBindValue(QDir(folder).absolutePath());
    if (!q.exec())
        return;
    QStringList gone;
    while (q.next())
        if (!present.contains(q.value(0).toString()))
            gone << q.value(0).toString();
    QSqlQuery remove(db);
    remove.prepare("DELETE FROM sessions WHERE path = ?");
    for (const QString& path : gone) {
        remove.addBindValue(path);
        remove.exec();
    }
}

} // namespace kalvora
