/*
 * Lends a live rectangle widget to an overlay that lies on top of the main window, then gives it
 * back. Showing records the rectangle's parent and geometry before moving it into the overlay's
 * layout, and restoring uses that record, so the two calls work as a pair. The shown pointer tells
 * both which rectangle is here and whether the overlay is in use.
 */
#include "LargeView.h"

#include "LandmarkRectangle.h"
#include "Look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kalvora {

LargeView::LargeView(QMainWindow* window) : QWidget(window), mainWindow(window) {
    setObjectName("LargeView");
    fillWith(this, QColor(0x50, 0x50, 0x50));
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    title = new QLabel(bar);
    QPalette light = title->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(light);
    back = new QPushButton(bar);
    back->setObjectName("LargeViewBack");
    retranslateUi();
    barLayout->addWidget(title, 1);
    barLayout->addWidget(back);
    place = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(place, 1);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(4, 0, 4, 4);
    connect(back, &QPushButton::clicked, this, &LargeView::restore);
    // No layout of the window holds this overlay, so it learns of size changes by watching the
    // window's events.
    window->installEventFilter(this);
    hide();
}

void LargeView::coverWindow() {
    // A window 800 pixels high with a status bar of 22 gives an overlay 778 high.
    const int statusHeight = mainWindow->statusBar()->height();
    setGeometry(0, 0, mainWindow->width(), mainWindow->height() - statusHeight);
}

bool LargeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainWindow && event->type() == QEvent::Resize)
        coverWindow();
    return QWidget::eventFilter(watched, event);
}

void LargeView::retranslateUi() {
    // During construction nothing is shown yet, so the title stays empty until a rectangle
    // arrives.
    if (shown)
        title->setText(tr("%1 — крупно. Колесо — масштаб, средняя кнопка или пробел с левой — "
                          "сдвиг, F — по лицу, Esc — назад")
                           .arg(shown->faceView() == FaceView::Front ? tr("Передняя фото")
                                                                     : tr("Боковое фото")));
    back->setText(tr("Обычный вид"));
    back->setToolTip(tr("Вернуться к окну программы (Esc, F11)"));
}

void LargeView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void LargeView::toggle(LandmarkRectangle* rectangle) {
    if (shown)
        restore();
    else
        showRectangle(rectangle);
}

void LargeView::showRectangle(LandmarkRectangle* rectangle) {
    // The earlier rectangle must go home before its recorded parent and geometry are overwritten
    // below.
    if (shown)
        restore();
    shown = rectangle;
    // Read before the layout takes the rectangle, because adding it there changes its parent.
    homeParent = rectangle->parentWidget();
    homeGeometry = rectangle->geometry();
    retranslateUi();
    coverWindow();
    place->layout()->addWidget(rectangle);
    rectangle->show();
    show();
    raise();
    rectangle->setFocus();
}

void LargeView::restore() {
    if (!shown)
        return;
    LandmarkRectangle* rectangle = shown;
    // Cleared before closed() is emitted, so listeners already find no rectangle here.
    shown = nullptr;
    place->layout()->removeWidget(rectangle);
    // Parent first, since the geometry is relative to it; changing the parent also hides the
    // widget, hence the show() afterwards.
    rectangle->setParent(homeParent);
    rectangle->setGeometry(homeGeometry);
    rectangle->show();
    hide();
    rectangle->setFocus();
    emit closed();
}

void LargeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && shown) {
        restore();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kalvora
