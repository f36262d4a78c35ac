/*
 * Pairs photos by hand in a modal dialog and returns the pairs in list order. The list widget is
 * the sole store of the pairs: a row carries its two paths in user roles, and the boxes are
 * refilled from the rows whenever a pair is added or removed, so a photo already used is no longer
 * on offer. Changes in the boxes decide in turn whether a pair can be added.
 */
#include "PairingDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvora {

std::vector<std::pair<QString, QString>> pairPhotosDialog(QWidget* parent,
                                                          const QStringList& photos) {
    QDialog dialog(parent);
    dialog.setObjectName("PairingDialog");
    dialog.setWindowTitle(QCoreApplication::translate("kalvora::PairingDialog", "Составить пары"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QCoreApplication::translate(
                                "kalvora::PairingDialog",
                                "Имена этих фото не говорят, какое спереди, а какое сбоку. "
                                "Выберите для каждого субъекта фото спереди и сбоку: каждая пара "
                                "сохранится как сеанс рядом с фото."),
                            &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* front = new QComboBox(&dialog);
    auto* side = new QComboBox(&dialog);
    // Rebuilds both boxes from the photos minus those in the rows. The list is looked up through
    // the dialog because it is created further down; this must not run before it exists, as
    // front() needs a non-empty result.
    const auto fill = [&] {
        // Only photos not yet in a pair are offered.
        QStringList free = photos;
        for (QComboBox* box : {front, side})
            box->clear();
        for (QListWidgetItem* item :
             dialog.findChildren<QListWidget*>().front()->findItems("*", Qt::MatchWildcard)) {
            free.removeAll(item->data(Qt::UserRole).toString());
            free.removeAll(item->data(Qt::UserRole + 1).toString());
        }
        for (const QString& photo : free)
            for (QComboBox* box : {front, side})
                box->addItem(QFileInfo(photo).fileName(), photo);
        // Both boxes start at the first photo, which makes no pair, so the second moves on: with
        // a, b and c free, the proposal is a + b.
        if (side->count() > 1)
            side->setCurrentIndex(1);
    };
    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("kalvora::PairingDialog", "Спереди:"), front);
    form->addRow(QCoreApplication::translate("kalvora::PairingDialog", "Сбоку:"), side);
    layout->addLayout(form);
    auto* add = new QPushButton(
        QCoreApplication::translate("kalvora::PairingDialog", "Добавить пару"), &dialog);
    layout->addWidget(add);
    auto* pairs = new QListWidget(&dialog);
    pairs->setObjectName("PairingList");
    layout->addWidget(pairs);
    auto* remove = new QPushButton(
        QCoreApplication::translate("kalvora::PairingDialog", "Убрать пару"), &dialog);
    layout->addWidget(remove);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    fill();

    QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
        const QString f = front->currentData().toString(), s = side->currentData().toString();
        // Empty paths come from boxes with nothing left in them.
        if (f.isEmpty() || s.isEmpty() || f == s)
            return;
        auto* item = new QListWidgetItem(
            QString("%1 + %2").arg(QFileInfo(f).fileName(), QFileInfo(s).fileName()), pairs);
        item->setData(Qt::UserRole, f);
        item->setData(Qt::UserRole + 1, s);
        fill();
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        // Deleting an item also takes it out of the list; with no current row this deletes null,
        // which does nothing.
        delete pairs->currentItem();
        fill();
    });
    const auto update = [&] {
        const bool different = front->currentData() != side->currentData();
        // A single free photo gives no pair. Refilling changes the current indices, so later
        // refills run this as well.
        add->setEnabled(front->count() > 1 && different);
    };
    QObject::connect(front, &QComboBox::currentIndexChanged, &dialog, update);
    QObject::connect(side, &QComboBox::currentIndexChanged, &dialog, update);
    // The first fill came before the connections, so the button's state is set by hand.
    update();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Accepting with no rows gives the same empty result as cancelling.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    std::vector<std::pair<QString, QString>> made;
    for (int i = 0; i < pairs->count(); ++i)
        made.emplace_back(pairs->item(i)->data(Qt::UserRole).toString(),
                          pairs->item(i)->data(Qt::UserRole + 1).toString());
    return made;
}

} // namespace kalvora
