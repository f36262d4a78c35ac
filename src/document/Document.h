#pragma once

#include "FrameGeometry.h"
#include "landmarks/Evidence.h"
#include "landmarks/Similarity.h"
#include "session/Result.h"
#include "session/Session.h"

#include <QJsonObject>
#include <QObject>

#include <array>
#include <optional>
#include <vector>

class QUndoStack;

namespace kalvora {

/** Which photo of the face. */
enum class FaceView { Front, Side };
inline constexpr std::array<FaceView, 2> FaceViews{FaceView::Front, FaceView::Side};

/** How uncertain a landmark brought over by «Расставить остальные» is, `distance` units from
 *  the nearest landmark the user placed: 2 units where the similarity is pinned down, and 5 %
 *  more of the distance, since a face differs from the sample more the further one goes. */
inline double placedRestSigma(double distance) {
    return 2 + 0.05 * distance;
}

/** Where a photo stands in its view's landmark rectangle, in units: the same frame for both. */
inline constexpr QRectF PhotoFrameUnits{8, 8, 257, 321};

/** One landmark going from one position and state to another, and maybe to a new placement
 *  uncertainty. */
struct LandmarkMove {
    int index; ///< 0 for P1 / S1
    TPointF before;
    TPointF after;
    MarkerState stateBefore;
    MarkerState stateAfter;
    double sigmaAfter = -1;  ///< units; negative: the uncertainty stays as it is
    double sigmaBefore = -1; ///< filled in by the document
    /** 1: kept against the program's evidence, 0: no longer; -1: disputed until it moves. */
    int disputedAfter = -1;
    /** Automatic placement put it there: where it is found, and how sure, is the program's
     *  own evidence from then on. */
    bool found = false;
    LandmarkRecord recordBefore{}; ///< filled in by the document: what undo brings back
};

/** How the shown result relates to the landmarks and photos. */
enum class ResultState {
    None,    ///< no determination since the document was opened
    Running, ///< between the front step and the side step of a determination
    Current, ///< the shown result is of the landmarks as they stand
    Stale,   ///< something changed after the determination
};

/** The work of one subject, as the user makes it: for each view the photo (file, hash, upright
 *  size, turn, mirroring) and its landmarks with their states, each view with its own history;
 *  the subject; the last result and whether it is still current; the file it belongs to and
 *  whether it changed since it was saved.
 *
 *  Every change of the user's goes through here, a user's edit as one step of its view's undo
 *  stack. The window and its views only show the document and pass the user's edits to it. */
class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // --- What the views show -------------------------------------------------------------------
    const Subject& subject() const { return work.subject; }
    const ViewRecord& view(FaceView v) const {
        return v == FaceView::Front ? work.front : work.side;
    }
    int landmarkCount(FaceView v) const { return int(view(v).landmarks.size()); }
    /** The markers of a view's scale are addressed like landmarks, from this index on: the
     *  position and the moves of landmark ScaleMarkerBase + k are the scale's marker k. */
    static constexpr int ScaleMarkerBase = 100;
    static bool isScaleMarker(int index) { return index >= ScaleMarkerBase; }
    int scaleMarkerCount(FaceView v) const {
        return view(v).scale ? int(view(v).scale->points.size()) : 0;
    }
    /** A view's scale, as set; and the millimetres a unit it gives (the side may take the
     *  front's). */
    const std::optional<ScaleSetting>& scaleSetting(FaceView v) const { return view(v).scale; }
    std::optional<Scale> scale(FaceView v) const;
    /** Both views' scales, as the result's millimetres take them. */
    Scales scales() const;
    /** Why a view's scale, as set, gives no millimetres (markers dragged together, the front's
     *  scale taken away); ScaleFault::None when it gives them or none is set. */
    ScaleFault scaleFault(FaceView v) const;
    TPointF position(FaceView v, int index) const;
    MarkerState state(FaceView v, int index) const;
    static TPointF samplePosition(FaceView v, int index);
    /** How the view's photo stands in its frame; no picture size when there is no photo. */
    FrameGeometry frameGeometry(FaceView v) const;
    QUndoStack* undoStack(FaceView v) const;

