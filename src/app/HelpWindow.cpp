/*
 * Shows a single page of rich text in a dialog and loads it again whenever the language changes.
 * The page is kept as one marked source string, which retranslateUi passes through tr, both from
 * the constructor and from the event handler.
 */
#include "HelpWindow.h"

#include <QEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kalvora {

namespace {

// The whole page is one entry in the translation catalogue, looked up by its exact Russian text in
// the context of this class. Changing even one character here makes the lookup miss, and the page
// then appears in Russian until the catalogue is updated. The raw string ends at the first closing
// bracket followed directly by a double quote, so the HTML must not contain that pair.
constexpr const char* HelpText = QT_TRANSLATE_NOOP("kalvora::HelpWindow", R"(
<h2>Как определить генотип</h2>
<ol>
<li>На вкладке «Передняя фото» нажмите «Открыть изображение» и выберите фото лица спереди;
на вкладке «Боковое фото» — фото в профиль. Фото можно и перетащить на серый прямоугольник.</li>
<li>«Расставить автоматически» находит лицо (или профиль) на фото и ставит по нему точки,
которые вы ещё не ставили; повторное нажатие отменяет. Профиль, смотрящий вправо, сначала
отразите кнопкой «Поворот» — программа предложит это сама.</li>
<li>Проверьте каждую точку: перетащите её на ту же точку своего лица слева (с образца справа
или оттуда, куда её поставила программа). «Расставить остальные» переносит остальные точки,
когда две и более уже стоят на фото.</li>
<li>Нажмите «Определение генотипа» (F5).</li>
</ol>
<h3>Точность</h3>
<ul>
<li><b>Колесо мыши</b> — масштаб в точке под курсором; <b>Ctrl++</b>, <b>Ctrl+-</b>,
<b>Ctrl+0</b> — больше, меньше, весь прямоугольник; <b>F</b> или «По лицу» — приблизить к точкам на фото.</li>
<li><b>Средняя кнопка</b>, <b>левая кнопка на пустом месте</b> или <b>пробел с левой кнопкой</b> — сдвиг.</li>
<li><b>F11</b>, «Крупно» или <b>двойной щелчок</b> по пустому месту — прямоугольник на всё окно;
<b>Esc</b> — назад.</li>
<li>При малом масштабе рядом с перетаскиваемой точкой видна лупа с перекрестьем.</li>
</ul>
<h3>Клавиши</h3>
<ul>
<li>Щелчок по точке выбирает её; <b>стрелки</b> двигают на один пиксель экрана, с <b>Shift</b> — на десять.</li>
<li><b>Tab</b> / <b>Shift+Tab</b> — следующая / предыдущая точка (сначала оценённые);
<b>Enter</b> подтверждает оценённую точку; <b>Esc</b> снимает выбор.</li>
<li><b>Ctrl+Z</b> / <b>Ctrl+Shift+Z</b> — отменить / повторить, для каждой вкладки отдельно.</li>
<li><b>N</b> — номера точек; <b>F1</b> — эта справка.</li>
</ul>
<h3>Состояния точек</h3>
<ul>
<li><span style="color:#1e6edc">синее кольцо</span> — образец: точка ещё не перемещалась;</li>
<li><span style="color:#f5aa00">пунктирное жёлтое кольцо</span> — оценена программой, проверьте её;</li>
<li><span style="color:#14aa46">зелёное кольцо</span> — поставлена или подтверждена вами.</li>
</ul>
<p>Точки на фото поворачиваются и отражаются вместе с ним («Коррекция лица», «Поворот»).
Когда после определения что-то меняется, результат сереет до следующего определения.</p>
)");

} // namespace

// The browser is made in the initialiser list because retranslateUi, called at the end of the
// body, writes into it.
HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), text(new QTextBrowser(this)) {
    setObjectName("HelpWindow");
    text->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    resize(560, 620);
    // Creation brings no language event of its own, so the first texts are set here.
    retranslateUi();
}

void HelpWindow::showOver(QWidget* window) {
    // Centres on the window's frame, title bar included. For a frame centre of (960, 540) and a
    // dialog of 560 by 620, the corner goes to (680, 230).
    move(window->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    // Needed when the dialog is already open behind another window, where show alone changes
    // nothing.
    raise();
    activateWindow();
}

void HelpWindow::retranslateUi() {
    setWindowTitle(tr("Справка"));
    text->setHtml(tr(HelpText));
}

void HelpWindow::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed. The base class still gets
    // every event afterwards.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

} // namespace kalvora
