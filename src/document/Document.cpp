/*
 * Holds the session being worked on and is where it changes. Edits that can be undone are pushed
 * as commands on one undo stack per view; the commands call back into apply(), setAngle(),
 * toggleMirrored() and assignScale(), which write the data and emit the signals for it. When a
 * stack's index moves, noteChange() marks the work unsaved and a current result stale, unless the
 * step touched nothing but a scale. Loading, saving, the subject and the state of a determination
 * go past the stacks and set their flags directly.
 */
#include "Document.h"

#include "landmarks/Similarity.h"
#include "session/Disputes.h"
#include "session/Result.h"

#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvora {

/** Landmarks of one view moved as one step: a whole drag, a key press, a reset, placing the
 *  rest, confirming one. Moves apply in their order; undo runs them backwards. */
class LandmarksCommand : public QUndoCommand {
public:
    LandmarksCommand(Document* document, FaceView view, const QString& text,
                     std::vector<LandmarkMove> moves)
        : QUndoCommand(text), document(document), view(view), moves(std::move(moves)) {}

    // QUndoStack::push() calls redo() itself, so a command changes nothing until it is pushed and
    // must not be applied by hand as well.
    void redo() override {
        for (const LandmarkMove& move : moves)
            document->apply(view, move, true);
    }
    void undo() override {
        // Backwards, so that a landmark moved twice in one command ends at the position it had
        // before the first of the two moves.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            document->apply(view, *it, false);
    }

protected:
    Document* document;
    FaceView view;
    std::vector<LandmarkMove> moves;
};

/** A turn or a mirroring of a view's photo, with the landmarks that follow it. Turns that
 *  follow each other, like those of one slider drag, merge into one step. */
class PhotoCommand : public LandmarksCommand {
public:
    static constexpr int TurnId = 1;
    /** A turn from one angle to another; without angles, a mirroring. */
    PhotoCommand(Document* document, FaceView view, const QString& text,
                 std::vector<LandmarkMove> moves, std::optional<std::pair<int, int>> turn)
        : LandmarksCommand(document, view, text, std::move(moves)), angles(turn) {}

    void redo() override {
        changePhoto(true);
        LandmarksCommand::redo();
    }
    // The reverse of redo(): the landmarks go back first, then the photo.
    void undo() override {
        LandmarksCommand::undo();
        changePhoto(false);
    }
    // The stack offers a command for merging when its id equals that of the one before. Front and
    // side get different ids, and -1 keeps mirrorings out of it.
    int id() const override { return angles ? TurnId + int(view) : -1; }
    // Keeps the first start and takes the last end: a turn from 0 to 5 followed by one from 5 to 9
    // becomes one from 0 to 9, and one undo goes back to 0. The later command has already been
    // applied by then, so just the record is joined here.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = dynamic_cast<const PhotoCommand*>(other);
        if (!next || !angles || !next->angles || next->view != view)
            return false;
        angles->second = next->angles->second;
        for (const LandmarkMove& move : next->moves) {
            const auto it = std::find_if(moves.begin(), moves.end(), [&](const LandmarkMove& m) {
                return m.index == move.index;
            });
            // A landmark the earlier turn did not move, for instance because it lay outside the
            // frame then, joins with its own starting position.
            if (it == moves.end()) {
                moves.push_back(move);
            } else {
                it->after = move.after;
                it->stateAfter = move.stateAfter;
            }
        }
        return true;
    }

private:
    // Mirroring is its own inverse, so it needs no direction; a turn has to know which of its two
    // angles to set.
    void changePhoto(bool forward) {
        if (angles)
            document->setAngle(view, forward ? angles->second : angles->first);
        else
            document->toggleMirrored(view);
    }

    std::optional<std::pair<int, int>> angles;
};

/** A view's scale set, replaced or removed. */
class ScaleCommand : public QUndoCommand {
public:
    ScaleCommand(Document* document, FaceView view, const QString& text,
                 std::optional<ScaleSetting> before, std::optional<ScaleSetting> after)
        : QUndoCommand(text), document(document), view(view), before(std::move(before)),
          after(std::move(after)) {}
    void redo() override { document->assignScale(view, after); }
    void undo() override { document->assignScale(view, before); }

private:
    Document* document;
    FaceView view;
    std::optional<ScaleSetting> before, after;
};

