/*
 * Shows the genotype ranking in a table whose look comes from its delegate: cells keep the text as
 * written, while row colours, rounding and greying are added when painting. showRanking() fills
 * the first seven rows and stores a language-independent id beside each name, which rowOf() later
 * searches for. Painting and copying share columnDecimals() and shownNumber(), so the clipboard
 * gets the numbers as they appear on screen.
 */
#include "ResultGrid.h"

#include "Language.h"
#include "measure/Numbers.h"

#include "genotype/Columns.h"
#include "genotype/Ranking.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace kalvora {

namespace {
constexpr std::array<int, 3> ColumnWidths{33, 95, 79};
/** Where a name cell keeps its genotype's stable id, whatever language shows the name. */
constexpr int GenotypeKeyRole = Qt::UserRole + 1;
constexpr std::array<const char*, 3> ColumnNames{"FloatColumn1", "StringColumn1", "FloatColumn2"};
} // namespace

// The colour depends on the text in column 0 of the same row, so rows that share place 1 are all
// green and an empty row is red. The fill comes before the base painting, which draws the text
// over it; the grey veil comes last and so pales the text too.
void ResultCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QString place = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
    // A cell of 79 by 21 pixels is filled as 85 by 27, three more on each side.
    painter->fillRect(option.rect.adjusted(-FillOverlap, -FillOverlap, FillOverlap, FillOverlap),
                      place == "1" ? WinnerColour : OtherColour);
    QStyledItemDelegate::paint(painter, option, index);
    // White at 150 of 255 lets the colours show through: pure red becomes about (255, 150, 150).
    if (greyed)
        painter->fillRect(
            option.rect.adjusted(-FillOverlap, -FillOverlap, FillOverlap, FillOverlap),
            QColor(255, 255, 255, 150));
}

// The base class must run first, as it fills in the text and state that are changed here. Just the
// option is altered, so the model keeps the full number.
void ResultCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The colours say everything: no focus frame, selection or hover shade over them.
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    const int decimals = ResultGrid::columnDecimals(index.column());
    if (decimals < 0)
        return;
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    option->text = shownNumber(option->text, decimals, QLocale());
    // Without a brush the base painting lays no background over the fill made in paint().
    option->backgroundBrush = Qt::NoBrush;
}

// With two decimals and a point as separator, "3.456" shows as "3.46" and "4.00" as "4". Wholeness
// is tested before rounding, so "2.999" becomes "3.00", not "3". Empty text and words do not parse
// and come back unchanged.
QString ResultCellDelegate::shownNumber(const QString& text, int decimals, const QLocale& locale) {
    bool ok = false;
    const double number = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return text;
    return locale.toString(number, 'f', number == std::trunc(number) ? 0 : decimals);
}

ResultGrid::ResultGrid(const QString& name, QWidget* parent) : QTableWidget(RowCount, 3, parent) {
    setObjectName(name);
    // setItemDelegate() does not take ownership; the parent given here does.
    delegate = new ResultCellDelegate(this);
    setItemDelegate(delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setShowGrid(false); // the fills reach over the lines between cells
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setHighlightSections(false);
    QStringList headers;
    for (std::string_view header : RankingHeaders)
        headers << QString::fromUtf8(header.data(), header.size());
    // This creates the header items, which the loop below and showHeaders() use without a null
    // check.
    setHorizontalHeaderLabels(headers);
    for (int column = 0; column < 3; ++column) {
        setColumnWidth(column, ColumnWidths[column]);
        horizontalHeaderItem(column)->setData(Qt::UserRole, QString(ColumnNames[column]));
    }
}

// Takes the column first, the reverse of QTableWidget's item(row, column). A cell never written
// has no item and reads as empty.
QString ResultGrid::cellText(int column, int row) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void ResultGrid::setCellText(int column, int row, const QString& text) {
    // Cells get an item when first written; an empty cell shows and reads as "".
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        // Enabled alone leaves out editing and selecting for the cell. The table owns the item
        // once setItem() is called.
        cell->setFlags(Qt::ItemIsEnabled);
        setItem(row, column, cell);
    }
    cell->setText(text);
}

void ResultGrid::showHeaders() {
    for (int column = 0; column < 3; ++column)
        horizontalHeaderItem(column)->setText(
            translated("kalvora::core", RankingHeaders[std::size_t(column)]));
}

void ResultGrid::showRanking(const Ranking& ranking, const std::string& separator) {
    for (int row = 0; row < 7; ++row) {
        const RankedGenotype& r = ranking[std::size_t(row)];
        setCellText(0, row, QString::number(r.place));
        setCellText(1, row, translated("kalvora::core", r.genotype));
        // Relies on setCellText() just above having created the item. The length is passed along
        // because a string view need not end in a null character.
        item(row, 1)->setData(GenotypeKeyRole,
                              QString::fromUtf8(genotypeLatinName(r.genotype).data(),
                                                qsizetype(genotypeLatinName(r.genotype).size())));
        // The delegate reads this text back with the default locale, so the separator passed in
        // must be that locale's decimal point for the score to be rounded properly.
        setCellText(2, row, QString::fromStdString(plainText(r.score, separator)));
    }
}

void ResultGrid::clearRanking() {
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 3; ++column)
            setCellText(column, row, QString());
        // The id has to go with the texts, or rowOf() would still find the genotype in an emptied
        // row.
        item(row, 1)->setData(GenotypeKeyRole, QVariant());
    }
}

// Compares stored ids rather than visible names, so it works after the language has changed. Rows
// not yet written have no item and are passed over.
int ResultGrid::rowOf(std::string_view genotype) const {
    const std::string_view key = genotypeLatinName(genotype);
    for (int row = 0; row < 7; ++row)
        if (const QTableWidgetItem* cell = item(row, 1);
            cell && cell->data(GenotypeKeyRole).toString().toStdString() == key)
            return row;
    return -1;
}

void ResultGrid::setRowToolTip(int row, const QString& tip) {
    for (int column = 0; column < 3; ++column) {
        setCellText(column, row, cellText(column, row)); // makes the cell's item if it has none
        item(row, column)->setToolTip(tip);
    }
}

// Stored texts go through the same rounding as on screen. An empty ranking still gives seven
// lines, each made of two tabs.
QString ResultGrid::rowsAsText() const {
    QStringList lines;
    for (int row = 0; row < 7; ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column) {
            const int decimals = columnDecimals(column);
            const QString text = cellText(column, row);
            cells << (decimals < 0 ? text
                                   : ResultCellDelegate::shownNumber(text, decimals, QLocale()));
        }
        lines << cells.join('\t');
    }
    return lines.join('\n') + '\n';
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
    // Handled before the base class, whose own copy takes just the current cell.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(rowsAsText());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ResultGrid::setStale(bool on) {
    if (on == delegate->isGreyed())
        return;
    delegate->setGreyed(on);
    // The delegate is no widget and cannot repaint by itself, so the viewport is told to.
    viewport()->update();
}

bool ResultGrid::isStale() const {
    return delegate->isGreyed();
}

int ResultGrid::columnDecimals(int column) {
    switch (column) {
    case 0:
        return 0;
    case 2:
        return 2;
    default:
        return -1;
    }
}

} // namespace kalvora
