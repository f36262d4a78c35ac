#pragma once

#include "landmarks/Point.h"

#include <QWidget>

namespace kalvora {

/** A landmark marker: a filled circle of radius GripSize centred on its position, picked up
 *  within GripSize units of it in x and in y. Its position is in the units of the landmark
 *  rectangle that holds it, single precision. The rectangle does the dragging. */
class SelectionPoint : public QWidget {
public:
    static constexpr int GripSize = 3;

    SelectionPoint(const QString& name, QWidget* rectangle);

    TPointF position() const { return pos; }
    void setPosition(TPointF position);
    void setPositionX(float x) { setPosition({x, pos.Y}); }
    void setPositionY(float y) { setPosition({pos.X, y}); }

    /** Whether a point of the rectangle is within reach to pick the marker up. */
    bool inReach(const QPointF& point) const;

    /** Design size of the marker; plays no part in measuring. */
    QSize designSize() const { return design; }
    void setDesignSize(const QSize& size) { design = size; }

    /** Whether each step of its drag repaints the front rectangle. */
    bool isTracked() const { return tracked; }
    void setTracked(bool on) { tracked = on; }

    /** Where the marker stands on the sample face. */
    TPointF samplePosition() const { return sample; }
    void setSamplePosition(TPointF position) { sample = position; }

    /** Which point this is, for the user ("P16 — переносица между глазами"). */
    QString description() const { return text; }
    void setDescription(const QString& description) { text = description; }

    /** A selected marker is drawn distinctly and moves with the arrow keys. */
    bool isSelected() const { return selected; }
    void setSelected(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int Margin = GripSize + 4; // room for the selection ring and the fraction
    void placeWidget();

    TPointF pos;
    QSize design;
    TPointF sample;
    QString text;
    bool selected = false;
    bool tracked = false;
};

} // namespace kalvora
