#pragma once

#include "session/FileError.h"
#include "study/StudyRow.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QChartView;
class QLabel;

namespace kalvora {

/** What a study's rows come to, counted for its charts. */
struct StudyCounts {
    int subjects = 0;
    int withResult = 0; ///< rows with a winner
    /** Per genotype (table order): wins that are sure, and wins that are not. */
    std::array<std::array<int, 2>, 7> winners{};
    /** The winner's certainty in tenths: 0–10 %, …, 90–100 %. */
    std::array<int, 10> certainty{};
    /** Per grade (GradeTable order), the subjects in each category (codes 0, 1, 2). */
    std::array<std::array<int, 3>, 8> grades{};
};

StudyCounts countStudy(const std::vector<StudyRow>& rows);

/** The study at a glance: the genotypes' distribution (the sure and the unsure part of each),
 *  the winner's certainty as a histogram, and the eight grades' distributions, of the rows the
 *  table shows. */
class StudySummary : public QWidget {
    Q_OBJECT
public:
    explicit StudySummary(QWidget* parent = nullptr);
    void setRows(const std::vector<StudyRow>& rows, const QString& title);
    const StudyCounts& counts() const { return shown; }
    /** The summary as a one-page PDF: the title, the counts and the three charts. */
    std::optional<SessionError> writePdf(const QString& fileName) const;

private:
    void redraw();
    QLabel* heading;
    QChartView* genotypes;
    QChartView* certainty;
    QChartView* grades;
    StudyCounts shown;
    QString title;
};

} // namespace kalvora
