/*
 * Turns pairs of photos into written sessions. For one pair, the front and then the side photo is
 * loaded, placed and recorded in a blank session, which is evaluated, written and summarised as a
 * row; a failure or a cancel on the way returns the given row instead. For many pairs, pool
 * threads do this work and queue their rows under a mutex, and the calling thread takes them off
 * and reports them. The cancel flag is shared by the workers and read between the steps.
 */
#include "StudyPlacement.h"

#include "Study.h"

#include "document/Document.h"
#include "genotype/Evaluation.h"
#include "photo/PhotoLoader.h"
#include "session/Result.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kalvora {

namespace {

using Outcome = AutoPlacement::Outcome;

/** Why a view of a pair was not placed, for the window and for the command line. */
SessionError notPlaced(PlacedView view, const AutoPlacement& placed) {
    // Stays null for Placed and Cancelled, which have no text for the window. The literals are
    // only marked here for translation; the lookup happens at the return.
    const char* shown = nullptr;
    switch (placed.outcome) {
    case Outcome::NoPicture:
        shown = QT_TRANSLATE_NOOP("kalvora::study", "фото не открывается");
        break;
    case Outcome::NoModel:
    case Outcome::BadModel:
        shown = QT_TRANSLATE_NOOP("kalvora::study", "модель лица не установлена или повреждена");
        break;
    case Outcome::NoFace:
        shown = QT_TRANSLATE_NOOP("kalvora::study", "на фото спереди не найдено лицо");
        break;
    case Outcome::NotFront:
        shown = QT_TRANSLATE_NOOP("kalvora::study", "на фото спереди лицо в профиль");
        break;
    case Outcome::NoHead:
    case Outcome::NotProfile:
    case Outcome::FacesOtherWay:
        shown = QT_TRANSLATE_NOOP("kalvora::study", "на боковом фото не найден профиль");
        break;
    case Outcome::Placed:
    case Outcome::Cancelled:
        break;
    }
    const QString english = QString("%1 photo: %2")
                                .arg(view == PlacedView::Front ? "front" : "side",
                                     placed.detail.isEmpty() ? "not placed" : placed.detail);
    return {english, QCoreApplication::translate("kalvora::study", shown ? shown : "")};
}

struct PlacedPhoto {
    AutoPlacement placement;
    FrameGeometry frame;
    QSize size;
};

// The picture may be loaded at a reduced size for placement, but the frame and the stored size use
// the photo's own pictureSize. When loading fails both keep their defaults, so check the outcome
// before reading them.
PlacedPhoto placePhoto(const QString& file, PlacedView view, const std::atomic_bool* cancelled) {
    PlacedPhoto placed;
    const LoadedPhoto photo = loadPhoto(file, placementPixels(view));
    if (photo.image.isNull()) {
        placed.placement.outcome = Outcome::NoPicture;
        placed.placement.detail =
            photo.error.isEmpty() ? "the photo cannot be opened" : photo.error;
        return placed;
    }
    placed.size = photo.pictureSize;
    placed.frame = {PhotoFrameUnits, photo.pictureSize};
    placed.placement = autoPlaceFacingSample(photo.image, placed.frame, view, cancelled);
    return placed;
}

// A null flag means the work cannot be cancelled.
bool isCancelled(const std::atomic_bool* cancelled) {
    return cancelled && cancelled->load();
}

} // namespace

// Gives one record for each of the placed units. The toCheck and sigmas lists may be shorter: a
// point past their end counts as Estimated and takes the default sigma of its state.
std::vector<LandmarkRecord> placedLandmarks(const AutoPlacement& placed,
                                            const FrameGeometry& frame) {
    std::vector<LandmarkRecord> records(placed.units.size());
    const QRectF photo(QPointF(), QSizeF(frame.picture));
    for (std::size_t i = 0; i < records.size(); ++i) {
        LandmarkRecord& r = records[i];
        r.units = placed.units[i];
        r.state = i < placed.toCheck.size() && placed.toCheck[i] ? MarkerState::ToCheck
                                                                 : MarkerState::Estimated;
        r.sigma = i < placed.sigmas.size() ? placed.sigmas[i] : defaultSigma(r.state);
        const QPointF pixel = frame.toPicture(QPointF(r.units.X, r.units.Y));
        // A point that falls outside the picture keeps its units but gets no pixel.
        if (photo.contains(pixel))
            r.pixels = pixel;
    }
    return records;
}

