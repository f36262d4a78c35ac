// A photo's scale in the window: «Масштаб…», its markers placed like landmarks, the scale in
// the status bar, millimetres in the value labels' tooltips, undo, and a session that keeps it.

#include "ScaleControl.h"
#include "SessionFiles.h"
#include "TrackBar.h"
#include "WindowHarness.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QUndoStack>

#include <cmath>

using namespace kalvora;
using namespace kalvora::test;

class ScaleWindowTest : public WindowHarness {
    Q_OBJECT

    LandmarkRectangle* front() const { return child<LandmarkRectangle>("Rectangle1"); }
    QString scaleText() const { return child<QLabel>("ScaleText")->text(); }
    /** Opens «Масштаб…» on the current tab: the dialog. */
    ScaleDialog* openScale() {
        child<QAction>("ScaleAction")->trigger();
        // Dialogs closed before are deleted later: the one open now.
        for (ScaleDialog* dialog : window->findChildren<ScaleDialog*>("ScaleDialog"))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

private slots:
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    void aScaleThatGivesNoMillimetresIsToldNeverDroppedSilently() {
        // Ruler markers dragged onto one point: the status says why there are no millimetres.
        openBothPhotos();
        ScaleDialog* dialog = openScale();
        dialog->findChild<QRadioButton*>("RulerChoice")->setChecked(true);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        Document* doc = window->document();
        doc->moveLandmarks(FaceView::Front, "m",
                           {{Document::ScaleMarkerBase + 1, front()->scaleMarkers()[1]->position(),
                             front()->scaleMarkers()[0]->position(), MarkerState::Placed,
                             MarkerState::Placed, 0.1}});
        QVERIFY(!doc->scale(FaceView::Front));
        QVERIFY(child<QLabel>("ScaleText")->isVisible());
        QCOMPARE(scaleText(), QString("масштаб не действует"));
        QVERIFY2(child<QLabel>("ScaleText")->toolTip().contains("ближе 1 ед."),
                 qPrintable(child<QLabel>("ScaleText")->toolTip()));

        // A session whose scale gives none opens with the rest of its work, and says so.
        Session session = doc->session();
        session.front.scale->points = {{30, 300}, {30 + 1e-45f, 300}};
        session.front.landmarks[4].units = {100, 100};
        const QString file = home.filePath("denormal.kalvora");
        QVERIFY(!writeSessionFile(session, file).has_value());
        answers = {1}; // do not save the work here
        QVERIFY(window->sessionFiles()->open(file));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("масштаб передней фото не открыт: метки ближе 1 ед."),
                 qPrintable(warnings[0]));
        QCOMPARE(doc->position(FaceView::Front, 4), (TPointF{100, 100}));
        QVERIFY(!doc->scaleSetting(FaceView::Front));
    }

