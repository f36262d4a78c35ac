#pragma once

#include <QWidget>

#include <array>

class QMainWindow;
class QPushButton;
class QTabWidget;
class QToolButton;

class QVBoxLayout;

namespace kalvora {

class ClickableImage;
class FaceTab;
class ResultPanel;

/** The main window's client area and the designer's controls on it: the result panel, the two
 *  big buttons, the menu picture and the tabs. At its designed size at the least, it scrolls on
 *  a smaller screen; the tabs follow its right and bottom edges, the menu button its right
 *  edge. The window connects to the controls. */
class ClientArea : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize DesignedSize{700, 798}; // the status bar's height included
    static constexpr int StatusBarHeight = 22;

    /** Made inside a scroller that becomes `window`'s central widget, with the tabs (front,
     *  side) as the pages of TabControl1. */
    ClientArea(QMainWindow* window, const std::array<FaceTab*, 2>& tabs, ResultPanel& results);
    /** Puts a line of its own under the scrolled area, above the status bar: it takes room
     *  from the area (which then scrolls) and never covers what the area shows. */
    void placeBelow(QWidget* line);
    /** The window's first size: the designed one where the screen has room for it. */
    static QSize initialWindowSize(const QWidget* window);
    void retranslate();

    QPushButton* Button1 = nullptr;      // «Открыть изображение»
    QPushButton* Button2 = nullptr;      // «Определение генотипа»
    QToolButton* SpeedButton1 = nullptr; // holds the menu picture
    ClickableImage* Image5 = nullptr;    // the menu picture: opens PopupMenu1
    QTabWidget* TabControl1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* column = nullptr;
};

} // namespace kalvora
