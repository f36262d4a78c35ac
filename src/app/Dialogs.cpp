/*
 * Supplies the window's questions with Qt's own dialogs and builds the file filters they use. The
 * functions are matched to the fields of Dialogs by position, so their order here must follow the
 * struct's. The dialogs run modally, and cancelling one comes back as an ordinary value such as
 * false, an empty text or no list, which the caller has to check.
 */
#include "Dialogs.h"

#include "PairingDialog.h"

#include "PhotoLoader.h"
#include "SubjectDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kalvora {

Dialogs standardDialogs() {
    return {
        [](QWidget* parent, const QString& question) {
            QMessageBox box(QMessageBox::Question,
                            QCoreApplication::translate("kalvora::Dialogs", "Подтверждение"),
                            question, QMessageBox::Yes | QMessageBox::No, parent);
            // Enter or Escape pressed in haste answers No, so only a deliberate choice confirms.
            box.setDefaultButton(QMessageBox::No);
            // The question names its answers "YES" and "NO": the buttons say the same.
            box.button(QMessageBox::Yes)->setText("&Yes");
            box.button(QMessageBox::No)->setText("&No");
            return box.exec() == QMessageBox::Yes;
        },
        [](QWidget* parent, const QString& nameFilter) {
            // Starts in the pictures folder, then where the last photo came from (for this
            // session only: the program keeps no settings).
            static QString folder =
                QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).exists()
                    ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                    : QDir::homePath();
            QFileDialog dialog(parent, QString(), folder);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilter(nameFilter);
            dialog.setOption(QFileDialog::HideNameFilterDetails);
            if (dialog.exec() != QDialog::Accepted)
                return QString();
            // Remembered only after a photo was accepted; a cancelled dialog leaves the starting
            // folder as it was.
            folder = dialog.directory().absolutePath();
            return dialog.selectedFiles().value(0);
        },
        [](QWidget* parent, const QString& message) {
            QMessageBox::warning(
                parent, QCoreApplication::translate("kalvora::Dialogs", "Программа \"Morvexa\""),
                message);
        },
        [](QWidget* parent, const QString& question, const QStringList& answers) {
            QMessageBox box(
                QMessageBox::Question,
                QCoreApplication::translate("kalvora::Dialogs", "Программа \"Morvexa\""), question,
                QMessageBox::NoButton, parent);
            // Kept in the order of the answers, because the message box arranges its buttons by
            // role and platform. The index returned below comes from this list.
            QList<QAbstractButton*> buttons;
            for (const QString& answer : answers) {
                // The last answer is the one that changes nothing.
                const bool last = &answer == &answers.back();
                buttons << box.addButton(answer,
                                         last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
            }
            box.setDefaultButton(qobject_cast<QPushButton*>(buttons.value(0)));
            // Escape or closing the box counts as the last answer: with three answers it returns
            // 2. Callers must therefore put the harmless answer last.
            box.setEscapeButton(buttons.value(buttons.size() - 1));
            box.exec();
            return int(buttons.indexOf(box.clickedButton()));
        },
        [](QWidget* parent, const QString& caption, const QString& filter, bool save,
           const QString& suggestion) {
            // Both calls return an empty text when cancelled; the one for saving also asks before
            // an existing file is replaced.
            return save ? QFileDialog::getSaveFileName(parent, caption, suggestion, filter)
                        : QFileDialog::getOpenFileName(parent, caption, suggestion, filter);
        },
        [](QWidget* parent, Subject& subject) { return SubjectDialog::edit(parent, subject); },
        [](QWidget* parent, const std::function<void(QPainter&, const QRectF&)>& draw) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPageSize(QPageSize(QPageSize::A4));
            QPrintDialog dialog(&printer, parent);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // Declared after the printer, so it is destroyed first and ends the print job while
            // the printer still exists.
            QPainter painter(&printer);
            // The page is drawn in points, whatever the printer's resolution.
            const qreal scale = printer.resolution() / 72.0;
            // At 600 dots an inch one point becomes 600 / 72, about 8.3 dots.
            painter.scale(scale, scale);
            // The painter's origin is already the corner of the printable area, so the rectangle
            // is moved to start at 0, 0; otherwise the margins would be counted twice.
            draw(painter, printer.pageRect(QPrinter::Point)
                              .translated(-printer.pageRect(QPrinter::Point).topLeft()));
            return true;
        },
        [](QWidget* parent, const QString& question, const QStringList& items,
           const QString& accept) -> std::optional<QList<int>> {
            QDialog dialog(parent);
            dialog.setWindowTitle(
                QCoreApplication::translate("kalvora::Dialogs", "Программа \"Morvexa\""));
            auto* layout = new QVBoxLayout(&dialog);
            auto* text = new QLabel(question, &dialog);
            text->setWordWrap(true);
            layout->addWidget(text);
            auto* list = new QListWidget(&dialog);
            for (const QString& item : items) {
                // Passing the list as parent both appends the row and gives the list ownership of
                // it.
                auto* row = new QListWidgetItem(item, list);
                row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
                // Without a check state set, Qt draws no box for the row.
                row->setCheckState(Qt::Checked);
            }
            layout->addWidget(list);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
            buttons->addButton(accept, QDialogButtonBox::AcceptRole);
            QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
            QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            layout->addWidget(buttons);
            // Cancelling gives nullopt, while accepting with nothing ticked gives an empty list;
            // callers can tell the two apart.
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            // Positions in `items`, in ascending order: four items with the second unticked give
            // 0, 2, 3.
            QList<int> ticked;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked)
                    ticked << i;
            return ticked;
        },
        [](const QString& recoveryFile) {
            // The new process is independent and outlives this window. True means only that it
            // started, not that the work was restored. The path is an argument of its own, so
            // spaces in it need no quoting.
            return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                           {"--recover", recoveryFile});
        },
        pairPhotosDialog,
        [](QWidget* parent, const QString& caption, const QString& start) {
            return QFileDialog::getExistingDirectory(parent, caption, start);
        },
    };
}

QString imageFilter() {
    return "Image files (*.jpg, *.jpeg, *.png, *.gif, *.bmp) | *.jpg; *.jpeg; *.png; *.gif; *.bmp";
}

QString openDialogFilters() {
    // The filter the program always had first; then every format that opens, and any file.
    return QStringList{
        qtNameFilter(imageFilter()),
        QCoreApplication::translate("kalvora::Dialogs", "Все поддерживаемые изображения (%1)")
            .arg(photoPatterns().join(' ')),
        QCoreApplication::translate("kalvora::Dialogs", "Все файлы (*)")}
        .join(";;");
}

QString qtNameFilter(const QString& filter) {
    // "Description | *.a; *.b" becomes "Description (*.a *.b)"; the dialog hides the
    // parenthesised patterns, so the user reads the description as written.
    const QString description = filter.section('|', 0, 0).trimmed();
    // Everything after the first bar is the pattern list. "Photos | *.jpg; *.png" splits into two
    // patterns, and trimming them leaves single spaces when joined: "Photos (*.jpg *.png)". A
    // filter without a bar gets empty parentheses.
    QStringList patterns = filter.section('|', 1).split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        pattern = pattern.trimmed();
    return QString("%1 (%2)").arg(description, patterns.join(' '));
}

} // namespace kalvora