namespace {

// QTransform applies the last call to a point first: the centre goes to the origin, the turn is
// made, and the centre goes back. About (10, 10) by 90 degrees, (20, 10) becomes (10, 0), then (0,
// 10), then (10, 20).
QTransform turnAbout(QPointF centre, double degrees) {
    return QTransform()
        .translate(centre.x(), centre.y())
        .rotate(degrees)
        .translate(-centre.x(), -centre.y());
}

} // namespace

Document::Document(QObject* parent) : QObject(parent), work(Session::blank()) {
    for (QUndoStack*& stack : stacks) {
        stack = new QUndoStack(this);
        // Pushing, undoing and redoing all move the index, so this one connection covers them. The
        // commands have set the touched flags by the time noteChange() reads them.
        connect(stack, &QUndoStack::indexChanged, this, &Document::noteChange);
    }
}

Document::~Document() = default;

TPointF Document::position(FaceView v, int index) const {
    // Scale markers share the index space of the landmarks, counted from ScaleMarkerBase. The view
    // must have a scale when such an index is asked for, as the optional is read without a test.
    if (isScaleMarker(index))
        return view(v).scale->points[std::size_t(index - ScaleMarkerBase)];
    return view(v).landmarks[std::size_t(index)].units;
}

MarkerState Document::state(FaceView v, int index) const {
    // A scale marker is the user's: where it stands is where it was put.
    if (isScaleMarker(index))
        return MarkerState::Placed;
    return view(v).landmarks[std::size_t(index)].state;
}

std::optional<Scale> Document::scale(FaceView v) const {
    const Scales both = scales();
    return v == FaceView::Front ? both.front : both.side;
}

Scales Document::scales() const {
    return scalesOf(work);
}

ScaleFault Document::scaleFault(FaceView v) const {
    if (!view(v).scale)
        return ScaleFault::None;
    return kalvora::scaleFault(*view(v).scale, scale(FaceView::Front));
}

// Gives the place and the uncertainty of a landmark or a scale marker alike, so that callers need
// not tell them apart. The pointers lead into the session and must not be kept past a load or a
// change of scale.
std::pair<TPointF*, double*> Document::marker(FaceView v, int index) {
    if (isScaleMarker(index)) {
        ScaleSetting& scale = *edit(v).scale;
        const std::size_t k = std::size_t(index - ScaleMarkerBase);
        return {&scale.points[k], &scale.sigmas[k]};
    }
    LandmarkRecord& l = edit(v).landmarks[std::size_t(index)];
    return {&l.units, &l.sigma};
}

TPointF Document::samplePosition(FaceView v, int index) {
    return v == FaceView::Front ? FrontLandmarkTable[std::size_t(index)].sample
                                : SideLandmarkTable[std::size_t(index)].sample;
}

FrameGeometry Document::frameGeometry(FaceView v) const {
    const ViewRecord& record = view(v);
    return {PhotoFrameUnits, record.photo ? record.photo->size : QSize(), record.angle,
            record.photo && record.mirrored};
}

QUndoStack* Document::undoStack(FaceView v) const {
    return stacks[std::size_t(v)];
}

// A copy of the work as it should be written. The positions in units are what the document edits;
// the pixels are worked out afresh from them here, so whatever pixels the work held before are
// dropped.
Session Document::session() const {
    Session session = work;
    for (FaceView v : FaceViews) {
        ViewRecord& record = v == FaceView::Front ? session.front : session.side;
        // Mirrored has a meaning just for a photo; without one the flag is cleared in the copy.
        record.mirrored = record.photo && record.mirrored;
        const FrameGeometry geometry = frameGeometry(v);
        for (LandmarkRecord& l : record.landmarks) {
            l.pixels.reset();
            if (!record.photo)
                continue;
            const QPointF pixel = geometry.toPicture(QPointF(l.units.X, l.units.Y));
            // A landmark can stand beside the photo and then has no pixel: on a photo 1000 wide,
            // one that falls at x = 1010 is left without.
            if (QRectF(QPointF(), QSizeF(record.photo->size)).contains(pixel))
                l.pixels = pixel;
        }
    }
    return session;
}

// --- Edits
// ----------------------------------------------------------------------------------------

