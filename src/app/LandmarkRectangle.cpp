/*
 * Lets the user view and edit one face's markers over its photo frames, in design units that a
 * shared view transform maps to widget pixels. Mouse and keyboard input either changes that
 * transform, after which the markers are placed again and sharper photo parts are asked for once
 * the view rests, or moves a marker. A move first goes through moveStep, which shifts the marker
 * on screen, and then through recordMove, which hands the document one named step. Changes come
 * back as document signals that refresh the markers. The marker list holds the landmarks first and
 * the scale markers after them, and index lookups depend on that order.
 */
#include "LandmarkRectangle.h"
#include "Drops.h"
#include "StepNames.h"

#include "Loupe.h"
#include "PhotoFrame.h"
#include "SelectionPoint.h"
#include "landmarks/Landmarks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

#include <cmath>

namespace kalvora {

namespace {
const QColor Background(0xE0, 0xE0, 0xE0);
const QColor Surround(0x70, 0x70, 0x70); // around the content when the view is larger
const QColor HintRing(255, 140, 0);
constexpr int HintRadius = 7; // screen pixels
constexpr int KeyStep = 1;    // screen pixels
constexpr int ShiftKeyStep = 10;
constexpr int WheelNotch = 120;    // one notch: one stop of the ladder, a half stop
constexpr int DetailDelayMs = 120; // decode sharper parts once the view rests
constexpr int FaceMargin = 12;     // percent around the markers for "По лицу"

TPointF toTPointF(QPointF p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}
} // namespace

LandmarkRectangle::LandmarkRectangle(const QString& name, QWidget* parent, Document* document,
                                     FaceView view)
    : QWidget(parent), doc(document), face(view), viewTransform(Units, Units) {
    setObjectName(name);
    // Hover hints and the open-hand cursor need move events while no button is down.
    setMouseTracking(true);
    // Tab does not stop here from outside; once a marker is selected, focusNextPrevChild uses Tab
    // to step through the markers.
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    magnifier = new Loupe(this);
    detailTimer = new QTimer(this);
    detailTimer->setSingleShot(true);
    detailTimer->setInterval(DetailDelayMs);
    // The photos are asked for the part in view, in design units, and for device pixels per unit:
    // a scale of 2 on a screen with ratio 1.5 asks for 3.
    connect(detailTimer, &QTimer::timeout, this, [this] {
        const QRectF visible = viewTransform.toUnits(QRectF(rect()));
        for (PhotoFrame* photo : frames)
            photo->requestDetail(visible, viewTransform.scale() * devicePixelRatioF());
    });
    // The document reports changes for both faces, so the other face's are dropped here. The index
    // may also have no marker yet, in which case markerOf gives null.
    connect(doc, &Document::landmarkChanged, this, [this](FaceView changed, int index) {
        if (changed != face)
            return;
        if (SelectionPoint* marker = markerOf(index))
            marker->refresh();
    });
    connect(doc, &Document::scaleChanged, this, [this](FaceView changed) {
        if (changed == face)
            syncScaleMarkers();
    });
}

// The markers after the landmarks' own. The minimum keeps the start of the range inside the list
// while it is still shorter than the landmark count; the result is then empty.
std::vector<SelectionPoint*> LandmarkRectangle::scaleMarkers() const {
    const std::size_t landmarks =
        std::min(markerList.size(), std::size_t(doc->landmarkCount(face)));
    return {markerList.begin() + std::ptrdiff_t(landmarks), markerList.end()};
}

// Brings the number of scale markers into line with the document. An equal count refreshes the
// existing widgets, so selection and hint survive; a different count deletes them all and makes
// new ones.
void LandmarkRectangle::syncScaleMarkers() {
    const std::size_t landmarks = std::size_t(doc->landmarkCount(face));
    const int wanted = doc->scaleMarkerCount(face);
    if (markerList.size() < landmarks)
        return; // the landmarks' markers are still being made
    if (markerList.size() - landmarks == std::size_t(wanted)) {
        for (SelectionPoint* marker : scaleMarkers())
            marker->refresh();
        return;
    }
    for (SelectionPoint* marker : scaleMarkers()) {
        // The document may no longer have this marker (a session without a scale opened): it
        // is let go of without asking the document where it stands.
        if (marker == selected)
            selected = nullptr;
        // The hint is cleared by hand because setHinted would call ringRect, which asks the old
        // marker for its sample position. With no rectangle known, the whole widget is repainted.
        if (marker == hinted) {
            hinted = nullptr;
            update();
            emit markerHinted(nullptr);
        }
        if (marker == dragged)
            dragged = nullptr;
        // Selected, hinted and dragged have been cleared by now if they pointed here; the list
        // still holds the dead pointer until the resize below.
        delete marker;
    }
    // This must come before the loop that adds markers: addMarker appends, and markerOf expects
    // scale marker k right after the last landmark.
    markerList.resize(landmarks);
    static constexpr const char* IrisEdge = QT_TRANSLATE_NOOP("kalvora::landmarks", "край радужки");
    static constexpr const char* LengthEnd =
        QT_TRANSLATE_NOOP("kalvora::landmarks", "конец отрезка известной длины");
    const bool iris =
        doc->scaleSetting(face) && doc->scaleSetting(face)->source == ScaleSource::Iris;
    for (int k = 0; k < wanted; ++k) {
        SelectionPoint* marker =
            addMarker(QString("ScalePoint%1").arg(k + 1), Document::ScaleMarkerBase + k);
        marker->setDescription(QString("M%1").arg(k + 1), iris ? IrisEdge : LengthEnd);
        // A child widget made after its parent is on screen stays hidden until it is shown
        // explicitly.
        marker->show();
    }
    update();
}

PhotoFrame* LandmarkRectangle::addPhotoFrame(const QString& name, const QRectF& frame) {
    auto* photo = new PhotoFrame(name, frame, this);
    // A photo that changes needs more than a repaint: the timer also asks for the detail that the
    // current view calls for.
    connect(photo, &PhotoFrame::changed, this, [this] {
        update();
        detailTimer->start();
    });
    // The order of adding is the painting order, so a later frame covers an earlier one. It is
    // also the order in which zoomToFace looks for a loaded photo.
    frames.push_back(photo);
    return photo;
}

SelectionPoint* LandmarkRectangle::addMarker(const QString& name, int index) {
    auto* marker = new SelectionPoint(name, this, &viewTransform, doc, face, index);
    marker->setNameShown(showNames);
    markerList.push_back(marker);
    // A new child widget is stacked above its older siblings, so without this the marker would
    // cover the loupe.
    magnifier->raise();
    return marker;
}

// Finds the marker that a press or hover means, or null when none is in reach. A marker whose
// centre falls in the pointer's pixel beats the others; after that distance decides, with half a
// pixel of tolerance in which the selected marker wins.
SelectionPoint* LandmarkRectangle::markerAt(const QPointF& viewPoint) const {
    constexpr double Tie = 0.5; // screen pixels: nearer than this is as near
    // The pixel pressed: a pointer's position is its top-left corner, and a marker's centre is
    // shown in the pixel it falls in. A marker shown there is the one under the pointer.
    const auto pixelOf = [](const QPointF& p) {
        // Floor, not a cast, because a cast rounds towards zero and would put -0.4 and 0.4 in the
        // same pixel.
        return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
    };
    SelectionPoint* best = nullptr;
    double bestDistance = 0;
    bool bestUnder = false;
    const auto rank = [this](const SelectionPoint* m) { return m == selected ? 1 : 0; };
    // Topmost first, so that among equals the first found stays unless the selected one ties.
    for (auto it = markerList.rbegin(); it != markerList.rend(); ++it) {
        SelectionPoint* m = *it;
        if (!m->isVisible() || !m->inReach(viewPoint))
            continue;
        const QPointF centre = viewTransform.toView(m->position());
        const QPointF d = centre - viewPoint;
        const double distance = std::hypot(d.x(), d.y());
        const bool under = pixelOf(centre) == pixelOf(viewPoint);
        // The one under the pointer first; then the nearer, the selected one among equals.
        const bool better =
            !best ||
            (under != bestUnder ? under
                                : distance < bestDistance - Tie ||
                                      (distance <= bestDistance + Tie && rank(m) > rank(best)));
        // With a best distance of 3.0, a marker at 2.4 takes over, since 2.4 is below 2.5. One at
        // 3.3 takes over only if it is the selected one, and one at 3.6 does not, unless its
        // centre alone is under the pointer.
        if (better) {
            best = m;
            bestDistance = distance;
            bestUnder = under;
        }
    }
    return best;
}

// Null clears the selection. Selecting may pan the view through ensureVisible, so callers that
// convert pixels to units for a following drag must do it after this call.
void LandmarkRectangle::selectMarker(SelectionPoint* marker) {
    if (selected)
        selected->setSelected(false);
    selected = marker;
    if (selected) {
        selected->setSelected(true);
        magnifier->raise();
        ensureVisible(selected);
    }
    // The ring follows the selection, and goes away with it when the marker is null.
    setHinted(marker);
}

// Turns a document index into a place in the list. With 50 landmarks, the index ScaleMarkerBase +
// 1 gives place 51. A place past the end gives null, as happens while the markers are still being
// made.
SelectionPoint* LandmarkRectangle::markerOf(int index) const {
    // A scale marker stands after the landmarks' markers.
    const std::size_t at =
        Document::isScaleMarker(index)
            ? std::size_t(doc->landmarkCount(face) + index - Document::ScaleMarkerBase)
            : std::size_t(index);
    return at < markerList.size() ? markerList[at] : nullptr;
}

void LandmarkRectangle::showMarker(int index, double minimumScale) {
    SelectionPoint* marker = markerOf(index);
    if (!marker)
        return;
    // A minimum scale of 0 leaves the zoom alone; the view then moves only if selectMarker finds
    // the marker too near the edge.
    if (minimumScale > 0)
        centreOn(marker->position(), minimumScale);
    selectMarker(marker);
    setFocus();
}

void LandmarkRectangle::confirmSelected() {
    if (!selected ||
        !doc->confirm(face, selected->index(),
                      stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Подтверждение точки")),
                      placedSigma(viewTransform.scale())))
        return;
    // On to the next one waiting for the user, in Tab's order.
    const std::vector<SelectionPoint*> order = tabOrder();
    // Tab's order is worked out after the confirmation, with the states as they now are. Waiting
    // markers come first in it, so if the front one does not wait, none does and the selection
    // stays.
    selectMarker(awaitsCheck(order.front()->state()) ? order.front() : selected);
}

// Call this after the last moveStep: the end point is read from the marker, while the start point
// and the earlier state have to be kept by the caller.
void LandmarkRectangle::recordMove(SelectionPoint* marker, TPointF from, MarkerState stateBefore) {
    // Only a move places: a click that leaves the marker where it was changes nothing.
    if (marker->position() != from)
        doc->moveLandmarks(face, stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Перемещение точки")),
                           {{marker->index(), from, marker->position(), stateBefore,
                             MarkerState::Placed, placedSigma(viewTransform.scale())}});
}

// --- The view --------------------------------------------------------------------------------

void LandmarkRectangle::viewMoved() {
    // The markers are widgets of their own, so repainting this one does not move them.
    for (SelectionPoint* marker : markerList)
        marker->placeWidget();
    magnifier->hide();
    update();
    // Starting a running timer restarts it, so a continuous pan or zoom asks for detail once,
    // after its last step.
    detailTimer->start();
    emit viewChanged();
}

template <typename Change> void LandmarkRectangle::changeView(Change change) {
    // The copy shows whether the change had any effect. A zoom already at its limit, for instance,
    // then causes no repaint and no viewChanged signal.
    const ViewTransform before = viewTransform;
    change(viewTransform);
    if (!(viewTransform == before))
        viewMoved();
}

void LandmarkRectangle::zoomAt(double zoom, QPointF viewPoint) {
    changeView([&](ViewTransform& view) { view.zoomAt(zoom, viewPoint); });
}

void LandmarkRectangle::zoomSteps(int steps) {
    const double scale = viewTransform.steppedScale(steps);
    changeView([&](ViewTransform& view) {
        view.zoomToScale(scale, QPointF(width() / 2.0, height() / 2.0));
    });
}

void LandmarkRectangle::fitView() {
    zoomAt(ViewTransform::MinZoom, QPointF(width() / 2.0, height() / 2.0));
}

void LandmarkRectangle::panBy(QPointF pixels) {
    changeView([&](ViewTransform& view) { view.pan(pixels); });
}

void LandmarkRectangle::centreOn(TPointF units, double scale) {
    changeView([&](ViewTransform& view) {
        const QPointF middle(width() / 2.0, height() / 2.0);
        // Zoom comes before pan because toView must use the new scale. The larger of the two
        // scales is taken, so the view is never zoomed out here. If the middle is (280, 188) and
        // the point then shows at (300, 200), the pan is (-20, -12).
        view.zoomToScale(std::max(scale, view.scale()), middle);
        view.pan(middle - view.toView(units));
    });
}

// Frames the markers that no longer stand at their sample state; failing those, the first loaded
// photo; failing that, the whole content.
void LandmarkRectangle::zoomToFace() {
    std::optional<QRectF> region;
    for (const SelectionPoint* m : markerList)
        if (m->state() != MarkerState::Sample) {
            const QPointF p(m->position().X, m->position().Y);
            region = !region ? QRectF(p, p)
                             : QRectF(QPointF(std::min(region->left(), p.x()),
                                              std::min(region->top(), p.y())),
                                      QPointF(std::max(region->right(), p.x()),
                                              std::max(region->bottom(), p.y())));
        }
    if (!region)
        for (const PhotoFrame* photo : frames)
            if (!photo->sourceFile().isEmpty()) {
                region = photo->fittedRect();
                break;
            }
    if (!region) {
        fitView();
        return;
    }
    // The margin is 12 percent of the longer side plus 4 units: a region of 200 by 300 gets 40 on
    // each side. The fixed part keeps a region made of a single marker from having no size.
    const double margin = std::max(region->width(), region->height()) * FaceMargin / 100.0 + 4;
    changeView([&](ViewTransform& view) {
        view.showRegion(region->adjusted(-margin, -margin, margin, margin));
    });
}

void LandmarkRectangle::ensureVisible(const SelectionPoint* marker) {
    const QPointF at = viewTransform.toView(marker->position());
    // A marker within 20 pixels of the edge counts as out of view. A widget 40 pixels wide or
    // high, or smaller, leaves no inner area, and then nothing is panned.
    const QRectF inner = QRectF(rect()).adjusted(20, 20, -20, -20);
    if (inner.contains(at) || inner.isEmpty())
        return;
    panBy(QPointF(width() / 2.0, height() / 2.0) - at);
}

void LandmarkRectangle::setNamesShown(bool on) {
    showNames = on;
    for (SelectionPoint* marker : markerList)
        marker->setNameShown(on);
}

void LandmarkRectangle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    viewTransform.setGeometry(Units, size());
    // Called directly, not through changeView, because the marker widgets must be placed for the
    // new size in any case.
    viewMoved();
}

