#pragma once

#include "landmarks/Point.h"

#include <QUndoCommand>

#include <vector>

namespace kalvora {

class SelectionPoint;

/** One marker going from one position to another. */
struct MarkerMove {
    SelectionPoint* marker;
    TPointF before;
    TPointF after;
};

/** Marker moves undone and redone as one step: a whole drag, a key press, a reset, or placing
 *  the remaining markers. Moves apply in their order, x before y; undo runs them backwards. */
class MoveMarkersCommand : public QUndoCommand {
public:
    MoveMarkersCommand(const QString& text, std::vector<MarkerMove> moves);

    void redo() override;
    void undo() override;

private:
    std::vector<MarkerMove> moves;
};

} // namespace kalvora
