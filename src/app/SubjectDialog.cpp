#include "SubjectDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kalvora {

SubjectDialog::SubjectDialog(const Subject& subject, QWidget* parent)
    : QDialog(parent), original(subject) {
    setObjectName("SubjectDialog");
    setWindowTitle(tr("Данные субъекта"));
    id = new QLineEdit(subject.id, this);
    id->setObjectName("SubjectId");
    name = new QLineEdit(subject.name, this);
    name->setObjectName("SubjectName");
    notes = new QPlainTextEdit(subject.notes, this);
    notes->setObjectName("SubjectNotes");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Номер:"), id);
    form->addRow(tr("Имя:"), name);
    form->addRow(tr("Заметки:"), notes);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 300);
}

Subject SubjectDialog::subject() const {
    Subject result = original;
    result.id = id->text().trimmed();
    result.name = name->text().trimmed();
    result.notes = notes->toPlainText();
    return result;
}

bool SubjectDialog::edit(QWidget* parent, Subject& subject) {
    SubjectDialog dialog(subject, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    subject = dialog.subject();
    return true;
}

} // namespace kalvora
