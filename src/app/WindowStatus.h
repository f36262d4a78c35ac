#pragma once

#include "document/Document.h"

#include <QLabel>
#include <QObject>

#include <functional>

class QMainWindow;
class QProgressBar;
class QStatusBar;

namespace kalvora {

/** A label of one line that never asks for more room than it is given: a text longer than its
 *  width ends in "…", and the whole text is in its tooltip. */
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent);
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/** Shows a passing message on `bar` (for `timeout` ms, 0: until replaced) that is said again in
 *  the window's new language when «Язык / Language» changes while it is still shown. */
void tellStatus(QStatusBar* bar, std::function<QString()> text, int timeout = 0);

/** The status bar's lasting parts, views of the document and of the current tab: the note on
 *  the result (out of date, or of the sample face), the busy bar of automatic placement, the
 *  count of placed and estimated landmarks, the scale and the zoom. */
class WindowStatus : public QObject {
    Q_OBJECT
public:
    /** The window's status bar (StatusBar1), made and set on it, `height` pixels high. */
    WindowStatus(QMainWindow* window, int height);
    QStatusBar* bar() const { return statusBar; }

    /** "Поставлено 12 из 28, оценено 14" for a view. */
    static QString countsText(const Document& document, FaceView view);
    void showCounts(const Document& document, FaceView view);
    void showZoom(double scale);
    /** "1 ед. = 0,84 мм" for the current tab's scale; nothing without one. */
    /** The view's scale, or why the one set gives no millimetres (`fault`, shown). */
    void showScale(const std::optional<Scale>& scale, const QString& fault = {});
    void showResultNote(const Document& document);
    /** While the guided check runs, a stale result is told as the check's to renew. */
    void setChecking(bool checking, const Document& document);
    /** How sure the result is, said when nothing more pressing is. */
    void setCertaintyNote(const QString& note, const Document& document);
    void setBusy(bool busy);
    QProgressBar* busyBar() const { return busy; }

private:
    QStatusBar* statusBar;
    ElidedLabel* resultNote;
    QProgressBar* busy;
    QLabel* counts;
    QLabel* zoom;
    QLabel* scaleText;
    QString certaintyNote;
    bool checking = false;
};

} // namespace kalvora
