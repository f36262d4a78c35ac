#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace kalvora {

/** The program's windows' font: a sans face with the widths the layout was designed for. */
inline QFont windowFont() {
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    return font;
}

/** Names a control by its designer name and puts it in place. */
template <typename Widget> Widget* placed(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

/** Fills a widget's background with a solid colour, like a filled rectangle shape. */
inline void fillWith(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace kalvora
