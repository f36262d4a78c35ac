#pragma once

#include "document/Document.h"

#include <QDialog>
#include <QObject>

#include <array>

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace kalvora {

class LandmarkRectangle;
class MeasurementLabels;
class WindowStatus;

/** «Масштаб…»: how a photo's millimetres are set. The iris of one eye or both, or a ruler (any
 *  length in the plane of the face), with its length; for the side photo also the front's. */
class ScaleDialog : public QDialog {
    Q_OBJECT
public:
    ScaleDialog(QWidget* parent, FaceView view, const std::optional<ScaleSetting>& current,
                bool frontHasScale);

    /** The setting chosen, its markers not yet placed (none of them). */
    ScaleSetting chosen() const;
    /** Whether «Убрать масштаб» was pressed. */
    bool removing() const { return remove; }

private:
    void sourceChanged();

    QRadioButton* iris;
    QRadioButton* ruler;
    QRadioButton* front;
    QCheckBox* bothEyes;
    QDoubleSpinBox* length;
    QLabel* note;
    bool remove = false;
};

/** The photos' scales in the window: the menu's «Масштаб…» for the current tab, the scale's
 *  markers proposed where they belong (on the iris by the eye corners P9-P12, or across the
 *  photo for a ruler) for the user to place, the scale in the status bar and the millimetres
 *  in the value labels' tooltips. */
class ScaleControl : public QObject {
    Q_OBJECT
public:
    ScaleControl(QWidget* window, Document* document, MeasurementLabels* labels,
                 WindowStatus* status, QStatusBar* statusBar, QTabWidget* tabs,
                 std::array<LandmarkRectangle*, 2> rectangles);

    void addAction(QMenu* menu, QAction* before);
    void retranslate();
    /** Opens «Масштаб…» for a view (not waiting for it). */
    void chooseScale(FaceView view);

signals:
    /** Asks the window to show a marker: its tab in front, the marker selected and in view, at
     *  least `minimumScale` screen pixels a unit (0: as it is). */
    void markerWanted(kalvora::FaceView view, int index, double minimumScale);

private:
    FaceView currentView() const;
    void showScales();
    void apply(FaceView view, const ScaleDialog& dialog);
    /** Where the markers of a new setting start: on the iris edges as the eye corners place
     *  them, or across the photo's lower part for a ruler. */
    std::vector<TPointF> proposedPoints(FaceView view, const ScaleSetting& setting) const;

    QWidget* window;
    Document* document;
    MeasurementLabels* labels;
    WindowStatus* status;
    QStatusBar* statusBar;
    QTabWidget* tabs;
    std::array<LandmarkRectangle*, 2> rectangles;
    QAction* action = nullptr;
};

} // namespace kalvora
