#include "CertaintyView.h"

#include "session/CertaintyText.h"

#include "Language.h"
#include "MeasurementLabels.h"
#include "ResultGrid.h"
#include "WindowMenu.h"
#include "WindowStatus.h"
#include "document/GuidedCheck.h"
#include "landmarks/Landmarks.h"
#include "report/WindowLayout.h"
#include "session/Result.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUndoStack>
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

/** "1 точка", "3 точки", "5 точек" — or the English forms when the window speaks English. */
QString countedPoints(int n) {
    const int form = currentLanguage() == Language::English ? (n == 1 ? 0 : 1)
                     : n % 10 == 1 && n % 100 != 11         ? 0
                     : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14) ? 1
                                                                                    : 2;
    const char* const words[] = {QT_TRANSLATE_NOOP("kalvora::CertaintyView", "точка"),
                                 QT_TRANSLATE_NOOP("kalvora::CertaintyView", "точки"),
                                 QT_TRANSLATE_NOOP("kalvora::CertaintyView", "точек")};
    return QString("%1 %2").arg(n).arg(CertaintyView::tr(words[form]));
}

QString percent(double share) {
    return QLocale().toString(qRound(share * 100));
}

/** A score as the grid shows one: whole numbers whole, others with two decimals. */
QString score(double value) {
    return ResultCellDelegate::shownNumber(QLocale::c().toString(value, 'g', 15), 2, QLocale());
}

} // namespace

CertaintyView::CertaintyView(QWidget* parentWindow, Document* doc, CertaintyModel* certaintyModel,
                             const MeasurementLabels* valueLabels, ResultGrid* resultGrid,
                             QLabel* bannerLabel)
    : QObject(parentWindow), window(parentWindow), document(doc), model(certaintyModel),
      labels(valueLabels), grid(resultGrid), banner(bannerLabel) {
    connect(this, &CertaintyView::assessed, this, [this] {
        if (!showWhenAssessed || (guide && guide->isActive()))
            return;
        showWhenAssessed = false;
        show();
    });
    connect(model, &CertaintyModel::assessed, this, [this] {
        if (details && details->isVisible())
            openWindow();
        emit assessed();
    });
    // A new document: nothing of the last one's certainty holds.
    connect(model, &CertaintyModel::cleared, this, &CertaintyView::hideShown);
}

