// The window's texts in the chosen language: set once at start and again whenever the language
// changes, without a restart.
#include "Kalvorum.h"
#include "UndoActions.h"

#include "CertaintyView.h"
#include "LandmarkRectangle.h"
#include "Language.h"
#include "LargeView.h"
#include "PlacementControl.h"
#include "ResultGrid.h"
#include "ScaleControl.h"
#include "SessionFiles.h"
#include "TrackBar.h"
#include "WindowStatus.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace kalvora {

// Builds the language submenu and rewrites the window's texts when Qt reports a new language.
// Choosing an entry calls applyLanguage; a LanguageChange event, which Qt sends when a translator
// is installed or removed, reaches changeEvent, and that calls retranslateUi. There the Russian
// source strings stand in tables beside their widgets or action names and go through tr, while
// parts with texts of their own are told to retranslate themselves. The widgets and parts used
// without a check must exist before the first such event.
void TTipuNustatymas::createLanguageMenu() {
    // Each language named in itself, so that a user who reads only one of them finds it.
    auto* menu = new QMenu("Язык / Language", PopupMenu1);
    menu->setObjectName("LanguageMenu");
    auto* group = new QActionGroup(menu);
    for (const auto& [name, text, language] :
         {std::tuple{"LanguageRussian", "Русский", Language::Russian},
          std::tuple{"LanguageEnglish", "English", Language::English}}) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        // setChecked emits toggled, not triggered, so marking the current language does not apply
        // it again. From then on the group, exclusive by default, moves the mark to the entry the
        // user picks.
        action->setChecked(currentLanguage() == language);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [language] { applyLanguage(language, true); });
    }
    // Both insertions go in front of MenuItem1, so the menu reads submenu, separator, MenuItem1.
    // In the other order the separator would stand above the submenu.
    PopupMenu1->insertMenu(MenuItem1, menu);
    PopupMenu1->insertSeparator(MenuItem1);
}

void TTipuNustatymas::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void TTipuNustatymas::retranslateUi() {
    updateTitle();
    labels.retranslate();

    // QT_TR_NOOP only marks a string for translation; the table keeps the Russian source and tr
    // looks it up in the loop, in the language of that moment. An & makes the next letter the Alt
    // shortcut: «&Поворот» answers to Alt+П, which the tooltip of Button5 below names as well, so
    // a translation has to keep the two in step.
    const std::pair<QAbstractButton*, const char*> texts[] = {
        {Button1, QT_TR_NOOP("Открыть изображение")},
        {Button2, QT_TR_NOOP("Определение генотипа")},
        {Button5, QT_TR_NOOP("&Поворот")},
        {Button6, QT_TR_NOOP("&Восстановление")},
        {Button7, QT_TR_NOOP("&Восстановление")},
        {buttons[8], QT_TR_NOOP("Расставить остальные")},
        {buttons[9], QT_TR_NOOP("Расставить остальные")},
    };
    for (const auto& [button, text] : texts)
        button->setText(tr(text));
    for (QPushButton* button : {buttons[10], buttons[11]})
        button->setAccessibleName(tr("Крупно"));
    for (QPushButton* button : {buttons[12], buttons[13]})
        button->setAccessibleName(tr("По лицу"));
    TabControl1->setTabText(0, tr("Передняя фото"));
    TabControl1->setTabText(1, tr("Боковое фото"));

    const std::pair<const char*, const char*> actions[] = {
        {"MenuItem1", QT_TR_NOOP("О программе")},   {"ZoomInAction", QT_TR_NOOP("Увеличить")},
        {"ZoomOutAction", QT_TR_NOOP("Уменьшить")}, {"FitAction", QT_TR_NOOP("Весь прямоугольник")},
        {"FaceAction", QT_TR_NOOP("По лицу")},      {"LargeViewAction", QT_TR_NOOP("Крупно")},
        {"NamesAction", QT_TR_NOOP("Имена точек")}, {"HelpAction", QT_TR_NOOP("Справка")},
    };
    // Actions are found by object name among the window's descendants. A name without an action is
    // passed over silently, so an action renamed elsewhere would keep its old text.
    for (const auto& [name, text] : actions)
        if (auto* action = findChild<QAction*>(name))
            action->setText(tr(text));
    files->retranslate();
    undoing->retranslate();
    certainty->retranslate();
    scales->retranslate();

    const std::pair<QWidget*, const char*> tips[] = {
        {Button1,
         QT_TR_NOOP("Открыть фото в текущую вкладку; фото можно и перетащить на прямоугольник")},
        {Button2, QT_TR_NOOP("Измерить обе фото и определить генотип (F5)")},
        {Button5, QT_TR_NOOP("Отразить боковое фото слева направо (Alt+П)")},
        {Button6, QT_TR_NOOP("Вернуть точки вкладки на образец (Alt+В)")},
        {Button7, QT_TR_NOOP("Вернуть точки вкладки на образец (Alt+В)")},
        {buttons[8], QT_TR_NOOP("Перенести остальные точки по двум и более поставленным")},
        {buttons[9], QT_TR_NOOP("Перенести остальные точки по двум и более поставленным")},
        {buttons[10],
         QT_TR_NOOP("Крупно: прямоугольник на всё окно (F11, двойной щелчок по пустому месту)")},
        {buttons[11],
         QT_TR_NOOP("Крупно: прямоугольник на всё окно (F11, двойной щелчок по пустому месту)")},
        {buttons[12], QT_TR_NOOP("По лицу: приблизить к точкам на фото (F)")},
        {buttons[13], QT_TR_NOOP("По лицу: приблизить к точкам на фото (F)")},
        {buttons[14],
         QT_TR_NOOP("Найти лицо на фото и расставить по нему точки, которые вы ещё не ставили")},
        {buttons[15],
         QT_TR_NOOP("Найти профиль на фото и расставить по нему точки, которые вы ещё не ставили")},
        {TrackBar1, QT_TR_NOOP("Повернуть боковое фото; точки на фото поворачиваются с ним")},
        {TrackBar2, QT_TR_NOOP("Повернуть переднее фото; точки на фото поворачиваются с ним")},
        {SpeedButton1, QT_TR_NOOP("Меню: имена точек (N), справка (F1), о программе")},
        {status->busyBar(), QT_TR_NOOP("Идёт автоматическая расстановка точек")},
    };
    for (const auto& [widget, tip] : tips)
        widget->setToolTip(tr(tip));

    StringGrid1->showHeaders();
    placement->retranslate();
    updateCounts();
    updateZoomText();
    // Result texts already on screen do not follow the language by themselves, so they are written
    // again, but only when there is a result.
    if (doc->resultState() != ResultState::None) {
        showResults();
        showResultState();
    }
    if (isLargeViewShown())
        largeView->setTitle(largeViewTitle());
}

} // namespace kalvora