void Document::moveLandmarks(FaceView v, const QString& text, std::vector<LandmarkMove> moves) {
    // Fills in what undo needs but callers do not give: the old uncertainty and, for a landmark,
    // its whole record. This has to come before the push, which applies the moves and overwrites
    // both.
    for (LandmarkMove& move : moves) {
        move.sigmaBefore = *marker(v, move.index).second;
        if (!isScaleMarker(move.index))
            move.recordBefore = view(v).landmarks[std::size_t(move.index)];
    }
    // Without moves no step is pushed, so the undo list gets no entry that does nothing.
    if (!moves.empty())
        undoStack(v)->push(new LandmarksCommand(this, v, text, std::move(moves)));
}

// Confirms a point where it stands. One already placed is taken again just for a smaller
// uncertainty: placed at 3, it is confirmed at 2 but refused at 3 or 4. False means that no step
// was made.
bool Document::confirm(FaceView v, int index, const QString& text, double sigma) {
    const MarkerState before = state(v, index);
    // A point the program put, or one placed before at a coarser zoom, confirmed closer now.
    const bool finer =
        before == MarkerState::Placed && sigma < view(v).landmarks[std::size_t(index)].sigma;
    if (!awaitsCheck(before) && !finer)
        return false;
    const TPointF p = position(v, index);
    moveLandmarks(v, text, {{index, p, p, before, MarkerState::Placed, sigma}});
    return true;
}

void Document::resetToSample(FaceView v, const QString& text) {
    std::vector<LandmarkMove> moves;
    const auto add = [&](int number) {
        // The reset orders hold landmark numbers, which start at 1, while the records are indexed
        // from 0.
        const int i = number - 1;
        moves.push_back(
            {i, position(v, i), samplePosition(v, i), state(v, i), MarkerState::Sample, 0});
    };
    if (v == FaceView::Front)
        std::for_each(FrontResetOrder.begin(), FrontResetOrder.end(), add);
    else
        std::for_each(SideResetOrder.begin(), SideResetOrder.end(), add);
    moveLandmarks(v, text, std::move(moves));
}

std::vector<std::optional<Contradiction>> Document::contradictions(FaceView v) const {
    return kalvora::contradictions(work, v == FaceView::Front);
}

// A move to the same place: the point stays, becomes Placed, and apply() sets its disputed mark
// because disputedAfter is 1. As a step it can be undone like a move.
void Document::keepDisputed(FaceView v, int index, const QString& text) {
    const TPointF p = position(v, index);
    LandmarkMove keep{index, p, p, state(v, index), MarkerState::Placed};
    keep.disputedAfter = 1;
    moveLandmarks(v, text, {keep});
}

void Document::setCheckCompanions(FaceView v, std::vector<int> indices) {
    std::vector<int>& kept = companions[v == FaceView::Front ? 0 : 1];
    if (kept == indices)
        return;
    kept = std::move(indices);
    emit checkCompanionsChanged(v);
}

bool Document::isCheckCompanion(FaceView v, int index) const {
    const std::vector<int>& kept = companions[v == FaceView::Front ? 0 : 1];
    return std::find(kept.begin(), kept.end(), index) != kept.end();
}

void Document::setSilhouette(FaceView v, std::vector<TPointF> line) {
    // A line of more points than a session keeps is thinned evenly, its ends kept.
    if (line.size() > std::size_t(MaxSilhouettePoints)) {
        std::vector<TPointF> thinned;
        // Spreads the kept points over the whole line. If the maximum were 5, a line of 9 points
        // would have a step of 8 / 4 = 2 and keep points 0, 2, 4, 6 and 8. The step is above 1
        // here, so no point is taken twice.
        const double step = double(line.size() - 1) / (MaxSilhouettePoints - 1);
        for (int k = 0; k < MaxSilhouettePoints; ++k)
            thinned.push_back(line[std::size_t(std::lround(k * step))]);
        line = std::move(thinned);
    }
    edit(v).silhouette = std::move(line);
}

void Document::setIrisEdges(FaceView v, std::vector<TPointF> edges) {
    irises[v == FaceView::Front ? 0 : 1] = std::move(edges);
}

// Drops what was found on the photo: the silhouette, the iris edges and the found record of each
// landmark. The landmarks' positions and states stay.
void Document::forgetPlacementFindings(FaceView v) {
    setSilhouette(v, {});
    setIrisEdges(v, {});
    for (LandmarkRecord& l : edit(v).landmarks)
        l.found.reset();
}

