#include "LargeView.h"

#include "LandmarkRectangle.h"
#include "Look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvora {

LargeView::LargeView(QWidget* window) : QWidget(window) {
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
    hide();
}

void LargeView::setTitle(const QString& text) {
    title->setText(text);
}

void LargeView::retranslateUi() {
    back->setText(tr("Обычный вид"));
    back->setToolTip(tr("Вернуться к окну программы (Esc, F11)"));
}

void LargeView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void LargeView::showRectangle(LandmarkRectangle* rectangle, const QString& text) {
    if (shown)
        restore();
    shown = rectangle;
    homeParent = rectangle->parentWidget();
    homeGeometry = rectangle->geometry();
    title->setText(text);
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
    shown = nullptr;
    place->layout()->removeWidget(rectangle);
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
