#pragma once

#include <QSlider>

namespace kalvora {

/** A horizontal track bar with a floating-point value. With a frequency of 0 it moves freely
 *  (in hundredths); with a frequency above 0 it snaps to multiples of it. */
class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

    double value() const;
    void setValue(double value);
    void setRange(double minimum, double maximum);
    void setFrequency(double frequency);

signals:
    void changed(double value);

private:
    static constexpr int StepsPerUnit = 100;
    double frequency = 0;
};

} // namespace kalvora