namespace {
// The side landmarks on the profile line: all but S5, S6, S9 and S13, which lie inside the head
// or on its back.
constexpr std::array<bool, SideLandmarkCount> OnProfileLine{true,  true, true,  true, false, false,
                                                            true,  true, false, true, true,  true,
                                                            false, true, true,  true, true};
// Further than this from the line, a point is left where the fit put it: the line is not there.
constexpr double SnapWithin = 12; // units

TPointF nearestOn(const std::vector<TPointF>& line, TPointF p) {
    // The point itself is the answer when the line is empty or has nothing near. The comparison is
    // strict, so a line point exactly 12 units away is not taken, while of two at 5 and 9 the one
    // at 5 is. It snaps to the line's own points, not to places between them.
    TPointF best = p;
    double nearest = SnapWithin;
    for (const TPointF& q : line)
        if (const double d = std::hypot(double(q.X - p.X), double(q.Y - p.Y)); d < nearest) {
            nearest = d;
            best = q;
        }
    return best;
}
} // namespace

std::vector<int> Document::placeRemaining(FaceView v, const QString& text) {
    // From the landmarks the user placed; the others, estimated before or never moved, follow.
    std::vector<TPointF> from, to;
    // Each placed landmark gives a pair, its position on the sample face and where the user put
    // it, and the similarity is fitted from the one set to the other.
    for (int i = 0; i < landmarkCount(v); ++i)
        if (state(v, i) == MarkerState::Placed) {
            from.push_back(samplePosition(v, i));
            to.push_back(position(v, i));
        }
    const std::optional<Similarity> fit = fitSimilarity(from, to);
    // No fit, no change: the empty list tells the caller that nothing was moved and no step was
    // made.
    if (!fit)
        return {};
    // Measured on the sample face, where distances do not depend on the size of the face in the
    // photo. The distance goes into the uncertainty given to an estimated landmark.
    const auto nearestPlaced = [&from](TPointF sample) {
        double nearest = std::numeric_limits<double>::max();
        for (const TPointF& p : from)
            nearest = std::min(nearest, std::hypot(double(p.X - sample.X), double(p.Y - sample.Y)));
        return nearest;
    };
    std::vector<LandmarkMove> moves;
    std::vector<int> moved;
    for (int i = 0; i < landmarkCount(v); ++i)
        if (state(v, i) != MarkerState::Placed) {
            const TPointF sample = samplePosition(v, i);
            // Clamped first, then snapped, so the search along the profile starts from a point
            // inside the rectangle. This `to` is one point and hides the list of the same name
            // above.
            TPointF to = clampToRectangle(fit->apply(sample));
            if (v == FaceView::Side && OnProfileLine[std::size_t(i)])
                to = nearestOn(silhouette(v), to);
            moves.push_back({i, position(v, i), to, state(v, i), MarkerState::Estimated,
                             placedRestSigma(nearestPlaced(sample))});
            moved.push_back(i);
        }
    moveLandmarks(v, text, std::move(moves));
    return moved;
}

// Takes a placement for the landmarks the user has not placed; Placed ones are passed over.
// Shorter lists are allowed: with 3 units and 2 sigmas, landmark 2 gets the default uncertainty of
// its new state, and one beyond the end of toCheck becomes Estimated. The indices moved are
// returned.
std::vector<int> Document::applyPlacement(FaceView v, const std::vector<TPointF>& units,
                                          const std::vector<double>& sigmas, const QString& text,
                                          const std::vector<bool>& toCheck) {
    std::vector<LandmarkMove> moves;
    std::vector<int> moved;
    for (int i = 0; i < landmarkCount(v) && std::size_t(i) < units.size(); ++i)
        if (state(v, i) != MarkerState::Placed) {
            const std::size_t n = std::size_t(i);
            const MarkerState now =
                n < toCheck.size() && toCheck[n] ? MarkerState::ToCheck : MarkerState::Estimated;
            const double sigma = n < sigmas.size() ? sigmas[n] : defaultSigma(now);
            moves.push_back({i, position(v, i), units[n], state(v, i), now, sigma});
            moves.back().found = true; // the program's own evidence from now on
            moved.push_back(i);
        }
    moveLandmarks(v, text, std::move(moves));
    return moved;
}

