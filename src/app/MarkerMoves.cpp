/*
 * Undo steps that write stored positions and states into markers, optionally together with a photo
 * change. Pushing a command on a QUndoStack runs its redo at once, so building one changes nothing
 * by itself. The commands keep plain marker pointers, so the markers must outlive the history.
 */
#include "MarkerMoves.h"

#include <algorithm>

namespace kalvora {

MoveMarkersCommand::MoveMarkersCommand(const QString& text, std::vector<MarkerMove> markerMoves)
    : QUndoCommand(text), moves(std::move(markerMoves)) {}

void MoveMarkersCommand::redo() {
    for (const MarkerMove& move : moves) {
        move.marker->setPositionX(move.after.X);
        move.marker->setPositionY(move.after.Y);
        move.marker->setState(move.stateAfter);
    }
}

void MoveMarkersCommand::undo() {
    // Backwards matters when a marker occurs twice: after 10 to 12 and 12 to 15, it ends at 10.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        it->marker->setPositionX(it->before.X);
        it->marker->setPositionY(it->before.Y);
        it->marker->setState(it->stateBefore);
    }
}

PhotoStepCommand::PhotoStepCommand(const QString& text, std::function<void()> redoStep,
                                   std::function<void()> undoStep, std::vector<MarkerMove> moves,
                                   const void* key)
    : MoveMarkersCommand(text, std::move(moves)), redoPhoto(std::move(redoStep)),
      undoPhoto(std::move(undoStep)), mergeKey(key) {}

void PhotoStepCommand::redo() {
    redoPhoto();
    MoveMarkersCommand::redo();
}

void PhotoStepCommand::undo() {
    MoveMarkersCommand::undo();
    undoPhoto();
}

// Qt offers only commands with equal ids other than -1, and all keyed steps share id 1, so the key
// tells them apart.
bool PhotoStepCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const PhotoStepCommand*>(other);
    if (!next || next->mergeKey != mergeKey)
        return false;
    // The first undoPhoto stays: turns 0 to 3 and 3 to 5 become 0 to 5. The newest redo must
    // therefore reach its result without the earlier ones.
    redoPhoto = next->redoPhoto;
    for (const MarkerMove& move : next->moves) {
        const auto it = std::find_if(moves.begin(), moves.end(),
                                     [&](const MarkerMove& m) { return m.marker == move.marker; });
        if (it == moves.end()) {
            moves.push_back(move);
        } else {
            it->after = move.after;
            it->stateAfter = move.stateAfter;
        }
    }
    return true;
}

} // namespace kalvora
