#include "SelectionPoint.h"
#include "StepNames.h"

#include "Language.h"

#include <QCoreApplication>

#include "ViewTransform.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kalvora {

namespace {
constexpr int Margin = 10;    // room around the centre for the largest ring and its halo
constexpr int NameWidth = 34; // room to the right for the name
const QColor SelectedColour(230, 40, 30);
const QColor ScaleColour(0, 150, 200);

QColor stateColour(MarkerState state) {
    switch (state) {
    case MarkerState::Sample:
        return {30, 110, 220};
    case MarkerState::Estimated:
        return {245, 170, 0};
    case MarkerState::Placed:
        return {20, 170, 70};
    case MarkerState::ToCheck:
        return {190, 40, 210};
    }
    return Qt::black;
}
} // namespace

QString markerStateName(MarkerState state) {
    switch (state) {
    case MarkerState::Sample:
        return QCoreApplication::translate("kalvora::SelectionPoint", "образец");
    case MarkerState::Estimated:
        return QCoreApplication::translate("kalvora::SelectionPoint", "оценена");
    case MarkerState::Placed:
        return QCoreApplication::translate("kalvora::SelectionPoint", "поставлена");
    case MarkerState::ToCheck:
        return QCoreApplication::translate("kalvora::SelectionPoint", "проверить");
    }
    return {};
}

QString SelectionPoint::description() const {
    return QString("%1 — %2").arg(name, translated("kalvora::landmarks", marks));
}

void SelectionPoint::setDescription(const QString& shortName, std::string_view what) {
    name = shortName;
    marks = what;
}

SelectionPoint::SelectionPoint(const QString& name, QWidget* rectangle, const ViewTransform* v,
                               Document* d, FaceView f, int index)
    : QWidget(rectangle), view(v), document(d), face(f), landmark(index) {
    setObjectName(name);
    // The rectangle picks markers up by their reach, not by their widget box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    shown = position();
    shownState = state();
    placeWidget();
    connect(d, &Document::checkCompanionsChanged, this, [this](FaceView v) {
        if (v == face) {
            placeWidget(); // a companion's name is shown: room for it
            update();
        }
    });
}

void SelectionPoint::refresh() {
    // A move repaints the widget where it goes; a new state repaints it where it stands.
    if (const TPointF now = position(); now != shown) {
        shown = now;
        placeWidget();
    }
    if (const MarkerState now = state(); now != shownState) {
        shownState = now;
        update();
    }
}

bool SelectionPoint::inReach(const QPointF& viewPoint) const {
    const QPointF centre = view->toView(position());
    return std::abs(viewPoint.x() - centre.x()) <= GripSize &&
           std::abs(viewPoint.y() - centre.y()) <= GripSize;
}

void SelectionPoint::setState(MarkerState state) {
    document->setState(face, landmark, state,
                       stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Состояние точки")));
}

void SelectionPoint::setSelected(bool on) {
    if (on == selected)
        return;
    selected = on;
    if (selected)
        raise();
    placeWidget();
    update();
}

void SelectionPoint::setNameShown(bool on) {
    if (on == nameShown)
        return;
    nameShown = on;
    placeWidget();
    update();
}

int SelectionPoint::ringRadius() const {
    return selected ? 6 : 4;
}

void SelectionPoint::placeWidget() {
    const QPointF centre = view->toView(position());
    const int left = static_cast<int>(std::floor(centre.x())) - Margin;
    const int top = static_cast<int>(std::floor(centre.y())) - Margin;
    const bool named = selected || nameShown || document->isCheckCompanion(face, landmark);
    const int width = 2 * Margin + 2 + (named ? NameWidth : 0);
    setGeometry(left, top, width, 2 * Margin + 2);
}

void SelectionPoint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = view->toView(position()) - QPointF(x(), y());
    const MarkerState markerState = state();
    // A point the check shows with the selected one is marked as part of the selection.
    const bool together = !selected && document->isCheckCompanion(face, landmark);
    const QColor colour = selected || together ? SelectedColour
                          : isScaleMarker()    ? ScaleColour
                                               : stateColour(markerState);
    const double r = ringRadius();
    // A light halo under a coloured ring: readable on dark hair and light skin alike, and the
    // centre stays open so that the point under the marker shows.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 200), selected ? 4.0 : 3.5));
    painter.drawEllipse(centre, r, r);
    QPen ring(colour, selected ? 2.0 : 1.8);
    if (awaitsCheck(markerState) && !selected)
        ring.setDashPattern({2.0, 1.2});
    painter.setPen(ring);
    painter.drawEllipse(centre, r, r);
    if (isScaleMarker()) { // a measuring mark: a cross through the ring
        painter.drawLine(centre - QPointF(r + 3, 0), centre + QPointF(r + 3, 0));
        painter.drawLine(centre - QPointF(0, r + 3), centre + QPointF(0, r + 3));
    }
    // The exact point: one dot, small enough to hide nothing.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, 0.9, 0.9);

    if (selected || together || nameShown) {
        const QString name = selected || together ? shortName() : shortName().mid(1);
        QFont font = painter.font();
        font.setPixelSize(selected ? 12 : 10);
        font.setBold(selected);
        painter.setFont(font);
        QPainterPath path;
        path.addText(centre + QPointF(r + 3, 4), font, name);
        painter.setPen(QPen(QColor(255, 255, 255, 220), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? SelectedColour : QColor(20, 20, 20));
        painter.drawPath(path);
    }
}

} // namespace kalvora
