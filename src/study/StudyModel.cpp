/*
 * Presents a study as a flat table and lets a view filter and sort it. StudyModel owns the Study
 * and answers each cell twice over: display() gives the text to show, sortKey() a value to order
 * by. StudyFilter sits between model and view, searches the shown texts and compares the sort
 * keys. Row numbers differ between the two once rows are hidden or sorted, so a view's row goes
 * through sourceRow() before it is used on the model.
 */
#include "StudyModel.h"

#include "StudyPairs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace kalvora {

namespace {

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Id and name joined by a space, either alone if the other is empty, and the row's own name when
// both are.
QString subjectText(const StudyRow& row) {
    QStringList parts;
    for (const QString& part : {row.subjectId, row.subjectName})
        if (!part.isEmpty())
            parts << part;
    return parts.isEmpty() ? row.name : parts.join(' ');
}

// Rounded down, so a share of 0.996 shows as 99 %, not 100 %.
QString percent(double share) {
    return QLocale().toString(std::floor(share * 100), 'f', 0) + " %";
}

} // namespace

StudyModel::StudyModel(QObject* parent) : QAbstractTableModel(parent) {}

void StudyModel::setStudy(Study study) {
    // The sizes are compared first because std::equal is given no end for the shown rows and would
    // run past them if they were fewer.
    const bool sameRows =
        study.folder == shown.folder && study.rows.size() == shown.rows.size() &&
        std::equal(study.rows.begin(), study.rows.end(), shown.rows.begin(),
                   [](const StudyRow& a, const StudyRow& b) { return a.key() == b.key(); });
    // Another folder, or other keys or order, needs a full reset, which makes views drop their
    // selection and position.
    if (!sameRows) {
        beginResetModel();
        shown = std::move(study);
        endResetModel();
        return;
    }
    // The old rows are taken out before shown is replaced, to be compared with the new ones. Both
    // lists have the same length and keys here, so position i means the same subject in each.
    std::vector<StudyRow> before = std::exchange(shown.rows, {});
    shown = std::move(study);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!(before[i] == shown.rows[i]))
            emit dataChanged(index(int(i), 0), index(int(i), ColumnCount - 1));
}

void StudyModel::setRow(const StudyRow& row) {
    if (const int at = rowOf(row.key()); at >= 0) {
        shown.rows[std::size_t(at)] = row;
        emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
        return;
    }
    // A new row goes to the end, whatever its name; a sorted view places it itself.
    // beginInsertRows must come before the vector grows, as views and proxies rely on the old
    // count until then.
    const int at = int(shown.rows.size());
    beginInsertRows({}, at, at);
    shown.rows.push_back(row);
    endInsertRows();
}

// A linear search; if two rows shared a key, the first would be found.
int StudyModel::rowOf(const QString& key) const {
    for (std::size_t i = 0; i < shown.rows.size(); ++i)
        if (shown.rows[i].key() == key)
            return int(i);
    return -1;
}

// A valid parent is a cell, and cells have no children in a flat table.
int StudyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown.rows.size());
}

int StudyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString StudyModel::stateText(const StudyRow& row) {
    QString state;
    // The first three states return at once, as no result is worth telling for them; the others go
    // on to have the result's state added.
    switch (row.state) {
    case StudyState::NoSession:
        return tr("нет сеанса");
    case StudyState::Unreadable:
        return tr("сеанс не читается");
    case StudyState::Failed:
        return tr("точки не расставлены");
    case StudyState::Blank:
        state = tr("точки на примере");
        break;
    case StudyState::AutoPlaced:
        state = tr("расставлено автоматически");
        break;
    case StudyState::Checked:
        state = tr("проверено");
        break;
    }
    switch (row.result) {
    case StudyResult::None:
        return state;
    case StudyResult::Current:
        return tr("%1, результат актуален").arg(state);
    case StudyResult::Stale:
        return tr("%1, результат устарел").arg(state);
    }
    return state;
}

