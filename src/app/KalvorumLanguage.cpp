// The window's texts in the chosen language: set once at start and again whenever the language
// changes, without a restart.
#include "Kalvorum.h"

#include "LandmarkRectangle.h"
#include "Language.h"
#include "LargeView.h"
#include "ResultGrid.h"
#include "TrackBar.h"
#include "genotype/Ranking.h"
#include "report/WindowLayout.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

namespace kalvora {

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
        action->setChecked(currentLanguage() == language);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [language] { applyLanguage(language, true); });
    }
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
    for (const auto& [label, text] : captionTexts)
        label->setText(translated("kalvora::layout", text));

    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {Button1, QT_TR_NOOP("Открыть изображение")},
        {Button2, QT_TR_NOOP("Определение генотипа")},
        {Button5, QT_TR_NOOP("&Поворот")},
        {Button6, QT_TR_NOOP("&Восстановление")},
        {Button7, QT_TR_NOOP("&Восстановление")},
        {Button8, QT_TR_NOOP("Расставить остальные")},
        {Button9, QT_TR_NOOP("Расставить остальные")},
    };
    for (const auto& [button, text] : buttons)
        button->setText(tr(text));
    for (QPushButton* button : {Button10, Button11})
        button->setAccessibleName(tr("Крупно"));
    for (QPushButton* button : {Button12, Button13})
        button->setAccessibleName(tr("По лицу"));
    TabControl1->setTabText(0, tr("Передняя фото"));
    TabControl1->setTabText(1, tr("Боковое фото"));

    const std::pair<const char*, const char*> actions[] = {
        {"MenuItem1", QT_TR_NOOP("О программе")},
        {"UndoAction", QT_TR_NOOP("Отменить")},
        {"RedoAction", QT_TR_NOOP("Повторить")},
        {"ZoomInAction", QT_TR_NOOP("Увеличить")},
        {"ZoomOutAction", QT_TR_NOOP("Уменьшить")},
        {"FitAction", QT_TR_NOOP("Весь прямоугольник")},
        {"FaceAction", QT_TR_NOOP("По лицу")},
        {"LargeViewAction", QT_TR_NOOP("Крупно")},
        {"NamesAction", QT_TR_NOOP("Имена точек")},
        {"HelpAction", QT_TR_NOOP("Справка")},
        {"NewAction", QT_TR_NOOP("Новый")},
        {"OpenAction", QT_TR_NOOP("Открыть…")},
        {"SaveAction", QT_TR_NOOP("Сохранить")},
        {"SaveAsAction", QT_TR_NOOP("Сохранить как…")},
        {"ExportMeasurementsAction", QT_TR_NOOP("Измерения (CSV)…")},
        {"ExportLandmarksAction", QT_TR_NOOP("Точки (CSV)…")},
        {"ExportTpsAction", QT_TR_NOOP("Точки для морфометрии (TPS)…")},
        {"ExportPdfAction", QT_TR_NOOP("Отчёт (PDF)…")},
        {"PrintAction", QT_TR_NOOP("Печать…")},
        {"SubjectAction", QT_TR_NOOP("Данные субъекта…")},
    };
    for (const auto& [name, text] : actions)
        if (auto* action = findChild<QAction*>(name))
            action->setText(tr(text));
    const std::pair<const char*, const char*> menus[] = {
        {"RecentMenu", QT_TR_NOOP("Последние файлы")},
        {"ExportMenu", QT_TR_NOOP("Экспорт…")},
    };
    for (const auto& [name, text] : menus)
        if (auto* menu = findChild<QMenu*>(name))
            menu->setTitle(tr(text));

    const std::pair<QWidget*, const char*> tips[] = {
        {Button1,
         QT_TR_NOOP("Открыть фото в текущую вкладку; фото можно и перетащить на прямоугольник")},
        {Button2, QT_TR_NOOP("Измерить обе фото и определить генотип (F5)")},
        {Button5, QT_TR_NOOP("Отразить боковое фото слева направо (Alt+П)")},
        {Button6, QT_TR_NOOP("Вернуть точки вкладки на образец (Alt+В)")},
        {Button7, QT_TR_NOOP("Вернуть точки вкладки на образец (Alt+В)")},
        {Button8, QT_TR_NOOP("Перенести остальные точки по двум и более поставленным")},
        {Button9, QT_TR_NOOP("Перенести остальные точки по двум и более поставленным")},
        {Button10,
         QT_TR_NOOP("Крупно: прямоугольник на всё окно (F11, двойной щелчок по пустому месту)")},
        {Button11,
         QT_TR_NOOP("Крупно: прямоугольник на всё окно (F11, двойной щелчок по пустому месту)")},
        {Button12, QT_TR_NOOP("По лицу: приблизить к точкам на фото (F)")},
        {Button13, QT_TR_NOOP("По лицу: приблизить к точкам на фото (F)")},
        {Button14,
         QT_TR_NOOP("Найти лицо на фото и расставить по нему точки, которые вы ещё не ставили")},
        {Button15,
         QT_TR_NOOP("Найти профиль на фото и расставить по нему точки, которые вы ещё не ставили")},
        {TrackBar1, QT_TR_NOOP("Повернуть боковое фото; точки на фото поворачиваются с ним")},
        {TrackBar2, QT_TR_NOOP("Повернуть переднее фото; точки на фото поворачиваются с ним")},
        {SpeedButton1, QT_TR_NOOP("Меню: имена точек (N), справка (F1), о программе")},
        {placementBusy, QT_TR_NOOP("Идёт автоматическая расстановка точек")},
    };
    for (const auto& [widget, tip] : tips)
        widget->setToolTip(tr(tip));

    for (int column = 0; column < 3; ++column)
        StringGrid1->horizontalHeaderItem(column)->setText(
            translated("kalvora::core", RankingHeaders[std::size_t(column)]));
    showPlacementBusy();
    retranslatePlacementOffer();
    updateMovedCount();
    updateZoomText();
    if (resultState != ResultState::None) {
        showResults();
        showResultLook();
    }
    if (helpWindow) {
        helpWindow->setWindowTitle(tr("Справка"));
        helpWindow->findChild<QTextBrowser*>()->setHtml(helpText());
    }
    if (isLargeViewShown())
        largeView->setTitle(largeViewTitle());
}

} // namespace kalvora
