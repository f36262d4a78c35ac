#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QMainWindow;
class QPushButton;

namespace kalvora {

class LandmarkRectangle;

/** Shows one landmark rectangle filling the window, scaled to fit, with a bar to return. The
 *  rectangle itself moves here and back: the same markers, undo history and keys, seen larger.
 *  It covers the main window, above everything but the status bar, and follows its size. */
class LargeView : public QWidget {
    Q_OBJECT
public:
    explicit LargeView(QMainWindow* window);

    LandmarkRectangle* rectangle() const { return shown; }
    /** Takes the rectangle from where it stands and shows it large; or, when it is shown,
     *  puts it back. */
    void toggle(LandmarkRectangle* rectangle);
    /** Takes the rectangle from where it stands and shows it large, under a title that names
     *  its photo and the keys that work here. */
    void showRectangle(LandmarkRectangle* rectangle);
    /** Puts the rectangle back where it stood, as large as it was designed. */
    void restore();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslateUi();
    void coverWindow();

    QMainWindow* mainWindow;
    QLabel* title = nullptr;
    QPushButton* back = nullptr;
    QWidget* place = nullptr;
    QPointer<LandmarkRectangle> shown;
    QPointer<QWidget> homeParent;
    QRect homeGeometry;
};

} // namespace kalvora
