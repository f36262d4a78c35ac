/*
 * Builds the page for one of the two photos and keeps its slider, angle label and photo frame in
 * step with the document. The constructor chooses names, places and landmark tables by the view.
 * Slider moves leave through takeAngleFromSlider for the window to record as a document step, and
 * the document's answer comes back through showPhoto. Markers are shown either straight in a
 * rectangle or in stages through CheckZoom. The page draws nothing from its own copy of the
 * landmarks: it asks the document for them by view.
 */
#include "FaceTab.h"

#include "Artwork.h"
#include "CheckZoom.h"
#include "LandmarkRectangle.h"
#include "Look.h"
#include "MeasurementLabels.h"
#include "PhotoFrame.h"
#include "SampleFace.h"
#include "StepNames.h"
#include "TrackBar.h"
#include "document/GuidedCheck.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kalvora {

// The members are set up before any control is made, because the body hands the document and the
// view on to the rectangle. A control that only one view has stays null on the other page, so
// mirrorButton must be tested before use in code that serves both. Buttons are made without their
// texts, which retranslate fills in.
FaceTab::FaceTab(FaceView view, Document* document, MeasurementLabels& labels,
                 QThreadPool* workPool, qreal pixelRatio)
    : doc(document), face(view), closer(new CheckZoom(this)) {
    const bool front = view == FaceView::Front;
    setObjectName(front ? "TabItem1" : "TabItem2");
    // The two tabs were laid out by hand: their controls stand a little apart. They are made in
    // the designer's order, which is also the order the keyboard walks them.
    labels.addCaption(
        this,
        front
            ? layout::LabelPlace{"Label126", QT_TRANSLATE_NOOP("kalvora::layout", "Коррекция лица"),
                                 24, 12, 105}
            : layout::LabelPlace{"Label125", QT_TRANSLATE_NOOP("kalvora::layout", "Коррекция лица"),
                                 25, 11, 104});
    angleLabel =
        MeasurementLabels::make(this, front ? layout::LabelPlace{"Label127", "0", 128, 13, 33}
                                            : layout::LabelPlace{"Label124", "0", 127, 12, 33});
    // No range is given here. The window sets -20 to 20 degrees on both pages later, in
    // FormCreate.
    angleSlider = placed(new TrackBar(this), front ? "TrackBar2" : "TrackBar1",
                         front ? QRect(24, 35, 185, 19) : QRect(24, 32, 169, 19));
    if (!front)
        angleSlider->setFrequency(1);
    resetButton = makeButton(this, front ? "Button6" : "Button7", {344, 8, 105, 22});
    labels.addCaption(this, {front ? "Label15" : "Label123",
                             QT_TRANSLATE_NOOP("kalvora::layout", "Переместить точки из примера"),
                             344, 37, 177});
    autoPlaceButton = makeButton(this, front ? "Button14" : "Button15", {453, 8, 163, 22});
    placeRemainingButton = makeButton(this, front ? "Button8" : "Button9", {526, 34, 140, 22});
    largeViewButton =
        makeIconButton(this, front ? "Button10" : "Button11", artwork::largeViewIcon(), {620, 8});
    faceZoomButton =
        makeIconButton(this, front ? "Button12" : "Button13", artwork::faceZoomIcon(), {644, 8});

    rectangle = new LandmarkRectangle(front ? "Rectangle1" : "Rectangle2", this, document, view);
    rectangle->setGeometry(front ? 16 : 24, 62, 561, 377);
    rectangle->setWorkPool(workPool);
    photo = rectangle->addPhotoFrame(front ? "Image1" : "Image4", PhotoFrameUnits);
    // The front sample is drawn during construction, so it relies on the pixel ratio passed in by
    // the window. The side sample is drawn later and can ask for the ratio itself.
    if (front) {
        sample = rectangle->addPhotoFrame("Image2", sampleface::FrontFrame);
        // Drawn at the size it shows at, so that painting it needs no scaling.
        sample->setPicture(sampleface::frontPicture(
                               sample->displayPixels(sampleface::FrontPictureSize, pixelRatio)),
                           sampleface::FrontPictureSize);
        rectangle->addMarkers(FrontLandmarkTable, 0, 'P');
        labels.addTab(this, layout::FrontCaptions, layout::FrontValues);
    } else {
        mirrorButton = makeButton(this, "Button5", {208, 16, 80, 32});
        sample = rectangle->addPhotoFrame("Image3", sampleface::SideFrame);
        // Drawn when its tab first shows.
        sample->setPictureSource(
            [this] {
                // The function reads sample when it runs, not when it is made, and by then the
                // assignment above is done. It also uses the pixel ratio of that moment, which may
                // differ from the constructor's if the window has changed screens.
                return sampleface::sidePicture(
                    sample->displayPixels(sampleface::SidePictureSize, devicePixelRatioF()));
            },
            sampleface::SidePictureSize);
        rectangle->addMarkers(SideLandmarkTable, 100, 'S');
        labels.addTab(this, layout::SideCaptions, layout::SideValues);
    }
    connect(placeRemainingButton, &QPushButton::clicked, this, &FaceTab::placeRemaining);
    // The button re-emits the rectangle's own signal, so the window has one connection to make for
    // every way of asking for the large view.
    connect(largeViewButton, &QPushButton::clicked, rectangle,
            &LandmarkRectangle::largeViewToggled);
    connect(faceZoomButton, &QPushButton::clicked, rectangle, &LandmarkRectangle::zoomToFace);
}

