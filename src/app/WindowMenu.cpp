/*
 * Builds the window's popup menu and its keyboard actions in stages. The constructor makes the
 * fixed items, other code may add its own through `menu()`, and `finish()` then closes the menu
 * with the language choice and the about item. The items start without text: `retranslate()` finds
 * them by object name and fills them in, so it has to run before the menu is first shown.
 */
#include "WindowMenu.h"

#include "HelpWindow.h"
#include "Language.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace kalvora {

WindowMenu::WindowMenu(QWidget* window)
    : QObject(window), window(window), popup(new QMenu(window)),
      about(popup->addAction(QString())) {
    popup->setObjectName("PopupMenu1");
    about->setObjectName("MenuItem1");
    names = popup->addAction(QString());
    names->setObjectName("NamesAction");
    names->setCheckable(true);
    names->setShortcut(QKeySequence(Qt::Key_N));
    // Added to the window as well as the menu, so that the key works while the popup is closed.
    window->addAction(names);
    QAction* helpAction = popup->addAction(QString());
    helpAction->setObjectName("HelpAction");
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    window->addAction(helpAction);
    connect(helpAction, &QAction::triggered, this, [this] {
        // One help window is made and used again; as the window's child it is deleted with it.
        if (!help)
            help = new HelpWindow(this->window);
        help->showOver(this->window);
    });
}

QAction* windowAction(QWidget* window, const char* name, const QKeySequence& keys) {
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
    window->addAction(action);
    return action;
}

// The action goes to the window but not to the popup and has no text, so only its keys can run it.
// The connection has this menu as its context and ends with it.
void WindowMenu::addKeys(const char* name, const QList<QKeySequence>& keys,
                         std::function<void()> run) {
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcuts(keys);
    window->addAction(action);
    connect(action, &QAction::triggered, this, std::move(run));
}

// Call it once, after the other items are in: a second call would add the separators and the
// language menu again.
void WindowMenu::finish() {
    // The about item was the first one added. Removing it does not delete it, since the popup
    // still owns it, so the same action can be added again at the end.
    popup->removeAction(about);
    popup->addSeparator();
    popup->addAction(about);
    for (QAction* action : popup->actions())
        action->setShortcutVisibleInContextMenu(true);
    addLanguageMenu();
}

void WindowMenu::addLanguageMenu() {
    // Each language named in itself, so that a user who reads only one of them finds it.
    auto* menu = new QMenu("Язык / Language", popup);
    menu->setObjectName("LanguageMenu");
    // An action group is exclusive by default, so choosing one language unchecks the other.
    auto* group = new QActionGroup(menu);
    for (const auto& [name, text, language] :
         {std::tuple{"LanguageRussian", "Русский", Language::Russian},
          std::tuple{"LanguageEnglish", "English", Language::English}}) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(currentLanguage() == language);
        group->addAction(action);
        // `triggered` comes from the user's choice and not from setChecked(), so marking the
        // current language does not apply it again.
        connect(action, &QAction::triggered, this, [language] { applyLanguage(language, true); });
    }
    // Both go in before the about item, so the end of the menu reads: separator, languages,
    // separator, about.
    popup->insertMenu(about, menu);
    popup->insertSeparator(about);
}

void WindowMenu::retranslate() {
    // The keys must match the object names given where the actions are made. QT_TR_NOOP only marks
    // the texts for translation; tr() below looks them up in the language of the moment.
    const std::pair<const char*, const char*> texts[] = {
        {"MenuItem1", QT_TR_NOOP("О программе")},   {"ZoomInAction", QT_TR_NOOP("Увеличить")},
        {"ZoomOutAction", QT_TR_NOOP("Уменьшить")}, {"FitAction", QT_TR_NOOP("Весь прямоугольник")},
        {"FaceAction", QT_TR_NOOP("По лицу")},      {"LargeViewAction", QT_TR_NOOP("Крупно")},
        {"NamesAction", QT_TR_NOOP("Имена точек")}, {"HelpAction", QT_TR_NOOP("Справка")},
    };
    for (const auto& [name, text] : texts)
        if (auto* action = window->findChild<QAction*>(name))
            action->setText(tr(text));
}

} // namespace kalvora