std::vector<LandmarkMove> Document::followingPhoto(FaceView v, const QTransform& change) const {
    // What the user put on the photo moves with it; landmarks on the sample face stay.
    std::vector<LandmarkMove> moves;
    for (int i = 0; i < landmarkCount(v); ++i) {
        const TPointF p = position(v, i);
        // Tested against the frame as it is before the change: a point beside the photo does not
        // belong to it and stays where it is.
        if (state(v, i) == MarkerState::Sample || !PhotoFrameUnits.contains(QPointF(p.X, p.Y)))
            continue;
        const QPointF q = change.map(QPointF(p.X, p.Y));
        // The move holds the old position as it was, so undo brings it back exactly even where
        // clamping cut the new one short. The state is the same on both sides, as following the
        // photo confirms nothing.
        moves.push_back(
            {i, p, clampToRectangle({float(q.x()), float(q.y())}), state(v, i), state(v, i)});
    }
    // The scale's markers on the photo move with it too.
    for (int k = 0; k < scaleMarkerCount(v); ++k) {
        const int i = ScaleMarkerBase + k;
        const TPointF p = position(v, i);
        if (!PhotoFrameUnits.contains(QPointF(p.X, p.Y)))
            continue;
        const QPointF q = change.map(QPointF(p.X, p.Y));
        moves.push_back({i, p, clampToRectangle({float(q.x()), float(q.y())}), MarkerState::Placed,
                         MarkerState::Placed});
    }
    return moves;
}

void Document::turnPhoto(FaceView v, int degrees, const QString& text) {
    const int before = view(v).angle;
    if (degrees == before)
        return;
    // The landmarks already stand on the photo as turned so far, so they turn by the difference:
    // from 10 to 15 degrees they move by 5.
    const QTransform turn = turnAbout(PhotoFrameUnits.center(), degrees - before);
    undoStack(v)->push(
        new PhotoCommand(this, v, text, followingPhoto(v, turn), std::pair{before, degrees}));
}

void Document::mirrorPhoto(FaceView v, const QString& text) {
    // Left to right within the frame, as the photo is shown: turn and all.
    const QPointF centre = PhotoFrameUnits.center();
    const QTransform turn = turnAbout(centre, view(v).angle);
    // Maps x to twice the centre minus x: with the centre at 100, 130 goes to 70. In the product
    // below QTransform applies the left factor first, so a point is turned back upright, mirrored
    // and turned again, which matches a photo mirrored before its turn.
    const QTransform mirror(-1, 0, 0, 1, 2 * centre.x(), 0);
    undoStack(v)->push(
        new PhotoCommand(this, v, text, followingPhoto(v, turn.inverted() * mirror * turn), {}));
}

// --- Changes without a step
// ------------------------------------------------------------------------

void Document::apply(FaceView v, const LandmarkMove& move, bool forward) {
    const auto [units, sigma] = marker(v, move.index);
    *units = forward ? move.after : move.before;
    // A negative sigmaAfter means that the move leaves the uncertainty alone, in both directions.
    if (move.sigmaAfter >= 0)
        *sigma = forward ? move.sigmaAfter : move.sigmaBefore;
    // A scale marker has no state and no evidence, so it ends here, before othersTouched is set.
    // That is how noteChange() knows a step that moved just the scale.
    if (isScaleMarker(move.index)) {
        scaleTouched = true;
        emit landmarkChanged(v, move.index);
        emitScaleChanged(v);
        return;
    }
    othersTouched = true;
    LandmarkRecord& l = edit(v).landmarks[std::size_t(move.index)];
    l.state = forward ? move.stateAfter : move.stateBefore;
    // A point kept against the program's evidence is disputed where it was kept: a move ends it.
    if (move.found) {
        // Forward, the place the program chose becomes its evidence; backwards, the evidence of an
        // earlier placement returns, or none if there was none.
        l.found = forward ? std::optional(move.after) : move.recordBefore.found;
        l.foundSigma = forward ? move.sigmaAfter : move.recordBefore.foundSigma;
        l.foundToCheck =
            forward ? move.stateAfter == MarkerState::ToCheck : move.recordBefore.foundToCheck;
    }
    // Undo restores the old mark whatever the move did. Going forward, an explicit disputedAfter
    // decides, then a change of place clears the mark, and a move on the spot leaves it as it was.
    if (!forward)
        l.disputed = move.recordBefore.disputed;
    else if (move.disputedAfter >= 0)
        l.disputed = move.disputedAfter == 1;
    else if (move.after != move.before)
        l.disputed = false;
    emit landmarkChanged(v, move.index);
}