    void aRulerGivesMillimetresThatFollowItsMarkers() {
        openBothPhotos();
        QVERIFY(!child<QLabel>("ScaleText")->isVisible());
        ScaleDialog* dialog = openScale();
        QVERIFY(dialog);
        dialog->findChild<QRadioButton*>("RulerChoice")->setChecked(true);
        QCOMPARE(dialog->findChild<QDoubleSpinBox*>("ScaleLength")->value(), 100.0);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        // Two markers, after the landmarks', the first in hand; one step.
        const std::vector<SelectionPoint*> markers = front()->scaleMarkers();
        QCOMPARE(markers.size(), std::size_t(2));
        QCOMPARE(front()->selectedMarker(), markers[0]);
        QCOMPARE(markers[0]->objectName(), QString("ScalePoint1"));
        QCOMPARE(front()->undoStack()->count(), 1);
        QVERIFY(child<QLabel>("ScaleText")->isVisible());
        // The message names the markers as they are drawn, with a Latin M.
        QCOMPARE(child<QStatusBar>("StatusBar1")->currentMessage(),
                 QString("Перетащите M1 и M2 на концы отрезка"));

        // Placed 200 units apart: 100 mm over 200 units.
        Document* doc = window->document();
        for (int k : {0, 1})
            doc->moveLandmarks(FaceView::Front, "m",
                               {{Document::ScaleMarkerBase + k,
                                 markers[std::size_t(k)]->position(),
                                 {float(40 + 200 * k), 300},
                                 MarkerState::Placed,
                                 MarkerState::Placed,
                                 0.1}});
        QCOMPARE(scaleText(), QString("1 ед. = 0.50 мм"));
        // An arrow key moves the marker in hand like a landmark, one step.
        front()->setFocus();
        QTest::keyClick(front(), Qt::Key_Left);
        QVERIFY(markers[0]->position().X < 40);

        // A determination: every length label's tooltip says its millimetres.
        window->Button2Click();
        waitForRunEnd();
        const double head = label("Label33").toDouble();
        const double perUnit = doc->scale(FaceView::Front)->mmPerUnit;
        QVERIFY(child<QLabel>("Label33")->toolTip().startsWith(
            QLocale().toString(head * perUnit, 'f', 2) + " мм"));
        QVERIFY(child<QLabel>("Label36")->toolTip().isEmpty()); // a percentage
        QVERIFY(child<QLabel>("Label57")->toolTip().isEmpty()); // the side has no scale
        // The scale changes no result; the result a session keeps has its millimetres.
        QCOMPARE(doc->resultState(), ResultState::Current);
        QCOMPARE(
            doc->lastResult()["measurements"].toObject()["head_length_front_mm"].toDouble(),
            doc->lastResult()["measurements"].toObject()["head_length_front_units"].toDouble() *
                perUnit);

        // The side may take the front's.
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        dialog = openScale();
        QVERIFY(!dialog->findChild<QRadioButton*>("IrisChoice")->isEnabled());
        dialog->findChild<QRadioButton*>("FrontChoice")->setChecked(true);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        QVERIFY(scaleText().startsWith("1 ед. = "));
        QVERIFY(child<QLabel>("ScaleText")->toolTip().contains("одного расстояния"));
        QVERIFY(!child<QLabel>("Label57")->toolTip().isEmpty());

        // Saved and opened again, it is there; undone, it is gone.
        const QString file = home.filePath("scaled.kalvora");
        QVERIFY(!doc->saveTo(file).has_value());
        QVERIFY2(window->sessionFiles()->open(file), qPrintable(warnings.join('\n')));
        QCOMPARE(front()->scaleMarkers().size(), std::size_t(2));
        QVERIFY(doc->scale(FaceView::Side).has_value());
        child<QTabWidget>("TabControl1")->setCurrentIndex(0);
        dialog = openScale();
        dialog->findChild<QPushButton*>("RemoveScale")->click();
        QVERIFY(front()->scaleMarkers().empty());
        QVERIFY(!child<QLabel>("ScaleText")->isVisible());
        QVERIFY(!doc->scale(FaceView::Side).has_value()); // it took the front's
        front()->undoStack()->undo();
        QCOMPARE(front()->scaleMarkers().size(), std::size_t(2));
    }

    void theIrisMarkersStartOnTheIrisesPlacementFound() {
        openBothPhotos();
        Document* doc = window->document();
        const std::vector<TPointF> found{{70, 150}, {88, 151}, {190, 150}, {172, 151}};
        doc->setIrisEdges(FaceView::Front, found);
        ScaleDialog* dialog = openScale();
        dialog->findChild<QCheckBox*>("BothEyes")->setChecked(true);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        std::vector<SelectionPoint*> markers = front()->scaleMarkers();
        QCOMPARE(markers.size(), std::size_t(4));
        for (std::size_t i = 0; i < 4; ++i)
            QCOMPARE(markers[i]->position(), found[i]);
        // One eye: the first iris's edges. A photo turned since forgets them.
        dialog = openScale();
        dialog->findChild<QCheckBox*>("BothEyes")->setChecked(false);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        markers = front()->scaleMarkers();
        QCOMPARE(markers.size(), std::size_t(2));
        QCOMPARE(markers[1]->position(), found[1]);
        doc->turnPhoto(FaceView::Front, 90, "turn");
        QVERIFY(doc->irisEdges(FaceView::Front).empty());
    }

