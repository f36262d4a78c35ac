/*
 * Carries a fractional value on an integer slider by counting in hundredths. Dragging, keys and
 * setValue() all end in the one valueChanged handler, which snaps first and then reports through
 * `changed`.
 */
#include "TrackBar.h"

#include <cmath>

namespace kalvora {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setPageStep(5 * StepsPerUnit);
    setSingleStep(StepsPerUnit);
    connect(this, &QSlider::valueChanged, this, [this](int steps) {
        if (frequency > 0) {
            // With a frequency of 0.25 the unit is 25 steps: position 37 is 1.48 units, rounds to
            // 1 and snaps to 25, that is 0.25.
            const int unit = static_cast<int>(std::lround(frequency * StepsPerUnit));
            const int snapped = static_cast<int>(std::lround(double(steps) / unit)) * unit;
            if (snapped != steps) {
                QSlider::setValue(snapped); // emits again with the snapped value
                return;
            }
        }
        emit changed(double(steps) / StepsPerUnit);
    });
}

double TrackBar::value() const {
    return double(QSlider::value()) / StepsPerUnit;
}

void TrackBar::setValue(double value) {
    QSlider::setValue(static_cast<int>(std::lround(value * StepsPerUnit)));
}

void TrackBar::setRange(double minimum, double maximum) {
    QSlider::setRange(static_cast<int>(std::lround(minimum * StepsPerUnit)),
                      static_cast<int>(std::lround(maximum * StepsPerUnit)));
}

// The current position is not snapped here, only at its next change.
void TrackBar::setFrequency(double f) {
    frequency = f;
    setSingleStep(f > 0 ? static_cast<int>(std::lround(f * StepsPerUnit)) : StepsPerUnit);
}

} // namespace kalvora
