/*
 * Joins two undo histories to one pair of window actions. The actions trigger the group, the group
 * passes the call to its active stack, and the group's signals bring back whether each action is
 * enabled and what it is called. Switching stacks therefore needs no extra refresh.
 */
#include "UndoActions.h"

#include "StepNames.h"

#include <QAction>
#include <QUndoGroup>
#include <QUndoStack>
#include <QWidget>

namespace kalvora {

UndoActions::UndoActions(QWidget* window, QUndoStack* front, QUndoStack* side)
    : QObject(window), group(new QUndoGroup(this)), undo(new QAction(window)),
      redo(new QAction(window)) {
    group->addStack(front);
    group->addStack(side);
    group->setActiveStack(front);
    undo->setObjectName("UndoAction");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo->setObjectName("RedoAction");
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Owned by the window and added to it, so the shortcuts work without either action being in a
    // menu.
    for (QAction* action : {undo, redo})
        window->addAction(action);
    connect(undo, &QAction::triggered, group, &QUndoGroup::undo);
    connect(redo, &QAction::triggered, group, &QUndoGroup::redo);
    connect(group, &QUndoGroup::canUndoChanged, undo, &QAction::setEnabled);
    connect(group, &QUndoGroup::canRedoChanged, redo, &QAction::setEnabled);
    connect(group, &QUndoGroup::undoTextChanged, this, &UndoActions::retranslate);
    connect(group, &QUndoGroup::redoTextChanged, this, &UndoActions::retranslate);
    // The group signals only changes, and the front stack became active before the connections
    // were made, so the starting state is read by hand.
    undo->setEnabled(group->canUndo());
    redo->setEnabled(group->canRedo());
    retranslate();
}

void UndoActions::setActiveStack(QUndoStack* stack) {
    group->setActiveStack(stack);
}

// Runs on a language change and also whenever the step to undo or redo changes; with no step to
// name, the plain verb is shown.
void UndoActions::retranslate() {
    const QString undone = shownStepName(group->undoText()),
                  redone = shownStepName(group->redoText());
    undo->setText(undone.isEmpty() ? tr("Отменить") : tr("Отменить: %1").arg(undone));
    redo->setText(redone.isEmpty() ? tr("Повторить") : tr("Повторить: %1").arg(redone));
}

} // namespace kalvora