    /** Everything as a session: what a save writes, with each landmark's photo pixels. */
    Session session() const;
    FrontLandmarks frontLandmarks() const { return work.frontLandmarks(); }
    SideLandmarks sideLandmarks() const { return work.sideLandmarks(); }
    QString fileName() const { return file; }
    /** Whether the file the work belongs to holds something else than it did when it was
     *  opened or last saved here: another program or window wrote it meanwhile. */
    bool fileChangedOnDisk() const;
    /** What the reader left out of the session last loaded, and why (a scale that gives no
     *  millimetres). */
    const std::vector<SessionError>& leftOut() const { return loadedWithout; }
    /** What the file held when it was read or written here, where known. */
    const std::optional<FileIdentity>& fileIdentity() const { return identity; }
    /** The work was opened from a file that another window has open: saving asks for another
     *  name. */
    bool isReadOnly() const { return readOnly; }
    void setReadOnly(bool on);
    bool isModified() const { return modified; }
    ResultState resultState() const { return result; }
    /** The last determination, as a session keeps it. */
    const QJsonObject& lastResult() const { return work.result; }

    // --- The user's edits: one undo step each -----------------------------------------------
    /** Moves landmarks of a view as one step, named `text`. */
    void moveLandmarks(FaceView v, const QString& text, std::vector<LandmarkMove> moves);
    /** Confirms a landmark where it stands, as sure as `sigma`: one the program put (estimated
     *  or to check), or one placed before at a coarser zoom (a larger sigma). False otherwise. */
    bool confirm(FaceView v, int index, const QString& text, double sigma);
    /** Puts every landmark of a view back on the sample face, in the view's reset order. */
    void resetToSample(FaceView v, const QString& text);
    /** Where the program's own evidence puts a landmark, when it stands further from there than
     *  the evidence allows: the fit of the face's other points (a point off the face) first,
     *  then the profile's silhouette, then where automatic placement found it. None for a point
     *  on the sample face. */
    std::optional<Contradiction> contradiction(FaceView v, int index) const {
        return contradictions(v)[std::size_t(index)];
    }
    /** The same for every landmark of a view, in its order. */
    std::vector<std::optional<Contradiction>> contradictions(FaceView v) const;
    /** Keeps a landmark where it stands against the program's evidence, as one step: it is
     *  disputed until it moves. */
    void keepDisputed(FaceView v, int index, const QString& text);
    /** Moves the landmarks not placed by the user to where the sample face, fitted to the
     *  placed ones (at least two), has them, as estimated. The indices moved, in order; none
     *  when fewer than two are placed. Each is as uncertain as placedRestSigma says for its
     *  distance from the nearest placed landmark. */
    std::vector<int> placeRemaining(FaceView v, const QString& text);
    /** The profile's front line automatic placement found on the side photo, in units, from
     *  the top of the head down; the points on the profile line that «Расставить остальные»
     *  estimates snap to it, and the check weighs the user's points against it. Kept while the
     *  photo stands as it was, and saved. */
    void setSilhouette(FaceView v, std::vector<TPointF> line);
    const std::vector<TPointF>& silhouette(FaceView v) const { return view(v).silhouette; }
    /** The irises' edges automatic placement found on a front photo, units, in the order
     *  AutoPlacement::irisEdges keeps them; the scale's iris markers start there. Kept, like the
     *  silhouette, while the photo stands as it was (not saved). */
    void setIrisEdges(FaceView v, std::vector<TPointF> edges);
    const std::vector<TPointF>& irisEdges(FaceView v) const {
        return irises[v == FaceView::Front ? 0 : 1];
    }
    /** The points the guided check shows together with the one it asks about: near it, in
     *  view with it, confirmed with it. Not saved. */
    void setCheckCompanions(FaceView v, std::vector<int> indices);
    bool isCheckCompanion(FaceView v, int index) const;
    /** Moves the landmarks not placed by the user to where automatic placement found them, as
     *  estimated with the uncertainty it gave each, or as to check where `toCheck` says so.
     *  The indices moved, in order. */
    std::vector<int> applyPlacement(FaceView v, const std::vector<TPointF>& units,
                                    const std::vector<double>& sigmas, const QString& text,
                                    const std::vector<bool>& toCheck = {});
    /** Turns the view's photo to `degrees` (a whole number), with the landmarks on it; the turns
     *  of one slider drag are one step. */
    void turnPhoto(FaceView v, int degrees, const QString& text);
    /** Mirrors the view's photo left to right within its frame, turn and all, with the
     *  landmarks on it. Without a photo only the landmarks move. */
    void mirrorPhoto(FaceView v, const QString& text);
    /** Gives a landmark another state where it stands, with that state's usual uncertainty, as
     *  one step named `text`. */
    void setState(FaceView v, int index, MarkerState state, const QString& text);
    /** Sets, replaces or (with none) removes a view's scale, as one step. */
    void setScale(FaceView v, std::optional<ScaleSetting> setting, const QString& text);

