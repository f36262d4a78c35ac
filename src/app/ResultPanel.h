#pragma once

#include "MeasurementLabels.h"
#include "genotype/Ranking.h"
#include "measure/Front.h"
#include "measure/Side.h"

#include <optional>

class QLabel;
class QPalette;
class QWidget;

namespace kalvora {

class Determination;
class ResultGrid;

/** Where the window shows a determination: the tabs' measurement labels, the result grid
 *  (StringGrid1) and the scrolling banner (Label5 on the black Panel1). */
class ResultPanel {
public:
    /** The grid and the banner at their designed places; the labels join as the tabs are
     *  built. */
    void build(QWidget* clientArea);

    MeasurementLabels& labels() { return measurementLabels; }
    ResultGrid* grid() const { return StringGrid1; }
    QLabel* banner() const { return Label5; }

    void showFront(const FrontResult& result);
    void showSide(const SideResult& result);
    /** The ranking in the grid and its winner in the banner; with none, the banner says that
     *  the head's length is zero. */
    void showRanking(const std::optional<Ranking>& ranking);
    /** What a determination measured and, when it measured both views, its ranking. */
    void show(const Determination& run);
    /** The labels' design texts, an empty grid, the banner back to the web address. */
    void clear();
    /** Grey while the result no longer matches the landmarks. */
    void setStale(bool stale, const QPalette& normal);
    /** Moves the banner's text one character to the left, the first to the end. */
    void scrollBanner();

private:
    MeasurementLabels measurementLabels;
    ResultGrid* StringGrid1 = nullptr;
    QLabel* Label5 = nullptr;
};

} // namespace kalvora
