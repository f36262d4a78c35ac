/*
 * Edits a working copy of a subject: the fields start from its values, and the caller's subject is
 * overwritten only after OK. The notes are held to their limit twice, by a slot while they are
 * typed and again when `subject()` reads them out. `edit()` ties the steps together: build, run
 * modally, then copy the result back.
 */
#include "SubjectDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace kalvora {

SubjectDialog::SubjectDialog(const Subject& subject, QWidget* parent)
    : QDialog(parent), original(subject) {
    setObjectName("SubjectDialog");
    setWindowTitle(tr("Данные субъекта"));
    id = new QLineEdit(subject.id, this);
    id->setObjectName("SubjectId");
    id->setMaxLength(MaxSubjectFieldLength);
    name = new QLineEdit(subject.name, this);
    name->setObjectName("SubjectName");
    name->setMaxLength(MaxSubjectFieldLength);
    notes = new QPlainTextEdit(subject.notes.left(MaxSubjectNotesLength), this);
    notes->setObjectName("SubjectNotes");
    notesLimit = new QLabel(this);
    notesLimit->setObjectName("SubjectNotesLimit");
    notesLimit->setText(tr("Заметки не длиннее %1 знаков: лишнее не вошло.")
                            .arg(QLocale().toString(MaxSubjectNotesLength)));
    notesLimit->hide();
    // Notes are limited where they are typed (or pasted), so that a session always stays small
    // enough to open again.
    connect(notes, &QPlainTextEdit::textChanged, this, &SubjectDialog::keepNotesWithinLimit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Номер:"), id);
    form->addRow(tr("Имя:"), name);
    form->addRow(tr("Заметки:"), notes);
    form->addRow(notesLimit);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 300);
}

void SubjectDialog::keepNotesWithinLimit() {
    // characterCount() includes the document's closing paragraph mark, so an empty field counts 1;
    // taking one off gives the length of the text itself.
    if (notes->document()->characterCount() - 1 <= MaxSubjectNotesLength)
        return;
    // setPlainText() emits textChanged, which would enter this slot again.
    const QSignalBlocker quiet(notes);
    notes->setPlainText(notes->toPlainText().left(MaxSubjectNotesLength));
    // Replacing the text puts the cursor back at the start; typing should go on from the end.
    notes->moveCursor(QTextCursor::End);
    notesLimit->show();
}

Subject SubjectDialog::subject() const {
    // Starting from the original keeps the value of anything in the subject that the form does not
    // show.
    Subject result = original;
    result.id = id->text().trimmed();
    result.name = name->text().trimmed();
    result.notes = notes->toPlainText().left(MaxSubjectNotesLength);
    return result;
}

bool SubjectDialog::edit(QWidget* parent, Subject& subject) {
    SubjectDialog dialog(subject, parent);
    // On cancel the caller's subject is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    subject = dialog.subject();
    return true;
}

} // namespace kalvora