void CertaintyView::addActions(QMenu* menu, QAction* before, QStatusBar* statusBar,
                               std::function<void()> determine) {
    guide = new GuidedCheck(document, model, this);
    // The check's words in a line of their own above the status bar, in the window's language.
    checkPrompt = new QLabel(window);
    checkPrompt->setObjectName("CheckPrompt");
    checkPrompt->setWordWrap(true);
    checkPrompt->setMargin(6);
    checkPrompt->setAutoFillBackground(true);
    QPalette light = checkPrompt->palette();
    light.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xD0));
    light.setColor(QPalette::WindowText, Qt::black);
    checkPrompt->setPalette(light);
    checkPrompt->hide();
    connect(guide, &GuidedCheck::searching, this,
            [this] { speak([] { return tr("Ищу точки, от которых зависит результат…"); }); });
    connect(guide, &GuidedCheck::waitingForPoints, this, [this](int left, int added, int together) {
        speak([left, added, together] {
            const QString more =
                added > 0
                    ? tr("После этого шага результат зависит и от других точек (+%1). ").arg(added)
                    : QString();
            const QString with =
                together > 0 ? tr("Отмеченные рядом точки (%1) Enter подтвердит вместе с ней. ")
                                   .arg(together)
                             : QString();
            return more + with +
                   tr("Осталось проверить: %1 (Enter — верно, Esc — выход)")
                       .arg(countedPoints(left));
        });
    });
    // A point against the program's evidence: where the program has it, and what to do; asked
    // the first time, or once more after the user's answer.
    const auto tellEvidence = [this](bool again) {
        return [this, again](FaceView view, int index, Contradiction evidence) {
            const bool front = view == FaceView::Front;
            speak([front, index, evidence, again] {
                return evidenceText(front, index, evidence) + " " +
                       (again ? tr("Оставить вашу точку? Enter — оставить (результат, который "
                                   "от неё зависит, не будет назван надёжным), или перетащите её")
                              : tr("Перетащите её на её место на фото или подтвердите, если она "
                                   "верна (Enter)"));
            });
        };
    };
    connect(guide, &GuidedCheck::strayShown, this, tellEvidence(false));
    connect(guide, &GuidedCheck::secondOpinion, this, tellEvidence(true));
    connect(guide, &GuidedCheck::stopped, statusBar, [this, statusBar] {
        // Left early: what the result still depends on that nobody verified.
        speak([this] {
            const auto& latest = model->latest();
            const QString depends =
                latest ? unsureStatement(latest->certainty, latest->dependences(), latest->disputes)
                       : QString();
            return depends.isEmpty() ? QString() : tr("Проверка прервана. %1").arg(depends);
        });
        tellStatus(
            statusBar, [] { return tr("Проверка важных точек прервана"); }, 5000);
    });
    connect(guide, &GuidedCheck::finished, this, [this, statusBar, determine](bool sure) {
        if (sure) {
            say({});
            tellStatus(
                statusBar, [] { return tr("Важные точки проверены"); }, 5000);
        } else {
            // Told until the next check or the next step of the work.
            speak([this] { return endingText(); });
        }
        determine();
    });
    for (FaceView v : FaceViews)
        connect(document->undoStack(v), &QUndoStack::indexChanged, this, [this] {
            if (!guide->isActive())
                say({}); // what an ended check said is of the work as it was
        });
    const auto action = [this](const char* name, const QKeySequence& key) {
        return windowAction(window, name, key);
    };
    QAction* details = action("CertaintyAction", {});
    QAction* check = action("CheckAction", QKeySequence(Qt::CTRL | Qt::Key_K));
    // Esc leaves the check; otherwise it is the rectangle's, to let a marker go.
    QAction* leave = action("LeaveCheckAction", QKeySequence(Qt::Key_Escape));
    leave->setEnabled(false);
    // Enter answers the check wherever the keyboard is in the window (a menu, a button, the
    // other tab): it goes to the rectangle of the point asked about, as if pressed there.
    QAction* confirm = action("ConfirmCheckAction", QKeySequence(Qt::Key_Return));
    confirm->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    confirm->setEnabled(false);
    connect(confirm, &QAction::triggered, this, [this, confirm] {
        const auto asked = guide->current();
        if (!asked)
            return;
        if (guide->asksSecondOpinion()) {
            guide->keep(); // Enter keeps the user's point where the program has it elsewhere
            return;
        }
        auto* rectangle = window->findChild<QWidget*>(
            asked->first == FaceView::Front ? "Rectangle1" : "Rectangle2");
        if (!rectangle)
            return;
        // Off while the key goes on, or it would come back here as the shortcut again.
        confirm->setEnabled(false);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(rectangle, &press);
        confirm->setEnabled(guide->isActive());
    });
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
    connect(guide, &GuidedCheck::activeChanged, this, [this, leave, confirm](bool on) {
        leave->setEnabled(on);
        confirm->setEnabled(on);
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
    if (model->latest())
        show();
    // What the check says, and the window of details if it is open, in the new language.
    if (spoken)
        say(spoken());
    if (details && details->isVisible())
        openWindow();
}

void CertaintyView::speak(std::function<QString()> text) {
    spoken = std::move(text);
    say(spoken());
}

void CertaintyView::say(const QString& text) {
    if (text.isEmpty())
        spoken = nullptr;
    checkPrompt->setText(text);
    checkPrompt->setVisible(!text.isEmpty());
}

void CertaintyView::runFinished() {
    showWhenAssessed = true;
}

void CertaintyView::assess() {
    model->assess();
}

QString CertaintyView::landmarkName(bool front, int index) {
    const LandmarkInfo& info =
        front ? FrontLandmarkTable[std::size_t(index)] : SideLandmarkTable[std::size_t(index)];
    return QString("%1%2 — %3")
        .arg(front ? 'P' : 'S')
        .arg(index + 1)
        .arg(translated("kalvora::landmarks", info.description));
}

QString CertaintyView::endingText() const {
    const auto& latest = model->latest();
    if (!latest)
        return {};
    if (guide->verdict() == CheckVerdict::Disputed)
        return tr("Проверка окончена: %1.")
            .arg(disputedStatement(latest->certainty, latest->disputes));
    return tr("Проверка окончена: все точки, от которых зависит результат, проверены, но он "
              "остаётся на границе. %1")
        .arg(unsureStatement(latest->certainty, latest->dependences(), latest->disputes));
}

QString CertaintyView::evidenceText(bool front, int index, const Contradiction& evidence) {
    const QString name = landmarkName(front, index);
    switch (evidence.kind) {
    case EvidenceKind::Face:
        return front ? tr("%1 — точка вне лица: по остальным точкам лица она там, где кольцо.")
                           .arg(name)
                     : tr("%1 — далеко от места, где её ставят остальные точки головы: по ним "
                          "она там, где кольцо (%2 ед. от вашей).")
                           .arg(name, QLocale().toString(evidence.off, 'f', 0));
    case EvidenceKind::Silhouette:
        return tr("%1 — по контуру профиля на фото программа находит её там, где кольцо (%2 ед. "
                  "от вашей).")
            .arg(name, QLocale().toString(evidence.off, 'f', 0));
    case EvidenceKind::Placement:
        break;
    }
    return tr("%1 — программа находит её там, где кольцо (%2 ед. от вашей).")
        .arg(name, QLocale().toString(evidence.off, 'f', 0));
}

QString CertaintyView::gradeName(std::size_t grade) {
    return translated("kalvora::grades", GradeTable[grade].caption);
}

QString CertaintyView::categoryWord(std::size_t grade, CategoryCode code) {
    return translated("kalvora::core", kalvora::categoryWord(grade, code));
}

QString CertaintyView::gradeTip(const GradeCertainty& g) const {
    const std::size_t grade = std::size_t(&g - model->latest()->certainty.grades.data());
    QStringList others;
    for (std::size_t code = 0; code < g.counts.size(); ++code)
        if (int(code) != g.shown && g.counts[code] > 0)
            others << tr("«%1» %2 %")
                          .arg(categoryWord(grade, CategoryCode(code)),
                               percent(double(g.counts[code]) / model->latest()->certainty.draws));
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
    label->setToolTip(uncertain ? gradeTip(model->latest()->certainty.grades[grade]) : QString());
}

void CertaintyView::show() {
    if (!model->latest())
        return;
    const Certainty& c = model->latest()->certainty;
    for (std::size_t g = 0; g < 8; ++g)
        mark(g, c.grades[g].share < SureFrom);
    for (const ScoreRange& range : c.scores)
        if (const int row = grid->rowOf(range.genotype); row >= 0)
            grid->setRowToolTip(row, tr("%1: от %2 до %3 (5–95 % розыгрышей)")
                                         .arg(translated("kalvora::core", range.genotype),
                                              score(range.low), score(range.high)));
    // Not sure: say why, plainly, wherever the result is shown.
    const QString why =
        unsureStatement(c, model->latest()->dependences(), model->latest()->disputes);
    banner->setToolTip(why.isEmpty() ? winnerText() : winnerText() + "\n" + why);
    if (offer)
        offer->setVisible(!model->latest()->isSure(SureFrom) && !(guide && guide->isActive()));
    emit noteChanged(why.isEmpty() ? winnerText() : winnerText() + ". " + why);
}

void CertaintyView::clear() {
    model->clear(); // hideShown() follows
}

void CertaintyView::hideShown() {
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
    if (!model->latest() || model->latest()->certainty.winner.empty())
        return {};
    return winnerCertaintyText(model->latest()->certainty, model->latest()->disputes);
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
    if (!model->latest()) {
        html = tr("<p>Надёжность считается после определения генотипа.</p>");
    } else {
        const Certainty& c = model->latest()->certainty;
        html += "<h3>" + tr("Признаки") + "</h3><table cellpadding=3>";
        for (std::size_t g = 0; g < 8; ++g) {
            const GradeCertainty& grade = c.grades[g];
            const bool unsure = grade.share < SureFrom;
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
        html += "</p>";
        if (const QString why =
                unsureStatement(c, model->latest()->dependences(), model->latest()->disputes);
            !why.isEmpty())
            html += "<p><b>" + tr("Результат ненадёжен: %1.").arg(why).toHtmlEscaped() + "</b></p>";
        html += "<table cellpadding=3>";
        for (const ScoreRange& range : c.scores)
            html += QString("<tr><td>%1</td><td align=right>%2 – %3</td></tr>")
                        .arg(translated("kalvora::core", range.genotype).toHtmlEscaped(),
                             score(range.low), score(range.high));
        html += "</table><p><small>" +
                tr("Баллы генотипов в 90 % из %1 розыгрышей положения точек по их "
                   "неопределённости.")
                    .arg(c.draws) +
                "</small></p><h3>" + tr("Точки, от которых зависит результат") + "</h3>";
        const std::vector<DecisivePoint> points = model->latest()->decisiveBelow(SureFrom);
        if (points.empty())
            html += "<p>" +
                    (isSureResult(c) ? tr("Нет: результат надёжен.")
                                     : tr("Нет точки, уточнив которую можно сделать результат "
                                          "надёжным: он стоит на границе сам по себе.")) +
                    "</p>";
        for (std::size_t i = 0; i < points.size() && i < 10; ++i)
            html += QString("<p>%1. %2 — %3</p>")
                        .arg(i + 1)
                        .arg(landmarkName(points[i].front, points[i].index).toHtmlEscaped())
                        .arg(tr("без её неопределённости результат менялся бы на %1 % реже")
                                 .arg(QLocale().toString(points[i].drop * 100, 'f', 1)));
        if (model->latest()->someOnSample)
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
