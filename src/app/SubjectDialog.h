#pragma once

#include "session/Session.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kalvora {

/** Asks for the subject's id, name and notes. */
class SubjectDialog : public QDialog {
    Q_OBJECT
public:
    SubjectDialog(const Subject& subject, QWidget* parent);
    Subject subject() const;

    /** Shows the dialog; true and the subject changed when the user accepted. */
    static bool edit(QWidget* parent, Subject& subject);

private:
    void keepNotesWithinLimit();

    Subject original;
    QLineEdit* id = nullptr;
    QLineEdit* name = nullptr;
    QPlainTextEdit* notes = nullptr;
    QLabel* notesLimit = nullptr;
};

} // namespace kalvora