// --- Painting ---------------------------------------------------------------------------------

QRect LandmarkRectangle::ringRect(const SelectionPoint* marker) const {
    const QPointF s = viewTransform.toView(marker->samplePosition());
    // The ring reaches 8 pixels from its centre, 7 of radius and half of the 2-pixel pen. One more
    // pixel covers smoothing, and the extra 2 in width and height cover the fraction cut off by
    // the casts.
    const int r = HintRadius + 2;
    return QRect(int(s.x()) - r, int(s.y()) - r, 2 * r + 2, 2 * r + 2);
}

void LandmarkRectangle::setHinted(SelectionPoint* marker) {
    // Mouse moves call this over and over; stopping here keeps them from repainting and from
    // sending markerHinted again.
    if (marker == hinted)
        return;
    if (hinted)
        update(ringRect(hinted));
    hinted = marker;
    if (hinted)
        update(ringRect(hinted));
    emit markerHinted(marker);
}

// Draws in design units, so the caller must have set the painter's transform. The ring comes last,
// on top of the photos, and expectedPlace takes precedence over the hinted marker.
void LandmarkRectangle::paintContent(QPainter& painter, Detail detail) const {
    painter.fillRect(QRectF(QPointF(), Units), Background);
    for (const PhotoFrame* photo : frames)
        photo->paint(painter, detail == Detail::Magnified);
    // A ring where a stray point belongs, or where the sample face has the hinted marker.
    std::optional<TPointF> ring = expectedPlace;
    if (!ring && hinted && !hinted->isScaleMarker())
        ring = hinted->samplePosition();
    if (ring) {
        // The ring keeps its size on screen, whatever the painter's scale.
        const TPointF s = *ring;
        // The horizontal scale of the painter gives units per pixel: at scale 4 it is 0.25, so the
        // radius of 7 becomes 1.75 units and the pen 0.5, which show as 7 and 2 pixels.
        const double perPixel = 1 / painter.transform().m11();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(HintRing, 2 * perPixel));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(s.X, s.Y), HintRadius * perPixel, HintRadius * perPixel);
        painter.restore();
    }
}

