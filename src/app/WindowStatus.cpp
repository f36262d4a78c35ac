/*
 * Fills the main window's status bar with passing messages on one side and lasting notes on the
 * other: result, busy bar, counts, scale and zoom. A passing message is kept as a function, so
 * that it can be worded again when the language changes. The lasting notes are computed from the
 * document or scale handed to each call. Only the checking flag and the certainty note are
 * remembered between calls, and setting either one goes through `showResultNote()`, which decides
 * what the user reads.
 */
#include "WindowStatus.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QLocale>
#include <QMainWindow>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace kalvora {

namespace {

/** The last message told on a status bar, kept as the means to say it again. */
class SpokenMessage : public QObject {
public:
    // A child of the bar, so it lives as long as the bar whose events it filters.
    explicit SpokenMessage(QStatusBar* bar) : QObject(bar), statusBar(bar) {
        setObjectName("SpokenMessage");
        bar->installEventFilter(this);
    }
    // The text is stored as a function and called at once. What it captures must stay valid after
    // this call, because a language change may call it again. A timeout of 0 or less keeps the
    // message until it is replaced or cleared.
    void tell(std::function<QString()> text, int timeout) {
        spoken = std::move(text);
        shown = spoken();
        until = timeout > 0 ? QDeadlineTimer(timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
        statusBar->showMessage(shown, timeout);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only while the bar still shows it: a message replaced or gone is not brought back.
        if (event->type() == QEvent::LanguageChange && spoken &&
            statusBar->currentMessage() == shown && !until.hasExpired()) {
            shown = spoken();
            const qint64 left = until.remainingTime();
            // The message gets only the time it had left: one told for 5000 ms and reworded after
            // 2000 is shown for 3000 more. A deadline that never expires reports -1, which becomes
            // 0, showMessage()'s "no timeout"; a real remainder of 0 is raised to 1 so that it is
            // not taken for that.
            statusBar->showMessage(shown, left < 0 ? 0 : int(std::max<qint64>(left, 1)));
        }
        // The event goes on to the bar, which has its own work to do on a language change.
        return QObject::eventFilter(watched, event);
    }

private:
    QStatusBar* statusBar;
    std::function<QString()> spoken;
    // The exact wording last put on the bar, compared with the bar's current message to tell
    // whether it is still ours.
    QString shown;
    QDeadlineTimer until;
};

} // namespace

void tellStatus(QStatusBar* bar, std::function<QString()> text, int timeout) {
    // SpokenMessage has no Q_OBJECT, so the search cannot tell its type from any other QObject:
    // the name alone picks it out, and no other direct child of the bar may carry it.
    auto* speaker = bar->findChild<SpokenMessage*>("SpokenMessage", Qt::FindDirectChildrenOnly);
    if (!speaker)
        speaker = new SpokenMessage(bar);
    speaker->tell(std::move(text), timeout);
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // As wide as its text where there is room, down to nothing where there is none.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The tooltip carries the whole text for when the label is too narrow to show it.
void ElidedLabel::setFullText(const QString& text) {
    setText(text);
    setToolTip(text);
}

// A width of 0 lets the layout shrink the label below its text instead of widening the window.
QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    // As wide as its text where there is room; the status bar gives it no more than it has.
    return {fontMetrics().horizontalAdvance(text()), QLabel::sizeHint().height()};
}

// The text is shortened only as it is painted, so `text()` stays whole and the label shows more
// again when it gets wider.
void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

// Permanent widgets stand at the right in the order they are added, and passing messages do not
// cover them.
WindowStatus::WindowStatus(QMainWindow* window, int height)
    : QObject(window), statusBar(new QStatusBar(window)) {
    QStatusBar* bar = statusBar;
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(true);
    bar->setFixedHeight(height);
    window->setStatusBar(bar);
    resultNote = new ElidedLabel(bar);
    resultNote->setObjectName("ResultNote");
    bar->addPermanentWidget(resultNote);
    busy = new QProgressBar(bar);
    busy->setObjectName("PlacementBusy");
    busy->setRange(0, 0); // busy, with no measure of how far
    busy->setMaximumSize(80, 14);
    busy->hide();
    bar->addPermanentWidget(busy);
    counts = new QLabel(bar);
    counts->setObjectName("MovedCount");
    bar->addPermanentWidget(counts);
    scaleText = new QLabel(bar);
    scaleText->setObjectName("ScaleText");
    bar->addPermanentWidget(scaleText);
    zoom = new QLabel(bar);
    zoom->setObjectName("ZoomText");
    bar->addPermanentWidget(zoom);
}

// A scale takes precedence over a fault; with neither, the label is hidden and the text set below
// is not seen.
void WindowStatus::showScale(const std::optional<Scale>& scale, const QString& fault) {
    scaleText->setVisible(scale.has_value() || !fault.isEmpty());
    if (!scale) {
        scaleText->setText(tr("масштаб не действует"));
        scaleText->setToolTip(tr("Масштаб не даёт миллиметров: %1").arg(fault));
        return;
    }
    scaleText->setText(tr("1 ед. = %1 мм").arg(QLocale().toString(scale->mmPerUnit, 'f', 2)));
    // The uncertainty is a fraction: 0.034 is shown as 3.4 %.
    const QString spread = QLocale().toString(scale->relativeUncertainty * 100, 'f', 1);
    switch (scale->source) {
    case ScaleSource::Iris:
        scaleText->setToolTip(tr("Масштаб по радужке (%1 мм), точность ± %2 %")
                                  .arg(QLocale().toString(scale->millimetres, 'f', 1), spread));
        break;
    case ScaleSource::Ruler:
    case ScaleSource::Given:
        scaleText->setToolTip(tr("Масштаб по отрезку %1 мм, точность ± %2 %")
                                  .arg(QLocale().toString(scale->millimetres, 'f', 1), spread));
        break;
    case ScaleSource::Front:
        // This scale has no length of its own to name, only the condition under which it holds for
        // the photo.
        scaleText->setToolTip(tr("Масштаб передней фото, точность ± %1 %; верен, только если "
                                 "обе фото сняты с одного расстояния")
                                  .arg(spread));
        break;
    }
}

// Landmarks still on the sample face are in none of the three counts, so these need not add up to
// the total. With 20 placed, 5 estimated and 2 to check of 30, it says 20 of 30 placed, 5
// estimated, 2 to check; the last part is left out at zero.
QString WindowStatus::countsText(const Document& document, FaceView view) {
    int placed = 0, estimated = 0, toCheck = 0;
    for (const LandmarkRecord& l : document.view(view).landmarks) {
        placed += l.state == MarkerState::Placed;
        estimated += l.state == MarkerState::Estimated;
        toCheck += l.state == MarkerState::ToCheck;
    }
    const QString counts = tr("Поставлено %1 из %2, оценено %3")
                               .arg(placed)
                               .arg(document.landmarkCount(view))
                               .arg(estimated);
    return toCheck == 0 ? counts : counts + tr(", проверить %1").arg(toCheck);
}

void WindowStatus::showCounts(const Document& document, FaceView view) {
    counts->setText(countsText(document, view));
}

// A scale of 1.414 is shown as 141 %.
void WindowStatus::showZoom(double scale) {
    zoom->setText(tr("Масштаб %1 %").arg(qRound(scale * 100)));
}

void WindowStatus::setBusy(bool on) {
    busy->setVisible(on);
}

// The flag changes only the wording for a stale result: whether the user has to start the run or
// the check under way will do it.
void WindowStatus::setChecking(bool on, const Document& document) {
    checking = on;
    showResultNote(document);
}

// The first case that applies wins: a stale result, a run under way, no result, landmarks left on
// the sample, and only then the certainty note.
void WindowStatus::showResultNote(const Document& document) {
    if (document.resultState() == ResultState::Stale) {
        resultNote->setFullText(checking
                                    ? tr("Результат устарел — проверка определит его в конце")
                                    : tr("Результат устарел — нажмите «Определение генотипа»"));
        return;
    }
    // The note from before the run stays up meanwhile.
    if (document.resultState() == ResultState::Running)
        return; // told when the run ends
    if (document.resultState() == ResultState::None) {
        resultNote->setFullText({});
        return;
    }
    // A photo whose landmarks all still stand on the sample face was not measured at all.
    const auto onSample = [&document](FaceView view) {
        const auto& landmarks = document.view(view).landmarks;
        return document.view(view).photo &&
               std::all_of(landmarks.begin(), landmarks.end(),
                           [](const LandmarkRecord& l) { return l.state == MarkerState::Sample; });
    };
    const bool front = onSample(FaceView::Front);
    const bool side = onSample(FaceView::Side);
    resultNote->setFullText(
        front && side
            ? tr("Точки обеих фото стоят на образце: результат описывает образец, а не фото")
        : front ? tr("Точки передней фото стоят на образце: результат описывает образец, а "
                     "не фото")
        : side  ? tr("Точки боковой фото стоят на образце: результат описывает образец, а "
                      "не фото")
                : certaintyNote);
}

// The note is kept even when a stronger message hides it now, and appears once a later call finds
// nothing more pressing to say.
void WindowStatus::setCertaintyNote(const QString& note, const Document& document) {
    certaintyNote = note;
    showResultNote(document);
}

} // namespace kalvora
