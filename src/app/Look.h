#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>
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

/** A push button under its designer name, in place; its text comes later. */
inline QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry) {
    return placed(new QPushButton(parent), name, geometry);
}

/** A small square button that shows a picture; its name, the first words of its tooltip, is
 *  what a screen reader says. */
inline QPushButton* makeIconButton(QWidget* parent, const char* name, const QPixmap& icon,
                                   QPoint at) {
    auto* button = placed(new QPushButton(parent), name, {at, QSize(22, 22)});
    button->setIcon(icon);
    button->setIconSize({16, 16});
    return button;
}

/** Fills a widget's background with a solid colour, like a filled rectangle shape. */
inline void fillWith(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace kalvora