void LandmarkRectangle::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const bool designSize = viewTransform.scale() == 1 && viewTransform.offset().isNull();
    if (!designSize)
        painter.fillRect(rect(), Surround);
    painter.save();
    painter.setTransform(viewTransform.toQTransform());
    paintContent(painter, designSize ? Detail::Screen : Detail::Magnified);
    // The focus border below is drawn in widget pixels, so the view's transform has to be gone by
    // then.
    painter.restore();
    painter.setPen(hasFocus() ? QColor(30, 110, 220) : QColor(Qt::black));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; the
    // adjustment keeps its right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    emit painted();
}

void LandmarkRectangle::showLoupe(TPointF position) {
    // The loupe helps while a unit is a few pixels at most; zoomed in, the view itself is one.
    if (viewTransform.scale() < Loupe::Zoom)
        magnifier->showAt(position);
    else
        magnifier->hide();
}

// --- Moving markers ---------------------------------------------------------------------------

void LandmarkRectangle::moveStep(SelectionPoint* marker, TPointF target) {
    // Keyboard and mouse moves both pass through here, so neither can take a marker outside the
    // rectangle.
    TPointF position = clampToRectangle(target);
    emit tracking(marker, position);
    marker->setPosition(position);
    if (magnifier->isVisible())
        magnifier->showAt(position);
}

