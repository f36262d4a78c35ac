#pragma once

#include "landmarks/Point.h"

#include <QWidget>

namespace kalvora {

class LandmarkRectangle;

/** A magnified view of the photo and markers around a marker being placed, with a cross-hair on
 *  the marker's exact position. It stands beside the marker, never over it. */
class Loupe : public QWidget {
public:
    static constexpr int Zoom = 4;
    static constexpr int Side = 132; // window units

    explicit Loupe(LandmarkRectangle* rectangle);

    /** Centres the view on a position of the rectangle and moves beside it. */
    void showAt(TPointF position);
    TPointF focus() const { return centre; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LandmarkRectangle* rectangle;
    TPointF centre;
};

} // namespace kalvora
