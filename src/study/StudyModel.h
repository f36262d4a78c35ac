#pragma once

#include "Study.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace kalvora {

/** A study's subjects as a table: one row each, as StudyRow holds it. */
class StudyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        SubjectColumn,
        PhotosColumn,
        DateColumn,
        PointsColumn,
        WinnerColumn,
        CertaintyColumn,
        UncertainColumn,
        ScaleColumn,
        StateColumn,
        ErrorColumn,
        ColumnCount
    };
    /** What a column sorts by: numbers as numbers, dates as dates, names as a person sorts. */
    static constexpr int SortRole = Qt::UserRole;

    explicit StudyModel(QObject* parent = nullptr);

    /** Shows a study read anew. Rows that stay (by their key) keep their place in any view
     *  when only their contents changed. */
    void setStudy(Study study);
    /** Puts one subject's row in place of the row with its key (or adds it). */
    void setRow(const StudyRow& row);
    const Study& study() const { return shown; }
    const StudyRow& row(int index) const { return shown.rows[std::size_t(index)]; }
    /** The row of a key; -1 when there is none. */
    int rowOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    /** A state as the table shows it, in the program's language. */
    static QString stateText(const StudyRow& row);

private:
    QVariant display(const StudyRow& row, int column) const;
    QVariant sortKey(const StudyRow& row, int column) const;
    Study shown;
};

/** The rows a user asks to see: those whose texts hold the filter text (any case), and, when
 *  asked, only those whose result is unsure. */
class StudyFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit StudyFilter(QObject* parent = nullptr);
    void setText(const QString& text);
    void setUnsureOnly(bool on);
    bool unsureOnly() const { return onlyUnsure; }
    /** The row of the source model a shown row is. */
    int sourceRow(int shownRow) const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString text;
    bool onlyUnsure = false;
};

} // namespace kalvora
