#include "CertaintyView.h"

#include "GuidedCheck.h"
#include "Language.h"
#include "MeasurementLabels.h"
#include "ResultGrid.h"
#include "landmarks/Landmarks.h"
#include "report/WindowLayout.h"
#include "session/Result.h"

#include <QAction>
#include <QDialog>
#include <QFutureWatcher>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace kalvora {

namespace {

const QColor MarkColour(245, 170, 0); // the estimated markers' amber

/** The value label that shows each grade's category in the window, by the grade's id. */
constexpr std::pair<std::string_view, const char*> GradeValueLabels[] = {
    {"tKD", "Label130"}, {"tKP", "Label132"},  {"tND", "Label139"}, {"tNP", "Label53"},
    {"tVS", "Label152"}, {"tAPz", "Label150"}, {"tAI", "Label95"},  {"tSD", "Label137"},
};

QString valueLabelOf(std::string_view grade) {
    for (const auto& [id, label] : GradeValueLabels)
        if (id == grade)
            return label;
    return {};
}

QString percent(double share) {
    return QLocale().toString(qRound(share * 100));
}

/** A score as the grid shows one: whole numbers whole, others with two decimals. */
QString score(double value) {
    return ResultCellDelegate::shownNumber(QLocale::c().toString(value, 'g', 15), 2, QLocale());
}

} // namespace

bool Assessment::isSure(double sure) const {
    return std::all_of(certainty.grades.begin(), certainty.grades.end(),
                       [sure](const GradeCertainty& g) { return g.share >= sure; }) &&
           (certainty.winner.empty() || certainty.winnerShare >= sure);
}

std::vector<DecisivePoint> Assessment::decisiveBelow(double sure) const {
    std::vector<DecisivePoint> points;
    for (std::size_t t = 0; t < decisive.size(); ++t) {
        const double share = t < 8 ? certainty.grades[t].share : certainty.winnerShare;
        if (share >= sure)
            continue;
        for (const DecisivePoint& p : decisive[t]) {
            const auto same = std::find_if(points.begin(), points.end(), [&p](const auto& q) {
                return q.front == p.front && q.index == p.index;
            });
            if (same == points.end())
                points.push_back(p);
            else
                same->drop = std::max(same->drop, p.drop);
        }
    }
    std::stable_sort(
        points.begin(), points.end(),
        [](const DecisivePoint& a, const DecisivePoint& b) { return a.drop > b.drop; });
    return points;
}

CertaintyView::CertaintyView(QWidget* parentWindow, Document* doc, QThreadPool* workPool,
                             const MeasurementLabels* valueLabels, ResultGrid* resultGrid,
                             QLabel* bannerLabel)
    : QObject(parentWindow), window(parentWindow), document(doc), pool(workPool),
      labels(valueLabels), grid(resultGrid), banner(bannerLabel) {
    connect(this, &CertaintyView::assessed, this, [this] {
        if (!showWhenAssessed || (guide && guide->isActive()))
            return;
        showWhenAssessed = false;
        show();
    });
    // A new document: nothing of the last one's certainty holds.
    connect(document, &Document::loaded, this, &CertaintyView::clear);
}

void CertaintyView::addActions(QMenu* menu, QAction* before, QStatusBar* statusBar,
                               std::function<void()> determine) {
    guide = new GuidedCheck(document, this, statusBar, std::move(determine));
    const auto action = [this](const char* name, const QKeySequence& key) {
        auto* a = new QAction(window);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutVisibleInContextMenu(true);
        window->addAction(a);
        return a;
    };
    QAction* details = action("CertaintyAction", {});
    QAction* check = action("CheckAction", QKeySequence(Qt::CTRL | Qt::Key_K));
    // Esc leaves the check; otherwise it is the rectangle's, to let a marker go.
    QAction* leave = action("LeaveCheckAction", QKeySequence(Qt::Key_Escape));
    leave->setEnabled(false);
    menu->insertActions(before, {details, check});
    connect(details, &QAction::triggered, this, &CertaintyView::openWindow);
    connect(check, &QAction::triggered, guide, &GuidedCheck::start);
    connect(leave, &QAction::triggered, guide, &GuidedCheck::stop);
    offer = new QPushButton(statusBar);
    offer->setObjectName("CheckOffer");
    offer->setFlat(true);
    offer->hide();
    statusBar->addPermanentWidget(offer);
    connect(offer, &QPushButton::clicked, guide, &GuidedCheck::start);
    connect(guide, &GuidedCheck::activeChanged, this, [this, leave](bool on) {
        leave->setEnabled(on);
        if (on)
            offer->hide();
    });
}

