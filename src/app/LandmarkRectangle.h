#pragma once

#include "ViewTransform.h"
#include "landmarks/Point.h"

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
struct MarkerMove;

/** A landmark rectangle: a light grey area of 561 x 377 units that paints its photo frames and
 *  holds the markers above them. One view transform stands between its units and the widget's
 *  pixels: 1 at its designed size, larger when zoomed or shown large. It moves the markers:
 *  dragged with the left button (with a loupe beside them while the view is small), or the
 *  selected one by the arrow keys, always held inside its bounds. Each move is one step on its
 *  undo stack. The wheel zooms at the cursor; the middle button, the left one on empty space or
 *  Space with the left one pans. */
class LandmarkRectangle : public QWidget {
    Q_OBJECT
public:
    enum class Detail { Screen, Magnified };
    static constexpr QSizeF Units{561, 377};

    LandmarkRectangle(const QString& name, QWidget* parent);

    PhotoFrame* addPhotoFrame(const QString& name, const QRectF& frame);
    SelectionPoint* addMarker(const QString& name, TPointF position);
    const std::vector<PhotoFrame*>& photoFrames() const { return frames; }

    const std::vector<SelectionPoint*>& markers() const { return markerList; }
    /** The marker in reach of a point of the view (pixels): the selected one first, then the
     *  topmost. */
    SelectionPoint* markerAt(const QPointF& viewPoint) const;

    SelectionPoint* selectedMarker() const { return selected; }
    void selectMarker(SelectionPoint* marker);
    /** Confirms the selected marker where it stands; then selects the next estimated one. */
    void confirmSelected();

    QUndoStack* undoStack() const { return undo; }
    /** Moves markers as one undoable step. */
    void moveMarkers(const QString& text, std::vector<MarkerMove> moves);

    Loupe* loupe() const { return magnifier; }

    const ViewTransform& view() const { return viewTransform; }
    void zoomBy(double factor);
    void zoomAt(double zoom, QPointF viewPoint);
    void fitView();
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
    std::vector<SelectionPoint*> tabOrder() const;
    static std::optional<QString> droppedFile(const QDropEvent* event);

    ViewTransform viewTransform; // before the markers, which keep a pointer to it
    std::vector<PhotoFrame*> frames;
    std::vector<SelectionPoint*> markerList; // in stacking order, topmost last
    QUndoStack* undo = nullptr;
    Loupe* magnifier = nullptr;
    QTimer* detailTimer = nullptr;
    QThreadPool* workPool = nullptr;
    SelectionPoint* selected = nullptr;
    SelectionPoint* hinted = nullptr;
    SelectionPoint* dragged = nullptr;
    TPointF dragStart;  // where the marker in hand stood at the press
    QPointF grabOffset; // marker position minus the mouse position at the press, in units
    std::optional<QPointF> panFrom; // the last mouse position of a pan, in pixels
    bool spaceHeld = false;
    bool showNames = false;
};

} // namespace kalvora
