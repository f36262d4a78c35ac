/*
 * Emits clicked() when the left button is released inside the label.
 */
#include "ClickableImage.h"

#include <QMouseEvent>

namespace kalvora {

void ClickableImage::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes Qt send the matching release here, even from outside.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    emit clicked();
}

} // namespace kalvora