void CertaintyView::retranslate() {
    if (auto* a = window->findChild<QAction*>("CertaintyAction"))
        a->setText(tr("Надёжность…"));
    if (auto* a = window->findChild<QAction*>("CheckAction"))
        a->setText(tr("Проверить важные точки"));
    if (offer) {
        offer->setText(tr("Проверить важные точки"));
        offer->setToolTip(tr("Результат ненадёжен: программа покажет точки, от которых он "
                             "зависит (Ctrl+K)"));
    }
    if (assessment)
        show();
}

void CertaintyView::runFinished() {
    showWhenAssessed = true;
    assess();
}

void CertaintyView::assess() {
    const quint64 request = ++generation;
    const FrontLandmarks front = document->frontLandmarks();
    const SideLandmarks side = document->sideLandmarks();
    const auto [frontSigma, sideSigma] = sigmasOf(document->session());
    bool onSample = false;
    for (FaceView v : FaceViews)
        for (const LandmarkRecord& l : document->view(v).landmarks)
            onSample |= l.state == MarkerState::Sample;
    auto* watcher = new QFutureWatcher<Assessment>(this);
    connect(watcher, &QFutureWatcher<Assessment>::finished, this, [this, watcher, request] {
        Assessment result = watcher->result();
        watcher->deleteLater();
        if (request != generation)
            return; // the landmarks moved since
        assessment = std::move(result);
        if (details && details->isVisible())
            openWindow();
        emit assessed();
    });
    watcher->setFuture(QtConcurrent::run(pool, [=] {
        return Assessment{certainty(front, side, frontSigma, sideSigma),
                          decisivePoints(front, side, frontSigma, sideSigma), onSample};
    }));
}

QString CertaintyView::landmarkName(bool front, int index) {
    const LandmarkInfo& info =
        front ? FrontLandmarkTable[std::size_t(index)] : SideLandmarkTable[std::size_t(index)];
    return QString("%1%2 — %3")
        .arg(front ? 'P' : 'S')
        .arg(index + 1)
        .arg(translated("kalvora::landmarks", info.description));
}

QString CertaintyView::gradeName(std::size_t grade) {
    return translated("kalvora::grades", GradeTable[grade].caption);
}

QString CertaintyView::categoryWord(std::size_t grade, CategoryCode code) {
    return translated("kalvora::core", kalvora::categoryWord(grade, code));
}

QString CertaintyView::gradeTip(const GradeCertainty& g) const {
    const std::size_t grade = std::size_t(&g - assessment->certainty.grades.data());
    QStringList others;
    for (std::size_t code = 0; code < g.counts.size(); ++code)
        if (int(code) != g.shown && g.counts[code] > 0)
            others << tr("«%1» %2 %")
                          .arg(categoryWord(grade, CategoryCode(code)),
                               percent(double(g.counts[code]) / assessment->certainty.draws));
    return tr("%1: «%2» — надёжно %3 %; может быть и %4")
        .arg(gradeName(grade), categoryWord(grade, g.shown), percent(g.share), others.join(", "));
}

void CertaintyView::mark(std::size_t grade, bool uncertain) {
    QLabel* label = labels->value(valueLabelOf(GradeTable[grade].id));
    if (!label)
        return;
    markedLabels[grade] = label;
    if (!marks[grade]) {
        marks[grade] = new QWidget(label->parentWidget());
        marks[grade]->setObjectName(QString("UncertainMark%1").arg(label->objectName()));
        marks[grade]->setAutoFillBackground(true);
        QPalette amber = marks[grade]->palette();
        amber.setColor(QPalette::Window, MarkColour);
        marks[grade]->setPalette(amber);
    }
    // A thin line under the text, in the label's bottom pixels: the text does not move.
    const int width =
        std::min(label->width(), label->fontMetrics().horizontalAdvance(label->text()) + 1);
    marks[grade]->setGeometry(label->x(), label->y() + label->height() - 2, std::max(width, 8), 2);
    marks[grade]->setVisible(uncertain);
    marks[grade]->raise();
    label->setToolTip(uncertain ? gradeTip(assessment->certainty.grades[grade]) : QString());
}

