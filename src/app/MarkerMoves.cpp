#include "MarkerMoves.h"

#include "SelectionPoint.h"

namespace kalvora {

MoveMarkersCommand::MoveMarkersCommand(const QString& text, std::vector<MarkerMove> markerMoves)
    : QUndoCommand(text), moves(std::move(markerMoves)) {}

void MoveMarkersCommand::redo() {
    for (const MarkerMove& move : moves) {
        move.marker->setPositionX(move.after.X);
        move.marker->setPositionY(move.after.Y);
    }
}

void MoveMarkersCommand::undo() {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        it->marker->setPositionX(it->before.X);
        it->marker->setPositionY(it->before.Y);
    }
}

} // namespace kalvora