// Writes the position straight in, without an undo step and without marking the work unsaved. A
// caller that wants either must remember the old position and push a move afterwards.
void Document::setPosition(FaceView v, int index, TPointF p) {
    TPointF* units = marker(v, index).first;
    if (*units == p)
        return;
    *units = p;
    emit landmarkChanged(v, index);
    if (isScaleMarker(index))
        emitScaleChanged(v);
}

void Document::setScale(FaceView v, std::optional<ScaleSetting> setting, const QString& text) {
    // The same setting again makes no step.
    if (setting == view(v).scale)
        return;
    undoStack(v)->push(new ScaleCommand(this, v, text, view(v).scale, std::move(setting)));
}

void Document::assignScale(FaceView v, const std::optional<ScaleSetting>& setting) {
    scaleTouched = true;
    edit(v).scale = setting;
    emitScaleChanged(v);
}

void Document::emitScaleChanged(FaceView v) {
    emit scaleChanged(v);
    // The side may take the front's scale.
    if (v == FaceView::Front)
        emit scaleChanged(FaceView::Side);
}

void Document::setState(FaceView v, int index, MarkerState s, const QString& text) {
    if (isScaleMarker(index) || state(v, index) == s)
        return; // a scale marker is always the user's
    const TPointF at = position(v, index);
    moveLandmarks(v, text, {{index, at, at, state(v, index), s, defaultSigma(s)}});
}

void Document::setAngle(FaceView v, int degrees) {
    // Set ahead of the early return. A turn also moves the scale's markers, which sets
    // scaleTouched, and without this flag such a step could pass for one that changed the scale
    // alone.
    othersTouched = true;
    if (view(v).angle == degrees)
        return;
    edit(v).angle = degrees;
    forgetPlacementFindings(v); // they were found on the photo as it stood
    emit photoChanged(v);
}

void Document::toggleMirrored(FaceView v) {
    othersTouched = true;
    if (!view(v).photo)
        return; // nothing shown to mirror; the landmarks on the frame moved all the same
    edit(v).mirrored = !view(v).mirrored;
    forgetPlacementFindings(v);
    emit photoChanged(v);
}

void Document::setPhoto(FaceView v, std::optional<PhotoRecord> photo, bool mirrored, bool opened) {
    ViewRecord& record = edit(v);
    // What placement found stays with the photo it was found on: a session's own photo, shown
    // again as the session has it, keeps it.
    const bool same = !opened && record.photo && photo && record.photo->path == photo->path &&
                      record.photo->size == photo->size && record.mirrored == mirrored;
    // Comes after the comparison above, which needs the old photo still in the record.
    record.photo = std::move(photo);
    record.mirrored = record.photo && mirrored;
    if (!same)
        forgetPlacementFindings(v);
    emit photoChanged(v);
    if (opened) {
        // Opening a photo is a change but no undo step, so no stack reports it and noteChange() is
        // called by hand. With `opened` false the work is not marked unsaved.
        othersTouched = true;
        noteChange();
    }
}

void Document::setPhotoHash(FaceView v, const QByteArray& sha256) {
    if (view(v).photo)
        edit(v).photo->sha256 = sha256;
}

// The subject is not on an undo stack and leaves the result's state alone, so this sets the
// modified flag itself instead of going through noteChange().
void Document::setSubject(const Subject& subject) {
    if (subject == work.subject)
        return;
    work.subject = subject;
    emit subjectChanged();
    setModified(true);
    emit changed();
}

// --- The whole
// ------------------------------------------------------------------------------------

