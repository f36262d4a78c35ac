#pragma once

#include "SelectionPoint.h"
#include "landmarks/Point.h"

#include <QUndoCommand>

#include <functional>
#include <vector>

namespace kalvora {

/** One marker going from one position and state to another. */
struct MarkerMove {
    SelectionPoint* marker;
    TPointF before;
    TPointF after;
    MarkerState stateBefore;
    MarkerState stateAfter;

    /** From where the marker stands now. */
    static MarkerMove to(SelectionPoint* marker, TPointF after, MarkerState state) {
        return {marker, marker->position(), after, marker->state(), state};
    }
};

/** Marker moves undone and redone as one step: a whole drag, a key press, a reset, placing the
 *  remaining markers, confirming one. Moves apply in their order, x before y; undo runs them
 *  backwards. */
class MoveMarkersCommand : public QUndoCommand {
public:
    MoveMarkersCommand(const QString& text, std::vector<MarkerMove> moves);

    void redo() override;
    void undo() override;

protected:
    std::vector<MarkerMove> moves;
};

/** A change of a photo (a turn, a mirroring) together with the markers that follow it. Steps
 *  with the same merge key that follow each other, like the turns of one slider drag, merge
 *  into one. */
class PhotoStepCommand : public MoveMarkersCommand {
public:
    PhotoStepCommand(const QString& text, std::function<void()> redoPhoto,
                     std::function<void()> undoPhoto, std::vector<MarkerMove> moves,
                     const void* mergeKey = nullptr);

    void redo() override;
    void undo() override;
    int id() const override { return mergeKey ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    std::function<void()> redoPhoto;
    std::function<void()> undoPhoto;
    const void* mergeKey;
};

} // namespace kalvora
