#pragma once

#include "document/Document.h"
#include "landmarks/Point.h"

#include <QWidget>

#include <string_view>

namespace kalvora {

class ViewTransform;

/** "образец", "оценена", "поставлена". */
QString markerStateName(MarkerState state);

/** A landmark marker: a view of one landmark of the document, a ring centred on its position
 *  that lets the photo show through, picked up within GripSize screen pixels of it in x and in
 *  y. Its position is in the units of the landmark rectangle that holds it, single precision;
 *  the rectangle's view transform places it on screen, where it keeps its size at every zoom.
 *  The rectangle does the dragging; what the marker is told to become goes to the document. */
class SelectionPoint : public QWidget {
public:
    static constexpr int GripSize = 3;

    /** `view` belongs to the rectangle and outlives the marker; so does `document`. */
    SelectionPoint(const QString& name, QWidget* rectangle, const ViewTransform* view,
                   Document* document, FaceView face, int index);

    /** Which landmark of its view it shows: 0 for P1 or S1. */
    int index() const { return landmark; }
    TPointF position() const { return document->position(face, landmark); }
    /** Moves the landmark at once, with no step of its own: a drag's steps, or a test's. */
    void setPosition(TPointF position) { document->setPosition(face, landmark, position); }
    MarkerState state() const { return document->state(face, landmark); }
    /** Gives the landmark another state where it stands, as one step of its view's history. */
    void setState(MarkerState state);
    /** Shows the landmark as the document has it now. */
    void refresh();

    /** Whether a point of the view (in pixels) is within reach to pick the marker up. */
    bool inReach(const QPointF& viewPoint) const;

    /** Design size of the marker; plays no part in measuring. */
    QSize designSize() const { return design; }
    void setDesignSize(const QSize& size) { design = size; }

    /** Whether each step of its drag repaints the front rectangle. */
    bool isTracked() const { return tracked; }
    void setTracked(bool on) { tracked = on; }

    /** Where the marker stands on the sample face. */
    /** Where it stands on the sample face; a scale marker has no place there: where it is. */
    TPointF samplePosition() const {
        return isScaleMarker() ? position() : Document::samplePosition(face, landmark);
    }
    /** One of the markers of the photo's scale, not a landmark. */
    bool isScaleMarker() const { return Document::isScaleMarker(landmark); }

    /** Which point this is, for the user ("P16 — переносица между глазами"), in the current
     *  language. */
    QString description() const;
    /** Its short name ("P16") and what it marks, in Russian, the landmark table's words. */
    void setDescription(const QString& shortName, std::string_view marks);
    /** Its short name ("P16"), drawn beside it when selected or when names are shown. */
    QString shortName() const { return name; }

    /** A selected marker is drawn larger, above the others, with its name, and moves with the
     *  arrow keys. */
    bool isSelected() const { return selected; }
    void setSelected(bool on);

    void setNameShown(bool on);

    /** Puts the marker's widget where the view shows its position. */
    void placeWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int ringRadius() const;

    const ViewTransform* view;
    Document* document;
    FaceView face;
    int landmark;
    TPointF shown;          // where the widget stands now
    MarkerState shownState; // and what it shows
    QSize design;
    QString name;
    std::string_view marks;
    bool selected = false;
    bool tracked = false;
    bool nameShown = false;
};

} // namespace kalvora
