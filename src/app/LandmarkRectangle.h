#pragma once

#include "landmarks/Point.h"

#include <QWidget>

#include <optional>
#include <vector>

class QUndoStack;

namespace kalvora {

class Loupe;
class PhotoFrame;
class SelectionPoint;
struct MarkerMove;

/** A landmark rectangle: a light grey area of 561 x 377 units whose local coordinates are the
 *  landmark coordinates. It paints its photo frames, holds the markers above them, and moves
 *  the markers: dragged with the left button (with a loupe beside them), or the selected one by
 *  the arrow keys, always held inside its bounds. Each move is one step on its undo stack. */
class LandmarkRectangle : public QWidget {
    Q_OBJECT
public:
    enum class Detail { Screen, Magnified };

    LandmarkRectangle(const QString& name, QWidget* parent);

    PhotoFrame* addPhotoFrame(const QString& name, const QRectF& frame);
    SelectionPoint* addMarker(const QString& name, TPointF position);

    const std::vector<SelectionPoint*>& markers() const { return markerList; }
    /** The marker in reach of a point, the topmost where several are. */
    SelectionPoint* markerAt(const QPointF& point) const;

    SelectionPoint* selectedMarker() const { return selected; }
    void selectMarker(SelectionPoint* marker);

    QUndoStack* undoStack() const { return undo; }
    /** Moves markers as one undoable step. */
    void moveMarkers(const QString& text, std::vector<MarkerMove> moves);

    Loupe* loupe() const { return magnifier; }

    /** Paints the photo frames and the ring on the sample position of the marker in hand. */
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHinted(SelectionPoint* marker);
    void moveStep(SelectionPoint* marker, TPointF target);
    QRect ringRect(const SelectionPoint* marker) const;
    static std::optional<QString> droppedFile(const QDropEvent* event);

    std::vector<PhotoFrame*> frames;
    std::vector<SelectionPoint*> markerList; // in stacking order, topmost last
    QUndoStack* undo = nullptr;
    Loupe* magnifier = nullptr;
    SelectionPoint* selected = nullptr;
    SelectionPoint* hinted = nullptr;
    SelectionPoint* dragged = nullptr;
    TPointF dragStart;  // where the marker in hand stood at the press
    QPointF grabOffset; // marker position minus the mouse position at the press
};

} // namespace kalvora