// A press starts one of two things: panning, marked by panFrom, or a marker drag, marked by
// dragged. The move and release handlers choose their path by these two.
void LandmarkRectangle::mousePressEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    if (event->button() == Qt::MiddleButton || (left && spaceHeld)) {
        panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (!left) {
        event->ignore();
        return;
    }
    dragged = markerAt(event->position());
    selectMarker(dragged);
    if (!dragged) {
        // Empty space: the left button pans a zoomed view.
        if (viewTransform.zoom() > 1) {
            panFrom = event->position();
            setCursor(Qt::ClosedHandCursor);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    dragStart = dragged->position();
    // The offset keeps the marker from jumping to the pointer. A marker at (100, 50) pressed at
    // (102, 51) in units gives (-2, -1), so a move to (112, 51) puts it at (110, 50). It is taken
    // after selectMarker, which may have panned the view.
    grabOffset = QPointF(dragStart.X, dragStart.Y) - viewTransform.toUnits(event->position());
    setCursor(Qt::ClosedHandCursor);
    showLoupe(dragStart);
    event->accept();
}

void LandmarkRectangle::mouseMoveEvent(QMouseEvent* event) {
    if (panFrom) {
        const QPointF delta = event->position() - *panFrom;
        // The start point moves along with the pointer, since panBy expects the distance since the
        // last event, not since the press.
        panFrom = event->position();
        panBy(delta);
        event->accept();
        return;
    }
    if (!dragged) {
        SelectionPoint* under = markerAt(event->position());
        setCursor(under ? Qt::OpenHandCursor : Qt::ArrowCursor);
        // Away from any marker the ring goes back to the selected one.
        setHinted(under ? under : selected);
        if (under)
            QToolTip::showText(event->globalPosition().toPoint(),
                               under->description() + "\n" +
                                   tr("Состояние: %1").arg(markerStateName(under->state())),
                               this);
        else
            QToolTip::hideText();
        event->ignore();
        return;
    }
    moveStep(dragged, toTPointF(viewTransform.toUnits(event->position()) + grabOffset));
    event->accept();
}

void LandmarkRectangle::mouseReleaseEvent(QMouseEvent* event) {
    if (panFrom && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        panFrom.reset();
        setCursor(Qt::ArrowCursor);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !dragged) {
        event->ignore();
        return;
    }
    SelectionPoint* marker = dragged;
    dragged = nullptr;
    magnifier->hide();
    // The steps of the drag were not recorded singly; the document gets the whole way from
    // dragStart as one move.
    recordMove(marker, dragStart, marker->state());
    setCursor(markerAt(event->position()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
    event->accept();
}

// On empty space this toggles the large view. On a marker, or with another button, the second
// press counts as an ordinary one, so a quick second click can still start a drag.
void LandmarkRectangle::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !markerAt(event->position())) {
        panFrom.reset();
        emit largeViewToggled();
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void LandmarkRectangle::wheelEvent(QWheelEvent* event) {
    // Zooming is refused during a drag because grabOffset is in units: at another scale the same
    // offset would be a different distance from the pointer.
    if (event->angleDelta().y() == 0 || dragged) {
        event->ignore();
        return;
    }
    wheelDelta += event->angleDelta().y();
    const int steps = wheelDelta / WheelNotch;
    // The remainder is kept for devices that send less than a notch at a time. Three events of 50
    // make 150: one step, with 30 left over. Division rounds towards zero, so -150 gives -1 and
    // leaves -30.
    wheelDelta -= steps * WheelNotch;
    if (steps != 0) {
        const double scale = viewTransform.steppedScale(steps);
        changeView([&](ViewTransform& view) { view.zoomToScale(scale, event->position()); });
    }
    event->accept();
}

void LandmarkRectangle::leaveEvent(QEvent* event) {
    if (!dragged)
        setHinted(selected);
    QWidget::leaveEvent(event);
}

void LandmarkRectangle::focusOutEvent(QFocusEvent* event) {
    // Once focus is gone the release of the space bar goes elsewhere, and the next left press
    // would pan instead of selecting.
    spaceHeld = false;
    QWidget::focusOutEvent(event);
}

void LandmarkRectangle::keyReleaseEvent(QKeyEvent* event) {
    // A held key can send repeated releases; those must not end the panning mode while the key is
    // still down.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld = false;
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void LandmarkRectangle::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        spaceHeld = true;
        event->accept();
        return;
    }
    // This stands before the general Escape case, which would drop the selection. The marker goes
    // back to dragStart without recordMove, so the document gets no step, and the later button
    // release finds nothing dragged.
    if (dragged && event->key() == Qt::Key_Escape) { // give the drag up
        moveStep(dragged, dragStart);
        dragged = nullptr;
        magnifier->hide();
        event->accept();
        return;
    }
    if (!selected) {
        event->ignore();
        return;
    }
    // A key step is a screen pixel: a unit at the designed size, a fraction of one zoomed in.
    const double pixels = event->modifiers().testFlag(Qt::ShiftModifier) ? ShiftKeyStep : KeyStep;
    // At scale 2 an arrow key moves the marker by 0.5 units, and with Shift by 5.
    const float step = static_cast<float>(pixels / viewTransform.scale());
    float dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmSelected();
        event->accept();
        return;
    case Qt::Key_Escape:
        selectMarker(nullptr);
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
    // Both values must be read before moveStep. If clamping at the edge leaves the position as it
    // was, recordMove sees no difference and records nothing.
    const TPointF before = selected->position();
    const MarkerState stateBefore = selected->state();
    moveStep(selected, {before.X + dx, before.Y + dy});
    recordMove(selected, before, stateBefore);
    ensureVisible(selected);
    event->accept();
}

std::vector<SelectionPoint*> LandmarkRectangle::tabOrder() const {
    // The markers waiting for the user first, those the program could not see well before the
    // rest it put; each group in its landmarks' order.
    const auto rank = [](const SelectionPoint* m) {
        return m->state() == MarkerState::ToCheck     ? 0
               : m->state() == MarkerState::Estimated ? 1
                                                      : 2;
    };
    std::vector<SelectionPoint*> order = markerList;
    // The sort must be stable, as equal ranks rely on it to keep the order of the marker list.
    std::stable_sort(
        order.begin(), order.end(),
        [&rank](const SelectionPoint* a, const SelectionPoint* b) { return rank(a) < rank(b); });
    return order;
}

bool LandmarkRectangle::focusNextPrevChild(bool next) {
    // With nothing selected, Tab moves on to other widgets as usual; Escape, which clears the
    // selection, is thus the way out by keyboard.
    if (!selected || markerList.empty())
        return QWidget::focusNextPrevChild(next);
    const std::vector<SelectionPoint*> order = tabOrder();
    const auto it = std::find(order.begin(), order.end(), selected);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t index = it - order.begin();
    // Adding count - 1 steps back without going negative: with 5 markers, back from 0 gives 4 % 5
    // = 4, and forward from 4 gives 5 % 5 = 0.
    showMarker(order[static_cast<std::size_t>((index + (next ? 1 : count - 1)) % count)]->index(),
               0);
    return true;
}

// Qt delivers the drop only if the drag was accepted on entry, so the same check is made in both
// handlers.
void LandmarkRectangle::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedLocalFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LandmarkRectangle::dropEvent(QDropEvent* event) {
    if (const auto file = droppedLocalFile(event->mimeData())) {
        event->acceptProposedAction();
        // The file is not opened here; whoever listens to the signal deals with it.
        emit fileDropped(*file);
    } else {
        event->ignore();
    }
}

} // namespace kalvora
