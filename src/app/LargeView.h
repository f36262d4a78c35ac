#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kalvora {

class LandmarkRectangle;

/** Shows one landmark rectangle filling the window, scaled to fit, with a bar to return. The
 *  rectangle itself moves here and back: the same markers, undo history and keys, seen larger.
 *  It covers the main window's client area, above everything but the status bar. */
class LargeView : public QWidget {
    Q_OBJECT
public:
    explicit LargeView(QWidget* window);

    LandmarkRectangle* rectangle() const { return shown; }
    /** Takes the rectangle from where it stands and shows it large. */
    void showRectangle(LandmarkRectangle* rectangle, const QString& title);
    /** Puts the rectangle back where it stood, as large as it was designed. */
    void restore();
    void setTitle(const QString& text);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLabel* title = nullptr;
    QPushButton* back = nullptr;
    QWidget* place = nullptr;
    QPointer<LandmarkRectangle> shown;
    QPointer<QWidget> homeParent;
    QRect homeGeometry;
};

} // namespace kalvora