    void theIrisMarkersStartOnTheEyesAndFollowThePhoto() {
        openBothPhotos();
        Document* doc = window->document();
        // Before the eyes are placed, one iris is proposed on the photo, where eyes usually are.
        ScaleDialog* dialog = openScale();
        QVERIFY(dialog->findChild<QRadioButton*>("IrisChoice")->isChecked());
        QCOMPARE(dialog->findChild<QDoubleSpinBox*>("ScaleLength")->value(), 11.7);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        QCOMPARE(front()->scaleMarkers().size(), std::size_t(2));
        for (SelectionPoint* marker : front()->scaleMarkers())
            QVERIFY(PhotoFrameUnits.contains(QPointF(marker->position().X, marker->position().Y)));

        // With the eyes' corners placed, both irises between them, on their lines.
        const std::array<TPointF, 4> corners{{{60, 150}, {100, 154}, {160, 154}, {200, 150}}};
        for (int i : {8, 9, 10, 11})
            doc->moveLandmarks(FaceView::Front, "m",
                               {{i, doc->position(FaceView::Front, i), corners[std::size_t(i - 8)],
                                 MarkerState::Sample, MarkerState::Placed, 0.1}});
        dialog = openScale();
        dialog->findChild<QCheckBox*>("BothEyes")->setChecked(true);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        const std::vector<SelectionPoint*> markers = front()->scaleMarkers();
        QCOMPARE(markers.size(), std::size_t(4));
        QVERIFY(markers[0]->position().X > 60 && markers[1]->position().X < 100);
        QVERIFY(markers[2]->position().X < 200 && markers[3]->position().X > 160);
        const double before = doc->scale(FaceView::Front)->mmPerUnit;
        // Two irises 0.39 of a 40-unit eye wide: 11.7 mm over 15.6 units.
        QVERIFY(std::abs(before - 11.7 / (0.39 * std::hypot(40.0, 4.0))) < 1e-3);

        // Turned with the photo, the markers keep their distances.
        const TPointF first = markers[0]->position();
        child<TrackBar>("TrackBar2")->setValue(10);
        QCOMPARE(doc->view(FaceView::Front).angle, 10);
        QVERIFY(markers[0]->position() != first);
        QVERIFY(std::abs(doc->scale(FaceView::Front)->mmPerUnit - before) < 1e-4);

        // A ruler on the side, mirrored with its photo.
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        dialog = openScale();
        dialog->findChild<QRadioButton*>("RulerChoice")->setChecked(true);
        dialog->findChild<QDoubleSpinBox*>("ScaleLength")->setValue(50);
        dialog->findChild<QPushButton*>("PlaceScaleMarkers")->click();
        const double side = doc->scale(FaceView::Side)->mmPerUnit;
        QVERIFY(std::abs(side - 50.0 / 192) < 1e-6);
        const TPointF end = doc->position(FaceView::Side, Document::ScaleMarkerBase);
        doc->mirrorPhoto(FaceView::Side, "m");
        QCOMPARE(doc->position(FaceView::Side, Document::ScaleMarkerBase).X,
                 float(2 * PhotoFrameUnits.center().x() - end.X));
        QVERIFY(std::abs(doc->scale(FaceView::Side)->mmPerUnit - side) < 1e-6);
        doc->undoStack(FaceView::Side)->undo();
        QCOMPARE(doc->position(FaceView::Side, Document::ScaleMarkerBase), end);
    }
};

QTEST_MAIN(ScaleWindowTest)
#include "ScaleWindowTest.moc"
