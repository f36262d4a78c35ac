/*
 * Builds the scrolling banner and the result grid, and writes each determination into the
 * measurement labels, the grid and the banner. build() must run before the other methods, which
 * use the banner label and the grid without checking them. show() passes on whichever results a
 * run has, and scrollBanner() turns whatever text the banner holds at the time.
 */
#include "ResultPanel.h"

#include "Language.h"
#include "Look.h"
#include "MakerLinks.h"
#include "ResultGrid.h"
#include "document/Determination.h"

#include <QLabel>
#include <QLocale>

namespace kalvora {

namespace {
constexpr int WebAddressGap = 36; // spaces after the web address as the banner scrolls

// Asked afresh at each writing, so the numbers follow a change of the default locale and match
// what the grid's delegate parses.
std::string decimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}
} // namespace

void ResultPanel::build(QWidget* clientArea) {
    auto* Panel1 = placed(new QWidget(clientArea), "Panel1", {24, 24, 281, 25});
    auto* Rectangle3 = placed(new QWidget(Panel1), "Rectangle3", {0, 0, 281, 25});
    fillWith(Rectangle3, Qt::black);
    Label5 = placed(new QLabel(Rectangle3), "Label5", {8, 4, 257, 17});
    QPalette lime = Label5->palette();
    lime.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    Label5->setPalette(lime);
    Label5->setText(MakerLinks::webSiteAddress() + QString(WebAddressGap, ' '));

    StringGrid1 = new ResultGrid("StringGrid1", clientArea);
    StringGrid1->setGeometry(352, 8, 233, 121);
}

void ResultPanel::showFront(const FrontResult& result) {
    measurementLabels.write(frontLabelTexts(result, decimalSeparator()));
    measurementLabels.setLengths(FaceView::Front, frontLabelLengths(result));
}

void ResultPanel::showSide(const SideResult& result) {
    measurementLabels.write(sideLabelTexts(result, decimalSeparator()));
    measurementLabels.setLengths(FaceView::Side, sideLabelLengths(result));
}

// Without a ranking the grid is emptied and the banner gives the zero head length message instead
// of a winner. The headers are rewritten in both cases, so they follow the language.
void ResultPanel::showRanking(const std::optional<Ranking>& ranking) {
    StringGrid1->showHeaders();
    if (!ranking) {
        StringGrid1->clearRanking();
        Label5->setText(translated("kalvora::core", ZeroHeadLengthText) +
                        QString(BannerGapLength, ' '));
        return;
    }
    StringGrid1->showRanking(*ranking, decimalSeparator());
    Label5->setText(translated("kalvora::core", WinnerBannerText) +
                    translated("kalvora::core", (*ranking)[0].genotype) +
                    QString(BannerGapLength, ' '));
}

// A view without a result keeps its earlier labels. The ranking waits for both views, since
// showRanking() would report a missing one as a zero head length.
void ResultPanel::show(const Determination& run) {
    if (run.frontResult())
        showFront(*run.frontResult());
    if (run.sideResult())
        showSide(*run.sideResult());
    if (run.frontResult() && run.sideResult())
        showRanking(run.ranking());
}

void ResultPanel::clear() {
    measurementLabels.reset();
    StringGrid1->clearRanking();
    Label5->setText(MakerLinks::webSiteAddress() + QString(WebAddressGap, ' '));
}

void ResultPanel::setStale(bool stale, const QPalette& normal) {
    measurementLabels.setStale(stale, normal);
    StringGrid1->setStale(stale);
}

// Moves the first character to the end, so "AB  " becomes "B  A" and is whole again after four
// calls; the trailing spaces keep the end apart from the start. Empty text is left alone because
// it has no front character.
void ResultPanel::scrollBanner() {
    const QString s = Label5->text();
    if (!s.isEmpty())
        Label5->setText(s.mid(1) + s.front());
}

} // namespace kalvora