StudyRow placeStudyPair(const StudyRow& pair, std::string_view separator,
                        const std::atomic_bool* cancelled) {
    const QString file = sessionFileFor(QFileInfo(pair.front).absolutePath(), pair.name);
    Session session = Session::blank();
    for (const PlacedView view : {PlacedView::Front, PlacedView::Side}) {
        const QString photoFile = view == PlacedView::Front ? pair.front : pair.side;
        const PlacedPhoto placed = placePhoto(photoFile, view, cancelled);
        // Tested before the outcome, so that a cancelled placement hands back the row as it was
        // and is not reported as Failed.
        if (isCancelled(cancelled))
            return pair;
        if (placed.placement.outcome != Outcome::Placed) {
            StudyRow failed = pair;
            failed.state = StudyState::Failed;
            const SessionError why = notPlaced(view, placed.placement);
            // Both parts go into one arg call, so a "%2" inside a file name is not taken for a
            // placeholder.
            failed.error = QString("%1: %2").arg(QFileInfo(photoFile).fileName(), why.shown);
            failed.errorEnglish = why.english;
            return failed;
        }
        ViewRecord& record = view == PlacedView::Front ? session.front : session.side;
        record.photo = PhotoRecord{QFileInfo(photoFile).absoluteFilePath(),
                                   fileSha256(photoFile, cancelled), placed.size};
        // Read after placement, as the frame was built from units and size alone.
        record.mirrored = placed.frame.mirrored;
        record.landmarks = placedLandmarks(placed.placement, placed.frame);
    }
    session.subject.id = pair.name;
    session.subject.created = session.subject.modified = QDateTime::currentDateTimeUtc();
    session.result =
        resultToJson(evaluate(session.frontLandmarks(), session.sideLandmarks(), separator),
                     separator, scalesOf(session));
    // The last look at the flag, which also catches a cancel during hashing or evaluation; a
    // cancel after this no longer stops the write.
    if (isCancelled(cancelled))
        return pair;
    if (const std::optional<SessionError> error = writeNewSession(session, file)) {
        StudyRow failed = pair;
        failed.state = StudyState::Failed;
        failed.error = error->shown;
        failed.errorEnglish = error->english;
        return failed;
    }
    return summariseSession(session, file);
}

void placeStudyPairs(const std::vector<StudyRow>& pairs, std::string_view separator,
                     const std::atomic_bool* cancelled,
                     const std::function<void(const StudyRow&)>& done, int threads) {
    // These three are declared outside the pool's block so that they outlive the tasks that refer
    // to them.
    std::mutex lock;
    std::condition_variable ended;
    std::deque<StudyRow> finished;
    {
        QThreadPool pool;
        pool.setMaxThreadCount(std::max(1, threads));
        for (const StudyRow& pair : pairs)
            pool.start([&, pair] {
                // A cancelled pair still yields a row. The loop below waits for exactly one row a
                // pair, and would wait forever if a task queued none.
                StudyRow row =
                    isCancelled(cancelled) ? pair : placeStudyPair(pair, separator, cancelled);
                const std::lock_guard<std::mutex> hold(lock);
                finished.push_back(std::move(row));
                ended.notify_one();
            });
        for (std::size_t reported = 0; reported < pairs.size(); ++reported) {
            std::unique_lock<std::mutex> hold(lock);
            // The condition is checked before sleeping, so a row queued before this wait is not
            // missed.
            ended.wait(hold, [&] { return !finished.empty(); });
            const StudyRow row = std::move(finished.front());
            finished.pop_front();
            // Released before the callback, so that workers can queue rows while it runs.
            hold.unlock();
            done(row);
        }
    } // the pool waits for its threads here
}

} // namespace kalvora
