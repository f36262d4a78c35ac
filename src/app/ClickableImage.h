#pragma once

#include <QLabel>

namespace kalvora {

/** A picture that reacts to a left click, like the menu picture and the About window's icon. */
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace kalvora
