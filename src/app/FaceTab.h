#pragma once

#include "document/Document.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QThreadPool;

namespace kalvora {

class CheckZoom;
class LandmarkRectangle;
class MeasurementLabels;
class PhotoFrame;
class TrackBar;

/** One tab page of the main window (TabItem1 for the front, TabItem2 for the side): the view's
 *  landmark rectangle with the user's photo and the sample face, the slider that turns the
 *  photo, the buttons that work on the tab's markers, and the measurements' labels. The window
 *  connects to its controls; the tab sets their texts and shows the document's photo state. */
class FaceTab : public QWidget {
    Q_OBJECT
public:
    /** The tab's controls under their designer names; the labels join `labels`. */
    FaceTab(FaceView view, Document* document, MeasurementLabels& labels, QThreadPool* workPool,
            qreal pixelRatio);

    FaceView faceView() const { return face; }

    /** The slider's angle, in whole degrees, written into the angle label, whose text is the
     *  angle the window passes on. */
    int takeAngleFromSlider();
    /** The photo frame, slider and angle label as the document has the view's photo. */
    void showPhoto(const ViewRecord& record);
    void retranslate();
    /** Shows a marker of this view in `shown` (this tab's rectangle or the large view's), at
     *  `minimumScale` or closer: a landmark first with its neighbours, then closer (CheckZoom). */
    void showMarker(LandmarkRectangle* shown, int index, double minimumScale);
    /** Shows a point that strays with a ring where it belongs, both in view. */
    void showStray(int index, TPointF expected);

    QLabel* angleLabel = nullptr;        // Label127, Label124
    TrackBar* angleSlider = nullptr;     // TrackBar2, TrackBar1
    QPushButton* resetButton = nullptr;  // Button6, Button7: «Восстановление»
    QPushButton* mirrorButton = nullptr; // Button5 on the side tab; none on the front
    QPushButton* autoPlaceButton = nullptr; // Button14, Button15: «Расставить автоматически»
    QPushButton* placeRemainingButton = nullptr; // Button8, Button9: «Расставить остальные»
    QPushButton* largeViewButton = nullptr; // Button10, Button11: «Крупно»
    QPushButton* faceZoomButton = nullptr;  // Button12, Button13: «По лицу»
    LandmarkRectangle* rectangle = nullptr; // Rectangle1, Rectangle2
    PhotoFrame* photo = nullptr;            // Image1, Image4: the user's photo
    PhotoFrame* sample = nullptr;           // Image2, Image3: the sample face

signals:
    /** A passing message for the status bar. */
    void message(const QString& text, int milliseconds);
    /** A marker to show: see TTipuNustatymas::showMarker. */
    void markerWanted(kalvora::FaceView view, int index, double minimumScale);

private:
    /** «Расставить остальные»: the markers still on the sample follow two or more placed. */
    void placeRemaining();

    Document* doc;
    const FaceView face;
    CheckZoom* closer;
};

} // namespace kalvora
