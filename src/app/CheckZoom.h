#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace kalvora {

class LandmarkRectangle;

/** How the guided check shows a point: first with what is around it — the point and its
 *  nearest neighbours whole in the view, so that the user sees which eye, which stretch of the
 *  profile — then closer, at the check's zoom: a moment later, or at once when the user presses
 *  Enter or takes the marker. Enter in that moment only brings the point closer; it confirms
 *  nothing the user has not seen close. */
class CheckZoom : public QObject {
    Q_OBJECT
public:
    explicit CheckZoom(QObject* parent = nullptr);

    /** Shows the marker of `index` in its context, then at `closeScale` screen pixels a unit. */
    void show(LandmarkRectangle* rectangle, int index, double closeScale);
    /** Whether a point is shown in its context and not yet closer. */
    bool inContext() const { return closer.isActive(); }
    /** Goes closer now. */
    void closeIn();
    /** Stays as the view is now: another way of showing took over. */
    void cancel();

    /** The scale at which a marker and its two nearest neighbours fill most of the view, no
     *  closer than `closeScale`. */
    static double contextScale(const LandmarkRectangle& rectangle, int index, double closeScale);

    static constexpr int ContextMilliseconds = 700;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer closer;
    QPointer<LandmarkRectangle> shown;
    int index = -1;
    double closeScale = 0;
};

} // namespace kalvora
