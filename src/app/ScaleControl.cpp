/*
 * Lets the user give a photo a millimetre scale and carries the result into the document and the
 * window. chooseScale() opens the dialog without blocking; once it is accepted, apply() either
 * removes the scale or takes the setting from chosen(), whose point count says how many markers
 * are wanted, fills in their positions and stores it. The document holds the state: its
 * scaleChanged signal, like a change of tab, runs showScales(), which refreshes the labels and the
 * status. A setting with a fault is reported instead of stored.
 */
#include "ScaleControl.h"
#include "StepNames.h"

#include "LandmarkRectangle.h"
#include "MeasurementLabels.h"
#include "SelectionPoint.h"
#include "WindowStatus.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kalvora {

namespace {

// Also the sign of an untouched ruler length: sourceChanged() swaps exactly this value for the
// iris diameter when the iris is chosen.
constexpr double RulerMm = 100;          // a ruler's length to start from
constexpr double ProposedSigma = 2;      // units: a marker proposed, not yet placed
// Corners 40 units apart give an iris 15.6 units wide.
constexpr double IrisPerEyeWidth = 0.39; // the iris's diameter over the eye's corner to corner
constexpr double ViewScale = 6;          // pixels a unit to place the markers at

} // namespace

ScaleDialog::ScaleDialog(QWidget* parent, FaceView view, const std::optional<ScaleSetting>& current,
                         bool frontHasScale)
    : QDialog(parent) {
    setObjectName("ScaleDialog");
    setWindowTitle(view == FaceView::Front ? tr("Масштаб передней фото")
                                           : tr("Масштаб боковой фото"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Длины в миллиметрах считаются по отрезку известной длины на "
                                "фото: две метки на его концах."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    iris = new QRadioButton(tr("Радужка глаза: метки на её левом и правом краях"), this);
    iris->setObjectName("IrisChoice");
    bothEyes = new QCheckBox(tr("По обоим глазам (среднее, точнее)"), this);
    bothEyes->setObjectName("BothEyes");
    ruler = new QRadioButton(tr("Линейка или предмет известной длины в плоскости лица"), this);
    ruler->setObjectName("RulerChoice");
    front = new QRadioButton(tr("Как на передней фото"), this);
    front->setObjectName("FrontChoice");
    layout->addWidget(iris);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(24);
    indented->addWidget(bothEyes);
    layout->addLayout(indented);
    layout->addWidget(ruler);
    layout->addWidget(front);
    front->setVisible(view == FaceView::Side);
    front->setEnabled(frontHasScale);
    if (view == FaceView::Side) {
        // Seen from the side the iris is seen edge on: no diameter to measure.
        iris->setEnabled(false);
        iris->setToolTip(tr("В профиль радужка видна с ребра"));
        bothEyes->setEnabled(false);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Длина, мм:"), this));
    length = new QDoubleSpinBox(this);
    length->setObjectName("ScaleLength");
    length->setRange(0.1, 10'000);
    // Values are rounded to one decimal. sourceChanged() compares the length exactly with the two
    // default lengths, so a default with more decimals would no longer be recognised.
    length->setDecimals(1);
    row->addWidget(length);
    row->addStretch();
    layout->addLayout(row);
    note = new QLabel(this);
    note->setObjectName("ScaleNote");
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    auto* removeButton =
        new QPushButton(stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Убрать масштаб")), this);
    removeButton->setObjectName("RemoveScale");
    removeButton->setVisible(current.has_value());
    auto* cancel = new QPushButton(tr("Отмена"), this);
    auto* ok = new QPushButton(tr("Поставить метки"), this);
    ok->setObjectName("PlaceScaleMarkers");
    ok->setDefault(true);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The flag is set before accept(), because accept() emits accepted and apply() reads
    // removing() in that same call.
    connect(removeButton, &QPushButton::clicked, this, [this] {
        remove = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // An existing setting keeps its source. A new one starts from the iris on the front photo and
    // from the ruler on the side photo, where the iris choice is disabled.
    const ScaleSource source = current                   ? current->source
                               : view == FaceView::Front ? ScaleSource::Iris
                                                         : ScaleSource::Ruler;
    (source == ScaleSource::Iris    ? iris
     : source == ScaleSource::Front ? front
                                    : ruler)
        ->setChecked(true);
    // Each eye takes two markers, so four points mean that both eyes were measured.
    bothEyes->setChecked(current && current->points.size() == 4);
    // A Front setting carries only a filler length of 1 from chosen(), so it is not shown; the
    // ruler's default stands in the disabled field instead.
    length->setValue(current && current->source != ScaleSource::Front ? current->millimetres
                     : source == ScaleSource::Iris                    ? IrisDiameterMm
                                                                      : RulerMm);
    // Connected after the initial values are in place, so restoring a setting does not run
    // sourceChanged() halfway through; the call below runs it once. A change of choice toggles two
    // buttons, and only the one switched on is acted upon.
    for (QRadioButton* choice : {iris, ruler, front})
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                sourceChanged();
        });
    sourceChanged();
}

void ScaleDialog::sourceChanged() {
    // Disabling the box keeps its tick, which is harmless because chosen() reads it only for the
    // iris.
    bothEyes->setEnabled(iris->isChecked());
    length->setEnabled(!front->isChecked());
    // A length equal to the other choice's default counts as untouched and is swapped; any other
    // length, such as 150, survives the change of source.
    if (iris->isChecked() && length->value() == RulerMm)
        length->setValue(IrisDiameterMm);
    if (ruler->isChecked() && length->value() == IrisDiameterMm)
        length->setValue(RulerMm);
    if (iris->isChecked())
        note->setText(tr("Видимый диаметр радужки у взрослых — %1 мм, у разных людей ± %2 мм: "
                         "миллиметры будут верны примерно до 4 %.")
                          .arg(QLocale().toString(IrisDiameterMm, 'f', 1),
                               QLocale().toString(IrisSpreadMm, 'f', 1)));
    else if (ruler->isChecked())
        note->setText(tr("Отрезок должен лежать в плоскости лица: ближе к камере или дальше "
                         "он даст другой масштаб."));
    else
        note->setText(tr("Годится, только если обе фото сняты с одного расстояния до лица."));
}

// The points and sigmas are zero-filled here and only their number matters: apply() compares it
// with the current setting's, and proposedPoints() reads from it whether one eye or two are
// wanted.
ScaleSetting ScaleDialog::chosen() const {
    if (front->isChecked())
        return {ScaleSource::Front, {}, {}, 1, 0};
    // The spread is capped at half the length, so that length minus spread stays above zero: a
    // length of 0.1 allows at most 0.05.
    if (iris->isChecked())
        return {ScaleSource::Iris, std::vector<TPointF>(bothEyes->isChecked() ? 4 : 2),
                std::vector<double>(bothEyes->isChecked() ? 4 : 2), length->value(),
                std::min(IrisSpreadMm, length->value() / 2)};
    return {ScaleSource::Ruler, std::vector<TPointF>(2), std::vector<double>(2), length->value(),
            0};
}

// Showing the scales at once uses the document, labels, status and tabs, so all of them must exist
// by now. The menu action is still null until addAction().
ScaleControl::ScaleControl(QWidget* parentWindow, Document* doc, MeasurementLabels* valueLabels,
                           WindowStatus* lasting, QStatusBar* bar, QTabWidget* tabWidget,
                           std::array<LandmarkRectangle*, 2> views)
    : QObject(parentWindow), window(parentWindow), document(doc), labels(valueLabels),
      status(lasting), statusBar(bar), tabs(tabWidget), rectangles(views) {
    connect(document, &Document::scaleChanged, this, &ScaleControl::showScales);
    connect(tabs, &QTabWidget::currentChanged, this, &ScaleControl::showScales);
    showScales();
}

void ScaleControl::addAction(QMenu* menu, QAction* before) {
    action = new QAction(window);
    action->setObjectName("ScaleAction");
    menu->insertAction(before, action);
    // The view is looked up when the action is triggered, so it follows the tab then in front.
    connect(action, &QAction::triggered, this, [this] { chooseScale(currentView()); });
    retranslate();
}

void ScaleControl::retranslate() {
    // Can run before addAction() has made the action. The scales are shown again below because the
    // fault's text is translated too.
    if (action)
        action->setText(tr("Масштаб…"));
    showScales();
}

// Tab 1 is the side photo; every other index, including -1 for no tab, counts as the front.
FaceView ScaleControl::currentView() const {
    return tabs->currentIndex() == 1 ? FaceView::Side : FaceView::Front;
}

// The labels take both views' scales, the status only that of the current tab, which is why a tab
// change has to come through here.
void ScaleControl::showScales() {
    labels->setScales(document->scale(FaceView::Front), document->scale(FaceView::Side));
    const ScaleFault fault = document->scaleFault(currentView());
    status->showScale(document->scale(currentView()),
                      fault == ScaleFault::None
                          ? QString()
                          : QCoreApplication::translate("kalvora::Scale", scaleFaultShown(fault)));
}

void ScaleControl::chooseScale(FaceView view) {
    auto* dialog = new ScaleDialog(window, view, document->scaleSetting(view),
                                   document->scale(FaceView::Front).has_value());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The view is captured, so the setting goes to the photo the dialog was opened for. The dialog
    // deletes itself only later, from the event loop, so the reference is still valid inside
    // apply().
    connect(dialog, &QDialog::accepted, this, [this, view, dialog] { apply(view, *dialog); });
    dialog->open();
}

void ScaleControl::apply(FaceView view, const ScaleDialog& dialog) {
    if (dialog.removing()) {
        document->setScale(view, std::nullopt,
                           stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Убрать масштаб")));
        return;
    }
    ScaleSetting setting = dialog.chosen();
    // Markers the user placed stay where they are when only the length changes.
    const std::optional<ScaleSetting>& current = document->scaleSetting(view);
    // Both the source and the number of markers must match. Going from one eye to both changes 2
    // points to 4, so all four are proposed afresh.
    if (current && current->source == setting.source &&
        current->points.size() == setting.points.size()) {
        setting.points = current->points;
        setting.sigmas = current->sigmas;
    } else {
        setting.points = proposedPoints(view, setting);
        setting.sigmas.assign(setting.points.size(), ProposedSigma);
    }
    // Checked before setScale(), so a refused setting leaves the document's present scale as it
    // was.
    if (const ScaleFault fault = scaleFault(setting, document->scale(FaceView::Front));
        fault != ScaleFault::None) {
        tellStatus(
            statusBar,
            [fault] {
                return tr("Масштаб не задан: %1.")
                    .arg(QCoreApplication::translate("kalvora::Scale", scaleFaultShown(fault)));
            },
            15000);
        return;
    }
    document->setScale(view, setting, stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Масштаб")));
    // Read after setScale(), since the markers of the new setting are wanted. The array is indexed
    // by the view's value, so its order must follow FaceView.
    const std::vector<SelectionPoint*> markers = rectangles[std::size_t(view)]->scaleMarkers();
    if (markers.empty())
        return;
    emit markerWanted(view, Document::ScaleMarkerBase, ViewScale);
    const bool iris = setting.source == ScaleSource::Iris;
    const bool both = markers.size() == 4;
    tellStatus(
        statusBar,
        [iris, both] {
            return iris ? (both ? tr("Перетащите M1–M4 на края радужек")
                                : tr("Перетащите M1 и M2 на края радужки"))
                        : tr("Перетащите M1 и M2 на концы отрезка");
        },
        15000);
}

// Returns as many points as the setting has: none for Front, two for a ruler, two or four for the
// iris. apply() sizes the sigmas from the result.
std::vector<TPointF> ScaleControl::proposedPoints(FaceView view,
                                                  const ScaleSetting& setting) const {
    if (setting.source == ScaleSource::Front)
        return {};
    if (setting.source == ScaleSource::Ruler)
        return {{40, 300}, {232, 300}};
    // On the irises' edges where placement found them; else on each eye's line between its
    // corners (P9, P10; P11, P12), as wide as an iris is; where the corners are not on the
    // photo yet, where eyes usually are in a portrait.
    if (const std::vector<TPointF>& found = document->irisEdges(view); found.size() == 4)
        return {found.begin(), found.begin() + std::ptrdiff_t(setting.points.size() == 2 ? 2 : 4)};
    const QRectF frame = PhotoFrameUnits;
    // With a frame 200 units wide, an assumed eye is 28 wide and its centre lies 40 to either side
    // of the middle.
    const double eyeHeight = frame.top() + 0.4 * frame.height(), eyeWidth = 0.14 * frame.width();
    std::vector<TPointF> points;
    // Indices count from zero, so 8 is P9 and 11 is P12. Both pairs run from outer to inner
    // corner, so the first eye's markers go left to right and the second's right to left.
    for (const auto& [outer, inner] : {std::pair{8, 9}, std::pair{11, 10}}) {
        TPointF a = document->position(view, outer), b = document->position(view, inner);
        // One corner outside the photo is enough to replace both, so a real corner is never paired
        // with an assumed one.
        if (!frame.contains(QPointF(a.X, a.Y)) || !frame.contains(QPointF(b.X, b.Y))) {
            const double side = outer == 8 ? -1 : 1; // the viewer's left eye first
            const double cx = frame.center().x() + side * 0.2 * frame.width();
            a = {float(cx + side * eyeWidth / 2), float(eyeHeight)}; // outer corner
            b = {float(cx - side * eyeWidth / 2), float(eyeHeight)};
        }
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        // Half the iris goes to each side of the midpoint between the corners. Corners at x = 100
        // and 140 give edges at 112.2 and 127.8; using dy as well keeps the markers on the line of
        // a tilted eye.
        const double half = IrisPerEyeWidth / 2;
        const double cx = (a.X + b.X) / 2, cy = (a.Y + b.Y) / 2;
        points.push_back(clampToRectangle({float(cx - dx * half), float(cy - dy * half)}));
        points.push_back(clampToRectangle({float(cx + dx * half), float(cy + dy * half)}));
        // For one eye, only the viewer's left one is used.
        if (setting.points.size() == 2)
            break;
    }
    return points;
}

} // namespace kalvora