// Needs at least two landmarks in state Placed; markers in other states do not count. Below that
// it only emits a message and leaves the document and its history alone. Otherwise the document
// does the moving as one named step and returns the indexes it moved. The first of them is shown
// with a minimum scale of 0, which keeps the present zoom, and an empty list shows nothing.
void FaceTab::placeRemaining() {
    const auto& landmarks = doc->view(face).landmarks;
    if (std::count_if(landmarks.begin(), landmarks.end(),
                      [](const LandmarkRecord& l) { return l.state == MarkerState::Placed; }) < 2) {
        emit message(tr("Сначала переместите на фото хотя бы две точки"), 5000);
        return;
    }
    const std::vector<int> moved = doc->placeRemaining(
        face, stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Расставить остальные")));
    if (!moved.empty())
        emit markerWanted(face, moved.front(), 0);
}

int FaceTab::takeAngleFromSlider() {
    // Truncation goes towards zero on both sides: 7.9 gives 7 and -7.9 gives -7. showPhoto
    // truncates in the same way, so the two agree on when the slider matches the document.
    angleLabel->setText(QString::number(static_cast<int>(std::trunc(angleSlider->value()))));
    return angleLabel->text().toInt();
}

// Only a landmark with a wanted scale takes the staged way through CheckZoom. Indexes from
// ScaleMarkerBase up are scale markers, not landmarks, and go straight to the rectangle, as does a
// scale of 0.
void FaceTab::showMarker(LandmarkRectangle* shown, int index, double minimumScale) {
    if (minimumScale > 0 && index < Document::ScaleMarkerBase)
        closer->show(shown, index, minimumScale);
    else
        shown->showMarker(index, minimumScale);
}

void FaceTab::showStray(int index, TPointF expected) {
    // A staged zoom begun by showMarker is dropped first, so that it does not compete with the
    // view chosen here.
    closer->cancel();
    const TPointF at = doc->position(face, index);
    rectangle->showExpectedPlace(expected);
    // As close as shows both with room around them, no closer than the check looks.
    const double across =
        std::max({std::fabs(double(at.X - expected.X)) / rectangle->Units.width(),
                  std::fabs(double(at.Y - expected.Y)) / rectangle->Units.height(), 1e-6});
    rectangle->fitView();
    // Centres on the midpoint and picks the scale at which the wider gap fills about 0.6 of the
    // rectangle. A gap of a tenth of the width asks for 0.6 / 0.1 = 6, while a gap of nine tenths
    // asks for 0.67 and is raised to 1. The floor of 1e-6 keeps the division valid when both
    // points coincide; the huge result is then cut to CheckScale.
    rectangle->centreOn({(at.X + expected.X) / 2, (at.Y + expected.Y) / 2},
                        std::clamp(0.6 / across, 1.0, GuidedCheck::CheckScale));
}

void FaceTab::showPhoto(const ViewRecord& record) {
    photo->setRotationAngle(record.angle);
    // flipHorizontal is a toggle, so it may run only when the frame and the record differ; calling
    // it each time would undo the mirroring.
    if (photo->isMirrored() != record.mirrored)
        photo->flipHorizontal(); // nothing to mirror until the picture is there
    // This runs in answer to the slider's own moves too. A slider at 7.6 already stands for angle
    // 7 and is left there, so it does not jump back under the user's hand. Undo or a loaded
    // session gives a different whole degree and does move it.
    if (static_cast<int>(std::trunc(angleSlider->value())) != record.angle)
        angleSlider->setValue(record.angle);
    angleLabel->setText(QString::number(record.angle));
}

void FaceTab::retranslate() {
    const bool front = face == FaceView::Front;
    resetButton->setText(tr("&Восстановление"));
    resetButton->setToolTip(tr("Вернуть точки вкладки на образец (Alt+В)"));
    if (mirrorButton) {
        mirrorButton->setText(tr("&Поворот"));
        mirrorButton->setToolTip(tr("Отразить боковое фото слева направо (Alt+П)"));
    }
    placeRemainingButton->setText(tr("Расставить остальные"));
    placeRemainingButton->setToolTip(tr("Перенести остальные точки по двум и более поставленным"));
    // The button carries an icon and no text, so the accessible name is what a screen reader has
    // to announce.
    largeViewButton->setAccessibleName(tr("Крупно"));
    largeViewButton->setToolTip(
        tr("Крупно: прямоугольник на всё окно (F11, двойной щелчок по пустому месту)"));
    faceZoomButton->setAccessibleName(tr("По лицу"));
    faceZoomButton->setToolTip(tr("По лицу: приблизить к точкам на фото (F)"));
    // Only the tool tip is set; the page leaves this button's text alone.
    autoPlaceButton->setToolTip(
        front ? tr("Найти лицо на фото и расставить по нему точки, которые вы ещё не ставили")
              : tr("Найти профиль на фото и расставить по нему точки, которые вы ещё не "
                   "ставили"));
    angleSlider->setToolTip(front
                                ? tr("Повернуть переднее фото; точки на фото поворачиваются с ним")
                                : tr("Повернуть боковое фото; точки на фото поворачиваются с ним"));
}

} // namespace kalvora
