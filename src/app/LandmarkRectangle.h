#pragma once

#include "SelectionPoint.h"
#include "ViewTransform.h"
#include "document/Document.h"
#include "landmarks/Landmarks.h"

#include <QWidget>

#include <optional>
#include <vector>

class QThreadPool;
class QTimer;
class QUndoStack;

namespace kalvora {

class Loupe;
class PhotoFrame;
class SelectionPoint;

/** A landmark rectangle: a view of one face view of the document, a light grey area of
 *  561 x 377 units that paints its photo frames and holds a marker for each landmark above them.
 *  One view transform stands between its units and the widget's pixels: 1 at its designed size,
 *  larger when zoomed or shown large. It passes the user's moves to the document: a marker
 *  dragged with the left button (with a loupe beside it while the view is small), or the
 *  selected one moved by the arrow keys, always held inside its bounds; each move one step of
 *  the view's history. The wheel zooms at the cursor along a ladder of scales; the middle
 *  button, the left one on empty space or Space with the left one pans. */
class LandmarkRectangle : public QWidget {
    Q_OBJECT
public:
    enum class Detail { Screen, Magnified };
    static constexpr QSizeF Units{561, 377};

    /** Shows the landmarks of `face` of `document`, which outlives it. */
    LandmarkRectangle(const QString& name, QWidget* parent, Document* document, FaceView face);

    Document* document() const { return doc; }
    FaceView faceView() const { return face; }

    PhotoFrame* addPhotoFrame(const QString& name, const QRectF& frame);
    /** The marker of the view's landmark `index` (0 for P1 / S1), added above the others. */
    SelectionPoint* addMarker(const QString& name, int index);
    const std::vector<PhotoFrame*>& photoFrames() const { return frames; }

    /** A marker for every landmark of a table: SelectionPoint<offset + n> for landmark n,
     *  with its design size and its name ("P16"). */
    template <std::size_t N>
    void addMarkers(const std::array<LandmarkInfo, N>& table, int numberOffset, char letter);
    /** Copies the markers' positions, marker n into landmark n. */
    template <std::size_t N> void copyPositions(std::array<TPointF, N>& landmarks) const {
        for (std::size_t n = 0; n < N && n < markerList.size(); ++n)
            landmarks[n] = doc->position(face, int(n));
    }

    const std::vector<SelectionPoint*>& markers() const { return markerList; }
    /** The marker to pick up at a point of the view (pixels): of those in reach, the one whose
     *  centre is nearest; among equally near ones (within half a pixel) the selected one, then
     *  the topmost. */
    SelectionPoint* markerAt(const QPointF& viewPoint) const;

    SelectionPoint* selectedMarker() const { return selected; }
    void selectMarker(SelectionPoint* marker);
    /** Selects a marker by its document index (ScaleMarkerBase + k for a scale marker) and
     *  brings it into view, at `minimumScale` screen pixels a unit or more (0: as it is), with
     *  the keys. */
    void showMarker(int index, double minimumScale);
    /** A ring where a point that strays belongs (units); none takes it away. */
    void showExpectedPlace(std::optional<TPointF> place) {
        expectedPlace = place;
        update();
    }
    std::optional<TPointF> expectedPlaceShown() const { return expectedPlace; }
    /** The marker of a document index; none when there is no such marker. */
    SelectionPoint* markerOf(int index) const;
    /** Confirms the selected marker where it stands; then selects the next one waiting. */
    void confirmSelected();
    /** The order Tab goes through the markers: those to check, then the estimated ones, then
     *  the rest. */
    std::vector<SelectionPoint*> tabOrder() const;
    /** The markers of the view's scale, after the landmarks' (none without a scale). */
    std::vector<SelectionPoint*> scaleMarkers() const;

    /** The view's history, in the document. */
    QUndoStack* undoStack() const { return doc->undoStack(face); }

    Loupe* loupe() const { return magnifier; }

    const ViewTransform& view() const { return viewTransform; }
    /** Zooms about the view's centre by `steps` stops of the scale ladder (two stops double). */
    void zoomSteps(int steps);
    void zoomAt(double zoom, QPointF viewPoint);
    void fitView();
    /** Centres a point of the content in the view, zoomed to at least `scale` (pixels a unit). */
    void centreOn(TPointF units, double scale);
    /** Zooms to the markers that stand on a photo, or to the photo, or fits. */
    void zoomToFace();
    void panBy(QPointF pixels);

    bool namesShown() const { return showNames; }
    void setNamesShown(bool on);

    /** Where decodes of magnified photo parts run. */
    void setWorkPool(QThreadPool* pool) { workPool = pool; }

    /** Paints the photo frames and the ring on the sample position of the marker in hand, in
     *  units. */
    void paintContent(QPainter& painter, Detail detail) const;

signals:
    /** Every time the rectangle paints. */
    void painted();
    /** At every step of a drag or key move, before the marker takes its new position. */
    void tracking(SelectionPoint* marker, TPointF& position);
    /** The marker under the mouse or in hand changed; null when there is none. */
    void markerHinted(SelectionPoint* marker);
    /** A picture file was dropped on the rectangle. */
    void fileDropped(const QString& fileName);
    /** The zoom or the pan changed. */
    void viewChanged();
    /** A double click on empty space: show this rectangle large, or back. */
    void largeViewToggled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHinted(SelectionPoint* marker);
    void moveStep(SelectionPoint* marker, TPointF target);
    void showLoupe(TPointF position);
    QRect ringRect(const SelectionPoint* marker) const;
    void viewMoved();
    /** Applies a change to the view; markers, loupe and listeners follow only if it moved. */
    template <typename Change> void changeView(Change change);
    void ensureVisible(const SelectionPoint* marker);
    /** Makes the scale's markers match the document's scale. */
    void syncScaleMarkers();

    /** The marker in hand moved to where it was dropped (or let go by a key), as one step. */
    void recordMove(SelectionPoint* marker, TPointF from, MarkerState stateBefore);

    Document* doc;
    FaceView face;
    ViewTransform viewTransform; // before the markers, which keep a pointer to it
    std::vector<PhotoFrame*> frames;
    std::vector<SelectionPoint*> markerList; // in stacking order, topmost last
    Loupe* magnifier = nullptr;
    QTimer* detailTimer = nullptr;
    QThreadPool* workPool = nullptr;
    SelectionPoint* selected = nullptr;
    SelectionPoint* hinted = nullptr;
    std::optional<TPointF> expectedPlace;
    SelectionPoint* dragged = nullptr;
    TPointF dragStart;  // where the marker in hand stood at the press
    QPointF grabOffset; // marker position minus the mouse position at the press, in units
    std::optional<QPointF> panFrom; // the last mouse position of a pan, in pixels
    bool spaceHeld = false;
    int wheelDelta = 0; // what a fine-grained wheel turned short of a whole notch
    bool showNames = false;
};

template <std::size_t N>
void LandmarkRectangle::addMarkers(const std::array<LandmarkInfo, N>& table, int numberOffset,
                                   char letter) {
    for (std::size_t i = 0; i < N; ++i) {
        const int n = static_cast<int>(i) + 1;
        SelectionPoint* marker =
            addMarker(QString("SelectionPoint%1").arg(numberOffset + n), int(i));
        marker->setDesignSize({table[i].designWidth, table[i].designHeight});
        marker->setTracked(table[i].tracked);
        marker->setDescription(QString("%1%2").arg(QChar(letter)).arg(n), table[i].description);
    }
}

} // namespace kalvora
