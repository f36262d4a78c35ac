#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace kalvora {

class HelpWindow;

/** An action of the window's, named `name`, its keys working anywhere in the window and shown
 *  beside it in a menu. */
QAction* windowAction(QWidget* window, const char* name, const QKeySequence& keys = {});

/** The main window's menu (PopupMenu1, opened from the picture at its top right) and the keys
 *  that act on the window without a menu item. Other parts of the window put their items in
 *  before «О программе», which `finish()` moves to the end. */
class WindowMenu : public QObject {
    Q_OBJECT
public:
    explicit WindowMenu(QWidget* window);

    QMenu* menu() const { return popup; }
    /** «О программе» (MenuItem1). */
    QAction* aboutAction() const { return about; }
    /** «Имена точек»: the markers' names shown beside them. */
    QAction* namesAction() const { return names; }

    /** An action of the window's own, reached by its keys only. */
    void addKeys(const char* name, const QList<QKeySequence>& keys, std::function<void()> run);
    /** The language menu, then «О программе» after a separator at the end; every item shows
     *  its key. */
    void finish();
    void retranslate();

private:
    void addLanguageMenu();

    QWidget* window;
    QMenu* popup;
    QAction* about;
    QAction* names;
    HelpWindow* help = nullptr; // made when first asked for
};

} // namespace kalvora