void CertaintyView::show() {
    if (!assessment)
        return;
    const Certainty& c = assessment->certainty;
    for (std::size_t g = 0; g < 8; ++g)
        mark(g, c.grades[g].share < UncertainBelow);
    for (const ScoreRange& range : c.scores)
        if (const int row = grid->rowOf(range.genotype); row >= 0)
            grid->setRowToolTip(row, tr("%1: от %2 до %3 (5–95 % розыгрышей)")
                                         .arg(translated("kalvora::core", range.genotype),
                                              score(range.low), score(range.high)));
    banner->setToolTip(winnerText());
    if (offer)
        offer->setVisible(!assessment->isSure(SureFrom) && !(guide && guide->isActive()));
    emit noteChanged(winnerText());
}

void CertaintyView::clear() {
    ++generation;
    assessment.reset();
    for (std::size_t g = 0; g < 8; ++g)
        if (marks[g]) {
            marks[g]->hide();
            markedLabels[g]->setToolTip({});
        }
    banner->setToolTip({});
    if (offer)
        offer->hide();
    emit noteChanged({});
}

QString CertaintyView::winnerText() const {
    if (!assessment || assessment->certainty.winner.empty())
        return {};
    return tr("%1 — надёжно %2 %")
        .arg(translated("kalvora::core", assessment->certainty.winner),
             percent(assessment->certainty.winnerShare));
}

void CertaintyView::openWindow() {
    if (!details) {
        details = new QDialog(window);
        details->setObjectName("CertaintyWindow");
        auto* text = new QTextBrowser(details);
        text->setObjectName("CertaintyText");
        auto* layout = new QVBoxLayout(details);
        layout->addWidget(text);
        details->resize(520, 560);
    }
    details->setWindowTitle(tr("Надёжность результата"));
    QString html;
    if (!assessment) {
        html = tr("<p>Надёжность считается после определения генотипа.</p>");
    } else {
        const Certainty& c = assessment->certainty;
        html += "<h3>" + tr("Признаки") + "</h3><table cellpadding=3>";
        for (std::size_t g = 0; g < 8; ++g) {
            const GradeCertainty& grade = c.grades[g];
            const bool unsure = grade.share < UncertainBelow;
            html +=
                QString("<tr><td>%1</td><td>%2</td><td align=right>%3%4 %5</td></tr>")
                    .arg(gradeName(g).toHtmlEscaped(), categoryWord(g, grade.shown).toHtmlEscaped(),
                         unsure ? "<b style='color:#c07800'>" : "", percent(grade.share),
                         unsure ? "%</b>" : "%");
        }
        html += "</table><h3>" + tr("Генотипы") + "</h3><p>" + winnerText().toHtmlEscaped();
        if (!c.runnerUp.empty())
            html +=
                "; " + tr("чаще других побеждает также %1 (%2 %)")
                           .arg(translated("kalvora::core", c.runnerUp), percent(c.runnerUpShare))
                           .toHtmlEscaped();
        html += "</p><table cellpadding=3>";
        for (const ScoreRange& range : c.scores)
            html += QString("<tr><td>%1</td><td align=right>%2 – %3</td></tr>")
                        .arg(translated("kalvora::core", range.genotype).toHtmlEscaped(),
                             score(range.low), score(range.high));
        html += "</table><p><small>" +
                tr("Баллы генотипов в 90 % из %1 розыгрышей положения точек по их "
                   "неопределённости.")
                    .arg(c.draws) +
                "</small></p><h3>" + tr("Точки, от которых зависит результат") + "</h3>";
        const std::vector<DecisivePoint> points = assessment->decisiveBelow(SureFrom);
        if (points.empty())
            html += "<p>" + tr("Нет: результат надёжен.") + "</p>";
        for (std::size_t i = 0; i < points.size() && i < 10; ++i)
            html += QString("<p>%1. %2 — %3</p>")
                        .arg(i + 1)
                        .arg(landmarkName(points[i].front, points[i].index).toHtmlEscaped())
                        .arg(tr("без её неопределённости результат менялся бы на %1 % реже")
                                 .arg(QLocale().toString(points[i].drop * 100, 'f', 1)));
        if (assessment->someOnSample)
            html += "<p><small>" +
                    tr("Точки, оставшиеся на образце, не измерялись: их положение принято "
                       "точным.") +
                    "</small></p>";
    }
    details->findChild<QTextBrowser*>("CertaintyText")->setHtml(html);
    details->show();
    details->raise();
}

} // namespace kalvora
