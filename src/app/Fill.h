#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace kalvora {

/** Fills a widget's background with a solid colour, like a filled rectangle shape. */
inline void fillWith(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace kalvora
