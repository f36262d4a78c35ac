#pragma once

#include <QObject>

class QAction;
class QUndoGroup;
class QUndoStack;
class QWidget;

namespace kalvora {

/** Undo and Redo for the tab in front: a QUndoGroup over the views' histories, whose active
 *  stack follows the tab, and two window actions (Ctrl+Z, Ctrl+Shift+Z) that say what they undo
 *  («Отменить: Перемещение точки») and are enabled only when there is something to undo. */
class UndoActions : public QObject {
    Q_OBJECT
public:
    UndoActions(QWidget* window, QUndoStack* front, QUndoStack* side);

    /** The history of the tab in front from now on. */
    void setActiveStack(QUndoStack* stack);
    QAction* undoAction() const { return undo; }
    QAction* redoAction() const { return redo; }
    void retranslate();

private:
    QUndoGroup* group;
    QAction* undo;
    QAction* redo;
};

} // namespace kalvora