    // --- Changes that are no undo step ------------------------------------------------------
    /** A landmark shown at a new place at once, as while it is dragged; the drag's end records
     *  the step with moveLandmarks. */
    void setPosition(FaceView v, int index, TPointF position);
    /** The photo a view shows from now on; `opened` when the user opened it (a change of the
     *  work), not when a session brought it back. */
    void setPhoto(FaceView v, std::optional<PhotoRecord> photo, bool mirrored, bool opened);
    /** The photo's hash, once it is known. */
    void setPhotoHash(FaceView v, const QByteArray& sha256);
    void setSubject(const Subject& subject);

    // --- The document as a whole ------------------------------------------------------------
    /** Shows a session: a fresh history, unmodified, belonging to `fileName` (whose content, when
     *  known, `onDisk` tells). */
    void load(const Session& session, const QString& fileName,
              std::optional<FileIdentity> onDisk = std::nullopt);
    /** Reads a session file into the document, all or nothing: on failure the document stays
     *  as it was and the reason is returned. */
    std::optional<SessionError> open(const QString& fileName);
    /** The work is not saved anywhere, as work brought back after a crash. */
    void markUnsaved();
    /** Writes the document to a file; on success it belongs to that file and is unmodified,
     *  with its subject's times set. */
    std::optional<SessionError> saveTo(const QString& fileName);

    // --- The determination ------------------------------------------------------------------
    void beginRun();
    /** The run's result; current, unless something changed while it ran. */
    void finishRun(const QJsonObject& result);
    /** A result shown as it is (a session's, measured again on opening), or none. */
    void showResult(const QJsonObject& result);

signals:
    /** A landmark's (or a scale marker's) position or state changed. */
    void landmarkChanged(kalvora::FaceView view, int index);
    /** A view's scale was set, removed, or one of its markers moved. */
    void scaleChanged(kalvora::FaceView view);
    /** A view's photo, turn or mirroring changed. */
    void photoChanged(kalvora::FaceView view);
    void subjectChanged();
    void modifiedChanged(bool modified);
    void fileNameChanged();
    void resultStateChanged();
    /** The points shown together with the one the check asks about changed. */
    void checkCompanionsChanged(kalvora::FaceView view);
    /** The work changed in what a save keeps. */
    void changed();
    /** A session was loaded in place of the work. */
    void loaded();

private:
    friend class LandmarksCommand;
    friend class PhotoCommand;
    friend class ScaleCommand;

    ViewRecord& edit(FaceView v) { return v == FaceView::Front ? work.front : work.side; }
    void apply(FaceView v, const LandmarkMove& move, bool forward);
    void assignScale(FaceView v, const std::optional<ScaleSetting>& setting);
    void emitScaleChanged(FaceView v);
    /** A landmark's or a scale marker's place and uncertainty, to change. */
    std::pair<TPointF*, double*> marker(FaceView v, int index);
    void setAngle(FaceView v, int degrees);
    void forgetPlacementFindings(FaceView v);
    void toggleMirrored(FaceView v);
    /** Landmarks on the photo (not on the sample face) moved as the photo is by `change`. */
    std::vector<LandmarkMove> followingPhoto(FaceView v, const QTransform& change) const;
    void noteChange();
    void setModified(bool on);

    Session work;
    std::array<QUndoStack*, 2> stacks{};
    std::array<std::vector<int>, 2> companions; ///< see setCheckCompanions
    std::array<std::vector<TPointF>, 2> irises; ///< as placement found them, this photo's
    QString file;
    std::optional<FileIdentity> identity; ///< what the file held when read or written here
    bool readOnly = false;
    std::vector<SessionError> loadedWithout;
    bool modified = false;
    bool loading = false;
    // What the steps since the last noted change touched: the scale only changes no result.
    bool scaleTouched = false;
    bool othersTouched = false;
    ResultState result = ResultState::None;
    bool changedDuringRun = false;
};

} // namespace kalvora
