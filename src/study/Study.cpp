/*
 * Turns a folder of photos and session files into table rows, and makes new session files for
 * photo pairs. readStudy groups the file names into subjects, takes rows from the index where they
 * still hold, reads the other sessions in parallel and stores those from the calling thread.
 * writePairedSession builds a session in memory and hands it to writeNewSession, which locks
 * before it writes.
 */
#include "Study.h"

#include "StudyIndex.h"
#include "StudyPairs.h"
#include "photo/PhotoLoader.h"
#include "session/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

namespace kalvora {

bool isPhotoName(const QString& fileName) {
    static const QStringList suffixes = [] {
        QStringList s;
        for (const QString& pattern : photoPatterns())
            s << pattern.mid(1); // "*.jpg" → ".jpg"
        return s;
    }();
    // The suffix keeps its dot, so with ".jpg" in the list "a.JPG" passes and "ajpg" does not.
    for (const QString& suffix : suffixes)
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    return false;
}

QString sessionFileFor(const QString& folder, const QString& name) {
    // Appended, not substituted: "A.1" keeps its ".1", and completeBaseName() in readStudy gets
    // the same name back.
    return QDir(folder).absoluteFilePath(name + "." + SessionSuffix);
}

std::optional<SessionError> writeNewSession(const Session& session, const QString& file) {
    // Taken before the check, and alive until the return, so that the check and the write are one
    // step to other windows. isSymLink() is tested as well because exists() follows links and
    // denies one whose target is gone.
    FileLock lock(lockFileFor(file));
    if (lock.tryLock() == FileLock::Outcome::HeldElsewhere)
        return SessionError{
            QString("%1 is open in another window; it was not written").arg(quoted(file)),
            QCoreApplication::translate("kalvora::study",
                                        "сеанс «%1» открыт в другом окне, он не записан")
                .arg(QFileInfo(file).fileName())};
    // Without a lock (none can be made in the folder) the check below still guards.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
        return SessionError{
            QString("%1 exists already; it was not written over").arg(quoted(file)),
            QCoreApplication::translate("kalvora::study", "сеанс «%1» уже есть, он не перезаписан")
                .arg(QFileInfo(file).fileName())};
    return writeSessionFile(session, file);
}

std::optional<SessionError> writePairedSession(const QString& front, const QString& side,
                                               const QString& folder, const QString& name) {
    const QString file = sessionFileFor(folder, name);
    Session session = Session::blank();
    // Both photos are opened before anything is written, so a failure on either leaves no session
    // behind. The small image only shows that the photo loads; the record keeps path, hash and
    // picture size.
    for (const auto& [photo, view] : {std::pair{front, &session.front}, {side, &session.side}}) {
        const LoadedPhoto loaded = loadPhoto(photo, QSize(64, 64));
        if (loaded.image.isNull())
            return SessionError{QString("%1: the photo cannot be opened").arg(quoted(photo)),
                                photoWarning(photo, loaded.error)};
        view->photo =
            PhotoRecord{QFileInfo(photo).absoluteFilePath(), fileSha256(photo), loaded.pictureSize};
    }
    session.subject.id = name;
    session.subject.created = session.subject.modified = QDateTime::currentDateTimeUtc();
    return writeNewSession(session, file);
}

namespace {

// Runs on worker threads, so it touches neither the index nor the study; a failed read becomes a
// row too.
StudyRow readRow(const QString& sessionFile) {
    std::variant<Session, SessionError> read = readSessionFile(sessionFile);
    if (const auto* error = std::get_if<SessionError>(&read))
        return unreadableSession(sessionFile, *error);
    return summariseSession(std::get<Session>(read), sessionFile);
}

} // namespace

Study readStudy(const QString& folder, const QString& indexFile,
                const std::atomic_bool* cancelled) {
    Study study;
    const QDir dir(folder);
    study.folder = dir.absolutePath();
    const StudyListing listing =
        pairStudyFiles(dir.entryList(QDir::Files | QDir::Readable, QDir::Name), isPhotoName);

    StudyIndex index(indexFile);
    study.rows.resize(listing.subjects.size());
    // Positions in study.rows. unread[k], asRead[k] and read[k] belong to one session: if only
    // rows 1 and 3 are unknown, unread is {1, 3} and read[1] ends up in rows[3].
    std::vector<std::size_t> unread;
    // Each unread session as it was before it was read: the index keeps its row under that, so
    // that a session changed while being read is read again next time, never kept as it was.
    std::vector<QFileInfo> asRead;
    QSet<QString> sessions;
    for (std::size_t i = 0; i < listing.subjects.size(); ++i) {
        const StudySubject& s = listing.subjects[i];
        if (s.session.isEmpty()) {
            study.rows[i] =
                photoPairRow(s.name, dir.absoluteFilePath(s.front), dir.absoluteFilePath(s.side));
            continue;
        }
        const QFileInfo file(dir.absoluteFilePath(s.session));
        // Noted whether the index knows it or not, since forgetOthers drops the folder's entries
        // missing from this set.
        sessions.insert(file.absoluteFilePath());
        if (std::optional<StudyRow> kept = index.find(file)) {
            study.rows[i] = std::move(*kept);
            ++study.fromIndex;
        } else {
            study.rows[i].session = file.absoluteFilePath();
            unread.push_back(i);
            file.size(); // one stat fills every field; QFileInfo keeps it
            asRead.push_back(file);
        }
    }
    // The sessions the index does not know, read on every core; each is kept as it is read.
    std::vector<StudyRow> read = QtConcurrent::blockingMapped<std::vector<StudyRow>>(
        unread, [&study, cancelled](std::size_t i) {
            // Checked once a session: a read already begun runs to its end, and those not begun
            // give an empty row.
            if (cancelled && cancelled->load())
                return StudyRow{};
            return readRow(study.rows[i].session);
        });
    index.beginBatch();
    for (std::size_t k = 0; k < unread.size(); ++k) {
        if (read[k].session.isEmpty())
            continue; // cancelled: listed by its name alone
        // Stored before the move below, which takes the contents out of read[k].
        index.store(asRead[k], read[k]);
        study.rows[unread[k]] = std::move(read[k]);
        ++study.read;
    }
    for (std::size_t k = 0; k < unread.size(); ++k) {
        StudyRow& row = study.rows[unread[k]];
        if (row.name.isEmpty())
            row.name = QFileInfo(row.session).completeBaseName();
    }
    // Still inside the batch, so the one-by-one deletes share the stores' transaction.
    if (!(cancelled && cancelled->load()))
        index.forgetOthers(study.folder, sessions);
    index.endBatch();

    // The photos a session names are its subject's, whatever their names.
    QSet<QString> named;
    for (const StudyRow& row : study.rows)
        named << row.front << row.side;
    for (const QString& photo : listing.unpaired)
        if (!named.contains(dir.absoluteFilePath(photo)))
            study.unpaired << dir.absoluteFilePath(photo);
    return study;
}

} // namespace kalvora