QVariant StudyModel::display(const StudyRow& row, int column) const {
    switch (column) {
    case SubjectColumn:
        return subjectText(row);
    case PhotosColumn: {
        QStringList photos;
        for (const QString& photo : {row.front, row.side})
            if (!photo.isEmpty())
                photos << fileName(photo);
        return photos.join(", ");
    }
    case DateColumn:
        return row.date.isValid() ? QLocale().toString(row.date, QLocale::ShortFormat) : QString();
    // Left empty where there is no session to count in, so that it does not read as three zeros.
    case PointsColumn:
        if (row.session.isEmpty() || row.state == StudyState::Unreadable)
            return QString();
        return tr("%1 / %2 / %3").arg(row.placed).arg(row.estimated).arg(row.toCheck);
    case WinnerColumn:
        // The row keeps the winner as source text, and it is translated only when shown.
        return QCoreApplication::translate("kalvora::core", row.winner.toUtf8().constData());
    case CertaintyColumn:
        return row.winnerShare ? percent(*row.winnerShare) : QString();
    case UncertainColumn:
        return row.uncertainGrades.join(' ');
    case ScaleColumn:
        return row.hasScale ? tr("мм") : QString();
    case StateColumn:
        return stateText(row);
    case ErrorColumn:
        return row.error;
    }
    return {};
}

QVariant StudyModel::sortKey(const StudyRow& row, int column) const {
    switch (column) {
    case DateColumn:
        return row.date;
    // Points to check decide, estimated ones break ties: 2 and 5 give 2005, above 1 and 40 with
    // 1040. This holds while fewer than 1000 are estimated.
    case PointsColumn: // the most waiting for the user first when sorted down
        return row.toCheck * 1000 + row.estimated;
    // Rows without a share sort below a share of 0. The exact share is compared, not the rounded
    // percentage.
    case CertaintyColumn:
        return row.winnerShare ? *row.winnerShare : -1.0;
    case UncertainColumn:
        return int(row.uncertainGrades.size());
    // The state decides and the result orders rows within it, as long as the result's number stays
    // below 10.
    case StateColumn:
        return int(row.state) * 10 + int(row.result);
    default:
        return display(row, column);
    }
}

QVariant StudyModel::data(const QModelIndex& index, int role) const {
    // row() does not check its index, so it is checked here first.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const StudyRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return display(r, index.column());
    case SortRole:
        return sortKey(r, index.column());
    case Qt::ToolTipRole:
        if (index.column() == ErrorColumn || index.column() == StateColumn)
            return r.error.isEmpty() ? QVariant() : r.error;
        // The cells show short names; the tooltip gives the full paths, one a line.
        if (index.column() == PhotosColumn || index.column() == SubjectColumn) {
            QStringList files;
            for (const QString& file : {r.session, r.front, r.side})
                if (!file.isEmpty())
                    files << file;
            return files.join('\n');
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == CertaintyColumn || index.column() == PointsColumn
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    default:
        return {};
    }
}

QVariant StudyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Must come before the next test, which hands roles other than DisplayRole to the base class.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == PointsColumn)
        return tr("поставлены пользователем / оценены программой / проверить");
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SubjectColumn:
        return tr("Субъект");
    case PhotosColumn:
        return tr("Фото");
    case DateColumn:
        return tr("Дата");
    case PointsColumn:
        return tr("Точки");
    case WinnerColumn:
        return tr("Победитель");
    case CertaintyColumn:
        return tr("Уверенность");
    case UncertainColumn:
        return tr("Неуверенные оценки");
    case ScaleColumn:
        return tr("Масштаб");
    case StateColumn:
        return tr("Состояние");
    case ErrorColumn:
        return tr("Ошибка");
    }
    return {};
}

StudyFilter::StudyFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(StudyModel::SortRole);
}

void StudyFilter::setText(const QString& t) {
    if (t == text)
        return;
    text = t;
    // Runs filterAcceptsRow again over the rows. The text is kept as typed and trimmed only there.
    invalidateRowsFilter();
}

void StudyFilter::setUnsureOnly(bool on) {
    if (on == onlyUnsure)
        return;
    onlyUnsure = on;
    invalidateRowsFilter();
}

int StudyFilter::sourceRow(int shownRow) const {
    // A row outside the view gives an invalid index, and so -1.
    return mapToSource(index(shownRow, 0)).row();
}

bool StudyFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const auto* model = qobject_cast<const StudyModel*>(sourceModel());
    if (!model || parent.isValid())
        return true;
    // Both conditions must hold: an unsure-only filter hides a sure row even if its text matches.
    const StudyRow& r = model->row(row);
    if (onlyUnsure && !r.unsure())
        return false;
    if (text.trimmed().isEmpty())
        return true;
    // The filter text is sought as one piece within a single cell, not word by word; state and
    // error texts count as well.
    for (int column = 0; column < StudyModel::ColumnCount; ++column)
        if (model->index(row, column)
                .data()
                .toString()
                .contains(text.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

bool StudyFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    // Only two strings are compared as names; numbers and dates go to the base class, which
    // compares them by value.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return naturallyBefore(a.toString(), b.toString());
    return QSortFilterProxyModel::lessThan(left, right);
}

} // namespace kalvora
