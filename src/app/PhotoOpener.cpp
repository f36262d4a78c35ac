/*
 * Loads photos for two frames off the interface thread, puts them into frame and document, then
 * checks in the background whether a file still has the hash saved with the session. A rising
 * counter ties this together: latestLoad holds the newest number for a frame, and a load or hash
 * that finishes with an older one is dropped, so choices may overlap. restore leads through open
 * to checkHash; both restore and checkHash can fall back to clear and locate, which opens a file
 * as the user's own choice.
 */
#include "PhotoOpener.h"

#include "Loupe.h"
#include "PhotoFrame.h"
#include "PhotoLoader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

PhotoOpener::PhotoOpener(QWidget* parentWindow, Document* doc, const Dialogs* asking,
                         QThreadPool* pool, std::array<PhotoFrame*, 2> photoFrames)
    : QObject(parentWindow), window(parentWindow), document(doc), dialogs(asking), decodes(pool),
      frames(photoFrames) {
    // One thread, so that large files are hashed one after another, apart from the decodes.
    hashes.setMaxThreadCount(1);
}

PhotoOpener::~PhotoOpener() {
    cancelChecks();
    // Loads still pending will no longer report, so their one shared cursor is taken back here.
    // Then queued hashes are dropped and a running one, already told to stop, is waited for.
    if (pending > 0)
        QApplication::restoreOverrideCursor();
    hashes.clear();
    hashes.waitForDone();
}

void PhotoOpener::cancelChecks() {
    for (const auto& run : std::as_const(hashRuns))
        run->store(true); // a photo of gigabytes still being read does not hold up the close
}

FaceView PhotoOpener::viewOf(const PhotoFrame* frame) const {
    return frame == frames[1] ? FaceView::Side : FaceView::Front;
}

QString PhotoOpener::viewName(FaceView view) const {
    return view == FaceView::Front ? tr("передней стороны") : tr("профиля");
}

void PhotoOpener::open(PhotoFrame* frame, const QString& fileName, PhotoRequest request) {
    const quint64 load = ++counter;
    latestLoad[frame] = load;
    // One cursor override serves all loads under way: the first sets it and the last to finish
    // takes it back.
    if (pending++ == 0)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    auto* watcher = new QFutureWatcher<LoadedPhoto>(this);
    connect(watcher, &QFutureWatcher<LoadedPhoto>::finished, this,
            [this, watcher, frame, fileName, load, request] {
                const LoadedPhoto photo = watcher->result();
                watcher->deleteLater();
                // Counted before the test for an outdated load, since such a load was counted at
                // its start too.
                if (--pending == 0)
                    QApplication::restoreOverrideCursor();
                if (latestLoad.value(frame) != load)
                    return; // the user has chosen another photo for this frame since
                // A failed load leaves the frame and the document as they are.
                if (photo.image.isNull()) {
                    dialogs->warn(window, photoWarning(fileName, photo.error));
                    emit finished(frame, false);
                    return;
                }
                const FaceView view = viewOf(frame);
                emit replacing(view);
                // setPicture clears the source file, so the file is set afterwards.
                frame->setPicture(photo.image, photo.pictureSize);
                frame->setSourceFile(fileName, decodes);
                document->setPhoto(view,
                                   PhotoRecord{QFileInfo(fileName).absoluteFilePath(),
                                               request.savedSha256, photo.pictureSize},
                                   request.mirrored, !request.fromSession);
                checkHash(frame, fileName, request.savedSha256);
                if (!request.fromSession)
                    emit openedByUser(frame);
                emit finished(frame, true);
            });
    // Worked out here because widgets must not be used from a worker thread.
    const QSize needed = frame->neededPixels(Loupe::Zoom, window->devicePixelRatioF());
    watcher->setFuture(
        QtConcurrent::run(decodes, [fileName, needed] { return loadPhoto(fileName, needed); }));
}

