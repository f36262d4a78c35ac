/*
 * Counts a study's rows and draws the counts as three bar charts, on screen and on one PDF page.
 * setRows keeps only the counts and the title, not the rows, and redraw builds new charts from
 * them each time. The PDF is painted from those same charts, lent to the page at its size and then
 * returned to their views, so it shows what the last setRows brought. It is drawn in memory first,
 * and the file is written only once the drawing is complete.
 */
#include "StudySummary.h"

#include "genotype/Grades.h"
#include "genotype/Rules.h"
#include "session/SafeFile.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kalvora {

namespace {

// A string_view need not end in a zero byte, so its length is passed along.
QString fromView(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// translate() wants a zero-terminated string, hence the copy, which lives until the call returns.
QString translated(const char* context, std::string_view s) {
    return QCoreApplication::translate(context, std::string(s).c_str());
}

// Compares with the table's own untranslated names, so a row's winner must be recorded in that
// form; -1 for a name the table lacks.
int genotypeIndex(const QString& winner) {
    for (std::size_t g = 0; g < GenotypeTable.size(); ++g)
        if (fromView(GenotypeTable[g].genotype) == winner)
            return int(g);
    return -1;
}

QChartView* chartView(QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(200);
    return view;
}

/** A chart of bars from sets of counts, with the category names on one axis and the counts on
 *  the other; horizontal where the names are long. */
QChart* barChart(const QString& title, QAbstractBarSeries* series, const QStringList& categories,
                 int most, bool horizontal) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->addSeries(series);
    auto* names = new QBarCategoryAxis;
    // The names must differ from one another: the axis leaves out a repeated one, and the later
    // bars would then stand beside the wrong names.
    names->append(categories);
    // Whole names, small: a genotype or a grade elided to «…» says nothing.
    names->setTruncateLabels(false);
    QFont small = names->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    names->setLabelsFont(small);
    auto* counts = new QValueAxis;
    // With no rows the largest count is 0; the range still ends at 1, so the axis keeps a length.
    counts->setRange(0, std::max(1, most));
    counts->setLabelFormat("%d");
    // For 1 to 5 each whole number gets a tick: most = 3 gives four, at 0, 1, 2 and 3.
    counts->setTickCount(std::min(most, 5) + 1);
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(counts, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    // An axis can be attached only once both it and the series belong to the chart, which then
    // owns them.
    series->attachAxis(names);
    series->attachAxis(counts);
    chart->legend()->setVisible(series->count() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QBarSet* barSet(const QString& name, const QList<qreal>& values, const QColor& colour) {
    auto* set = new QBarSet(name);
    set->append(values);
    set->setColor(colour);
    set->setBorderColor(colour.darker(120));
    return set;
}

// setChart hands the former chart back to the caller, so it is deleted here, after the view has
// let go of it. This also covers the empty chart a new view starts with.
void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

// A row counts as having a result only when its winner is in the genotype table and has a share.
// The share picks a tenth by cutting off the fraction: 0.73 goes to bin 7, and 1.0 would give 10,
// so it is held to the last bin, 9. The genotype table must not outgrow the seven places of
// `winners`.
StudyCounts countStudy(const std::vector<StudyRow>& rows) {
    StudyCounts c;
    c.subjects = int(rows.size());
    for (const StudyRow& row : rows) {
        if (const int g = genotypeIndex(row.winner); g >= 0 && row.winnerShare) {
            ++c.withResult;
            ++c.winners[std::size_t(g)][row.sure ? 0 : 1];
            ++c.certainty[std::size_t(std::clamp(int(*row.winnerShare * 10), 0, 9))];
        }
        // Grades are counted even for rows without a result. A code outside 0 to 2 is passed over,
        // so a grade's three counts may add up to less than the number of subjects.
        for (qsizetype g = 0; g < row.categories.size() && g < 8; ++g)
            if (const int code = row.categories[g]; code >= 0 && code < 3)
                ++c.grades[std::size_t(g)][std::size_t(code)];
    }
    return c;
}

StudySummary::StudySummary(QWidget* parent) : QWidget(parent) {
    setObjectName("StudySummary");
    heading = new QLabel(this);
    heading->setWordWrap(true);
    genotypes = chartView(this);
    certainty = chartView(this);
    grades = chartView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(genotypes, 3);
    layout->addWidget(certainty, 2);
    layout->addWidget(grades, 3);
    // Draws the charts with zero counts, so the views are filled before the first setRows.
    redraw();
}

void StudySummary::setRows(const std::vector<StudyRow>& rows, const QString& newTitle) {
    shown = countStudy(rows);
    title = newTitle;
    redraw();
}

void StudySummary::redraw() {
    heading->setText(tr("%1: субъектов %2, с результатом %3")
                         .arg(title)
                         .arg(shown.subjects)
                         .arg(shown.withResult));

    QStringList names;
    QList<qreal> sure, unsure;
    int most = 0;
    for (std::size_t g = 0; g < GenotypeTable.size(); ++g) {
        names << translated("kalvora::core", GenotypeTable[g].genotype);
        sure << shown.winners[g][0];
        unsure << shown.winners[g][1];
        // Both parts are stacked in one bar, so the axis must reach their sum: 4 sure and 2 unsure
        // wins need 6.
        most = std::max(most, shown.winners[g][0] + shown.winners[g][1]);
    }
    auto* byGenotype = new QHorizontalStackedBarSeries;
    byGenotype->append(barSet(tr("уверенно"), sure, QColor(46, 125, 50)));
    byGenotype->append(barSet(tr("неуверенно"), unsure, QColor(239, 160, 40)));
    replaceChart(genotypes, barChart(tr("Генотипы"), byGenotype, names, most, true));

    QStringList tenths;
    QList<qreal> counts;
    for (int t = 0; t < 10; ++t) {
        tenths << QString::number(t * 10);
        counts << shown.certainty[std::size_t(t)];
    }
    auto* histogram = new QStackedBarSeries;
    histogram->append(barSet(tr("субъекты"), counts, QColor(33, 100, 170)));
    replaceChart(certainty,
                 barChart(tr("Уверенность в победителе, % (от)"), histogram, tenths,
                          *std::max_element(shown.certainty.begin(), shown.certainty.end()),
                          false));

    QStringList captions;
    // The counts lie by grade, but a bar set holds one category across all grades, so they are
    // turned round here; each list keeps the order of `captions`.
    std::array<QList<qreal>, 3> byCategory;
    for (std::size_t g = 0; g < GradeCount; ++g) {
        captions << QCoreApplication::translate("kalvora::grades", GradeTable[g].caption);
        for (std::size_t c = 0; c < 3; ++c)
            byCategory[c] << shown.grades[g][c];
    }
    auto* byGrade = new QHorizontalStackedBarSeries;
    const std::array<QColor, 3> colours{QColor(120, 144, 156), QColor(66, 165, 245),
                                        QColor(126, 87, 194)};
    for (std::size_t c = 0; c < 3; ++c) {
        // A size (0 small … 2 large) or, for the two leaning grades, a side.
        const QString size = translated("kalvora::core", categoryWord(0, int(c)));
        const QString lean = translated("kalvora::core", categoryWord(3, int(c)));
        byGrade->append(barSet(QString("%1 / %2").arg(size, lean), byCategory[c], colours[c]));
    }
    // The axis ends at the number of subjects, not at the longest bar: with 10 subjects and one
    // lacking a grade, that grade's bar stops at 9.
    replaceChart(grades, barChart(tr("Оценки"), byGrade, captions, shown.subjects, true));
}

std::optional<SessionError> StudySummary::writePdf(const QString& fileName) const {
    QByteArray data;
    {
        // The inner block matters: the PDF is complete only when the painter and the writer are
        // gone, and `data` must not be written out before that. If painting cannot start, the file
        // is left untouched.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(96);
        pdf.setTitle(tr("Исследование: %1").arg(title));
        pdf.setCreator("Kalvora " KALVORA_VERSION);
        QPainter painter(&pdf);
        if (!painter.isActive())
            return SessionError{QString("cannot draw the summary for %1").arg(quoted(fileName)),
                                tr("сводку не удалось нарисовать")};
        const QRectF page(0, 0, pdf.width(), pdf.height());
        QFont font = painter.font();
        font.setPointSizeF(11);
        painter.setFont(font);
        const QRectF head(page.left(), page.top(), page.width(), 60);
        painter.drawText(head, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, heading->text());
        // At 96 dots an inch, A4 less its margins is about 680 by 1009. Without the 60 for the
        // heading, each chart gets a strip of about 316, of which 8 is the gap below it.
        const double chartHeight = (page.height() - head.height()) / 3;
        double top = head.bottom();
        for (QChartView* view : {genotypes, certainty, grades}) {
            const QRectF target(page.left(), top, page.width(), chartHeight - 8);
            // Drawn at the page's size, not the window's: the same page whatever the window.
            view->chart()->resize(target.size());
            QChart* chart = view->chart();
            // The chart has just been given the target's size, so it is rendered without scaling.
            chart->scene()->render(&painter, target, chart->sceneBoundingRect());
            top += chartHeight;
        }
    }
    // The charts go back to the window's size at its next layout.
    const_cast<StudySummary*>(this)->updateGeometry();
    // The export resizes no view, so without this the charts on screen would keep the page's size
    // for now.
    for (QChartView* view : {genotypes, certainty, grades})
        view->chart()->resize(view->viewport()->size());
    return writePrivateFile(fileName, data);
}

} // namespace kalvora