void Document::load(const Session& session, const QString& fileName,
                    std::optional<FileIdentity> onDisk) {
    // Clearing the stacks below moves their index, which calls noteChange(); this flag keeps that
    // from marking the session just loaded as changed.
    loading = true;
    work = session;
    // What was left out in reading is kept beside the session, and the list in the work is emptied
    // so that it does not go along in later copies of the session.
    loadedWithout = std::move(work.leftOut);
    work.leftOut.clear();
    // The old steps hold positions and records of the work before and would write them into this
    // one.
    for (QUndoStack* stack : stacks)
        stack->clear();
    file = fileName;
    identity = std::move(onDisk);
    readOnly = false;
    // None even if the session carries a stored result, which stays in the work. It takes
    // showResult() or a run to make one current.
    result = ResultState::None;
    changedDuringRun = false;
    for (FaceView v : FaceViews) {
        setIrisEdges(v, {}); // not kept; the silhouette and the points found are
        for (int i = 0; i < landmarkCount(v); ++i)
            emit landmarkChanged(v, i);
        emit photoChanged(v);
        emit scaleChanged(v);
    }
    loading = false;
    // Emits modifiedChanged() if there was unsaved work before, which is when the autosave removes
    // its recovery file.
    setModified(false);
    emit subjectChanged();
    emit fileNameChanged();
    emit resultStateChanged();
    emit loaded();
}

std::optional<SessionError> Document::open(const QString& fileName) {
    FileIdentity identity;
    auto read = readSessionFile(fileName, &identity);
    if (auto* error = std::get_if<SessionError>(&read))
        return *error;
    // Reached just when the whole file was read; after an error the document still holds its
    // earlier work and file name.
    load(std::get<Session>(read), QFileInfo(fileName).absoluteFilePath(), identity);
    return std::nullopt;
}

bool Document::fileChangedOnDisk() const {
    return !file.isEmpty() && identity && changedOnDisk(file, *identity);
}

void Document::setReadOnly(bool on) {
    // There is no signal of its own for this: fileNameChanged() stands for the name and the
    // read-only flag together.
    if (on == readOnly)
        return;
    readOnly = on;
    emit fileNameChanged();
}

void Document::markUnsaved() {
    setModified(true);
    emit changed();
}

std::optional<SessionError> Document::saveTo(const QString& fileName) {
    // The dates are set on a copy and taken into the work after the write has succeeded, so a
    // failed save leaves the document modified and under its old name. The creation date is set
    // once, on the first save without one.
    Session saved = session();
    const QDateTime now = QDateTime::currentDateTime();
    if (!saved.subject.created.isValid())
        saved.subject.created = now;
    saved.subject.modified = now;
    FileIdentity written;
    if (auto failure = writeSessionFile(saved, fileName, &written))
        return failure;
    work.subject = saved.subject;
    // Worked out before the name and the flag are overwritten. Saving a read-only document under
    // its own name counts too, as the flag is lifted.
    const bool renamed = file != fileName || readOnly;
    file = fileName;
    identity = written;
    readOnly = false;
    setModified(false);
    if (renamed)
        emit fileNameChanged();
    return std::nullopt;
}

void Document::noteChange() {
    if (loading)
        return;
    setModified(true);
    // A step that only set or moved the scale changes no result: it is millimetres beside it.
    const bool scaleOnly = scaleTouched && !othersTouched;
    // The flags describe one step, so they are cleared as soon as they have been read; left
    // standing, they would colour the next one.
    scaleTouched = othersTouched = false;
    if (scaleOnly) {
        emit changed();
        return;
    }
    switch (result) {
    case ResultState::Running:
        // The run is not stopped. A landmark dragged meanwhile is remembered here, and finishRun()
        // then shows the result as stale instead of current.
        changedDuringRun = true;
        break;
    case ResultState::Current:
        result = ResultState::Stale;
        emit resultStateChanged();
        break;
    case ResultState::None:
    case ResultState::Stale:
        break;
    }
    emit changed();
}

void Document::setModified(bool on) {
    // Signals a real switch alone, so a second edit of unsaved work does not emit
    // modifiedChanged() again.
    if (on == modified)
        return;
    modified = on;
    emit modifiedChanged(on);
}

// --- The determination
// ----------------------------------------------------------------------------

void Document::beginRun() {
    result = ResultState::Running;
    changedDuringRun = false;
    emit resultStateChanged();
}

void Document::finishRun(const QJsonObject& json) {
    work.result = json;
    result = changedDuringRun ? ResultState::Stale : ResultState::Current;
    emit resultStateChanged();
}

// An empty object takes the result away. Any other counts as current at once, without a run.
void Document::showResult(const QJsonObject& json) {
    work.result = json;
    result = json.isEmpty() ? ResultState::None : ResultState::Current;
    emit resultStateChanged();
}

} // namespace kalvora
