#pragma once

#include "genotype/Ranking.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

#include <string>

namespace kalvora {

/** Paints the result grid: the row whose place is "1" on green from edge to edge, every other
 *  row, filled or empty, on red. Float columns show a whole number whole and any other number
 *  with the column's decimals; the cell texts stay as written. */
class ResultCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static inline const QColor WinnerColour{0x00, 0x80, 0x00};
    static inline const QColor OtherColour{0xFF, 0x00, 0x00};
    /** How far a cell's fill reaches beyond its bounds, covering the lines between cells. */
    static constexpr int FillOverlap = 3;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    /** How a float column shows a cell's text: a whole number whole, another number with the
     *  column's decimals, anything else as written. */
    static QString shownNumber(const QString& text, int decimals, const QLocale& locale);

    /** Greys the cells over, as for a result that no longer holds. */
    void setGreyed(bool on) { greyed = on; }
    bool isGreyed() const { return greyed; }

protected:
    bool greyed = false;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

/** The result grid: 100 rows, three read-only columns (place, genotype, score). */
class ResultGrid : public QTableWidget {
public:
    static constexpr int RowCount = 100;

    ResultGrid(const QString& name, QWidget* parent);

    QString cellText(int column, int row) const;
    void setCellText(int column, int row, const QString& text);

    /** The headers in the current language. */
    void showHeaders();
    /** The seven genotypes best first: place, name in the current language, score with the
     *  given decimal separator. */
    void showRanking(const Ranking& ranking, const std::string& decimalSeparator);
    /** The seven rows empty. */
    void clearRanking();
    /** A tooltip on every cell of a row. */
    void setRowToolTip(int row, const QString& tip);
    /** The row that shows a genotype (by its display text in the core's table, whatever
     *  language shows it); -1 when none does. */
    int rowOf(std::string_view genotype) const;

    /** Decimal digits a float column shows; -1 for a string column. */
    static int columnDecimals(int column);

    /** The seven rows as the grid shows them, a tab between columns: what Ctrl+C copies. */
    QString rowsAsText() const;

    /** Greys the grid while its result is out of date; the texts stay. */
    void setStale(bool on);
    bool isStale() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ResultCellDelegate* delegate;
};

} // namespace kalvora