void PhotoOpener::clear(FaceView view) {
    PhotoFrame* frame = frames[std::size_t(view)];
    frame->setPicture(QImage(), QSize(0, 0));
    latestLoad[frame] = ++counter; // a load or a check still under way is no longer wanted
    document->setPhoto(view, std::nullopt, false, false);
}

void PhotoOpener::restore(FaceView view) {
    PhotoFrame* frame = frames[std::size_t(view)];
    // Copied now, because clear() below wipes the photo and its mirroring in the document.
    const std::optional<PhotoRecord> photo = document->view(view).photo;
    const bool mirrored = document->view(view).mirrored;
    frame->setPicture(QImage(), QSize(0, 0));
    latestLoad[frame] = ++counter;
    if (!photo)
        return;
    if (const auto notAFile = checkRegularFile(photo->path)) {
        // Asked at once, without opening it: a pipe or a device would never answer.
        const QFileInfo info(photo->path);
        // A link whose target is gone fails exists() but is still a link, so it gets the second
        // question.
        const bool missing = !info.exists() && !info.isSymLink();
        const QString question =
            missing
                ? tr("Фото %1 «%2» не найдено. Указать, где оно теперь?")
                      .arg(viewName(view), QDir::toNativeSeparators(photo->path))
                : tr("Фото %1 «%2» нельзя открыть: %3. Указать другой файл?")
                      .arg(viewName(view), QDir::toNativeSeparators(photo->path), notAFile->shown);
        const int answer = dialogs->ask(window, question, {tr("Указать файл…"), tr("Без фото")});
        // Cleared whatever the answer, so a file dialog cancelled in locate leaves the view
        // without a photo.
        clear(view);
        if (answer == 0)
            locate(view, photo->path, mirrored);
        return;
    }
    open(frame, photo->path, {true, mirrored, photo->sha256});
}

void PhotoOpener::locate(FaceView view, const QString& lost, bool mirrored) {
    const QString file =
        dialogs->chooseFile(window, tr("Где фото %1?").arg(viewName(view)), openDialogFilters(),
                            false, QFileInfo(lost).absolutePath());
    // With no saved hash, the new file is not compared with the lost one.
    if (!file.isEmpty())
        open(frames[std::size_t(view)], file, {false, mirrored, {}}); // points elsewhere now
}

void PhotoOpener::checkHash(PhotoFrame* frame, const QString& fileName, const QByteArray& saved) {
    if (const auto running = hashRuns.value(frame))
        running->store(true);
    // Shared by the worker, the map and the slot, so the flag lives as long as one of them holds
    // it.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    hashRuns.insert(frame, cancel);
    const quint64 load = latestLoad.value(frame);
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this,
            [this, watcher, frame, fileName, saved, cancel, load] {
                const QByteArray hash = watcher->result();
                watcher->deleteLater();
                // A newer check may have taken the entry since, and that one must stay.
                if (hashRuns.value(frame) == cancel)
                    hashRuns.remove(frame);
                if (cancel->load() || latestLoad.value(frame) != load || hash.isEmpty())
                    return; // another photo, another session, or the window closing
                const FaceView view = viewOf(frame);
                // Recorded before the comparison, so keeping a changed file needs no further step.
                document->setPhotoHash(view, hash);
                if (saved.isEmpty() || hash == saved)
                    return;
                const bool mirrored = document->view(view).mirrored;
                const int answer = dialogs->ask(
                    window,
                    tr("Фото %1 «%2» изменилось после сохранения сеанса. Открыть его всё равно "
                       "или указать другой файл?")
                        .arg(viewName(view), QDir::toNativeSeparators(fileName)),
                    {tr("Указать файл…"), tr("Открыть это"), tr("Без фото")});
                if (answer == 1 || latestLoad.value(frame) != load)
                    return; // kept, or changed while the question was open
                clear(view);
                if (answer == 0)
                    locate(view, fileName, mirrored);
            });
    watcher->setFuture(QtConcurrent::run(
        &hashes, [fileName, cancel] { return fileSha256(fileName, cancel.get()); }));
}

} // namespace kalvora
