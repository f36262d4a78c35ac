// The main window's controls: built where the designer put them, and kept in place as the window
// is resized.

#include "Kalvorum.h"

#include "Apie1.h"
#include "Artwork.h"
#include "CertaintyView.h"
#include "ClickableImage.h"
#include "HelpWindow.h"
#include "LandmarkRectangle.h"
#include "Language.h"
#include "LargeView.h"
#include "Look.h"
#include "MakerLinks.h"
#include "PhotoFrame.h"
#include "PlacementControl.h"
#include "ResultGrid.h"
#include "SampleFace.h"
#include "ScaleControl.h"
#include "SelectionPoint.h"
#include "SessionFiles.h"
#include "TrackBar.h"
#include "UndoActions.h"
#include "WindowStatus.h"
#include "document/Autosave.h"
#include "document/GuidedCheck.h"
#include "genotype/Evaluation.h"
#include "session/Result.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

namespace {

constexpr QSize ClientSize{700, 798};
constexpr int StatusBarHeight = 22;
// TabControl1 keeps these distances to the client area's right and bottom edges.
constexpr int TabRightMargin = 700 - (8 + 671);
constexpr int TabBottomMargin = (798 - StatusBarHeight) - (128 + 664);
constexpr int BannerGap = 36;
constexpr int TabIconHeight = 36; // drawn at twice the header's icon size, for sharp screens

/** A sample face drawn small for a tab header, at twice the icon size for sharp screens. */
QIcon tabIcon(QSize pictureSize, QImage (*draw)(const QSize&)) {
    return QPixmap::fromImage(draw(pictureSize.scaled(100, TabIconHeight, Qt::KeepAspectRatio)));
}

} // namespace

void TTipuNustatymas::createWidgets() {
    // The client area keeps its designed size at the least; on a smaller screen it scrolls.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("ClientScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    clientArea = new QWidget;
    clientArea->setObjectName("ClientArea");
    clientArea->setAutoFillBackground(true);
    clientArea->setMinimumSize(ClientSize - QSize(0, StatusBarHeight));
    clientArea->installEventFilter(this); // the anchored controls follow its size
    scroller->setWidget(clientArea);
    setCentralWidget(scroller);
    // The tab pages first: they measure no text, so they are built while the font list loads.
    TabItem1 = createTab(FaceView::Front);
    TabItem2 = createTab(FaceView::Side);

    Panel1 = placed(new QWidget(clientArea), "Panel1", {24, 24, 281, 25});
    auto* Rectangle3 = placed(new QWidget(Panel1), "Rectangle3", {0, 0, 281, 25});
    fillWith(Rectangle3, Qt::black);
    Label5 = placed(new QLabel(Rectangle3), "Label5", {8, 4, 257, 17});
    QPalette lime = Label5->palette();
    lime.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    Label5->setPalette(lime);
    Label5->setText(MakerLinks::webSiteAddress() + QString(BannerGap, ' '));

    StringGrid1 = new ResultGrid("StringGrid1", clientArea);
    StringGrid1->setGeometry(352, 8, 233, 121);

    Button1 = makeButton(clientArea, "Button1", {16, 80, 161, 33});
    Button1->setIcon(artwork::openFileIcon());
    Button1->setIconSize({32, 32});
    Button2 = makeButton(clientArea, "Button2", {184, 80, 161, 33});
    Button2->setIcon(artwork::genotypeIcon());
    Button2->setIconSize({32, 32});

    SpeedButton1 = placed(new QToolButton(clientArea), "SpeedButton1", {651, 0, 49, 49});
    SpeedButton1->setAutoRaise(true);
    Image5 = placed(new ClickableImage(SpeedButton1), "Image5", {-2, 0, 64, 64});
    Image5->setPixmap(artwork::menuPicture());
    Image5->setCursor(Qt::PointingHandCursor);

    TabControl1 = placed(new QTabWidget(clientArea), "TabControl1", {8, 128, 671, 664});
    TabControl1->setIconSize({18, 18});
    TabControl1->addTab(TabItem1, tabIcon(sampleface::FrontPictureSize, sampleface::frontPicture),
                        QString());
    TabControl1->addTab(TabItem2, tabIcon(sampleface::SidePictureSize, sampleface::sidePicture),
                        QString());
    TabControl1->setCurrentIndex(0);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar1);
    status = new WindowStatus(StatusBar1);
    largeView = new LargeView(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(200);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(1000);
    Timer2->setSingleShot(true);
    // Coarse timers may fire up to 5 % early; the side step must not come before its second.
    Timer2->setTimerType(Qt::PreciseTimer);

    photos = new PhotoOpener(this, doc, &dialogs, &workPool, {Image1, Image4});
    files = new SessionFiles(this, doc, keeper, &dialogs);
    placement = new PlacementControl(
        this, doc, &dialogs, &workPool, StatusBar1, status, TabControl1,
        {PlacementControl::ViewParts{Rectangle1, Image1, buttons[14], TabItem1},
         PlacementControl::ViewParts{Rectangle2, Image4, buttons[15], TabItem2}});
    placement->setMirror([this] { Button5Click(); });
    certainty = new CertaintyView(this, doc, certaintyModel, &labels, StringGrid1, Label5);
    scales = new ScaleControl(this, doc, &labels, status, StatusBar1, TabControl1,
                              {Rectangle1, Rectangle2});
    connect(placement, &PlacementControl::markerWanted, this, &TTipuNustatymas::showMarker);
    connect(scales, &ScaleControl::markerWanted, this, &TTipuNustatymas::showMarker);
}

QWidget* TTipuNustatymas::createTab(FaceView view) {
    const bool front = view == FaceView::Front;
    auto* tab = new QWidget;
    tab->setObjectName(front ? "TabItem1" : "TabItem2");
    // The two tabs were laid out by hand: their controls stand a little apart.
    labels.addCaption(
        tab,
        front
            ? layout::LabelPlace{"Label126", QT_TRANSLATE_NOOP("kalvora::layout", "Коррекция лица"),
                                 24, 12, 105}
            : layout::LabelPlace{"Label125", QT_TRANSLATE_NOOP("kalvora::layout", "Коррекция лица"),
                                 25, 11, 104});
    QLabel* angle =
        MeasurementLabels::make(tab, front ? layout::LabelPlace{"Label127", "0", 128, 13, 33}
                                           : layout::LabelPlace{"Label124", "0", 127, 12, 33});
    auto* bar = placed(new TrackBar(tab), front ? "TrackBar2" : "TrackBar1",
                       front ? QRect(24, 35, 185, 19) : QRect(24, 32, 169, 19));
    QPushButton* reset = makeButton(tab, front ? "Button6" : "Button7", {344, 8, 105, 22});
    labels.addCaption(tab, {front ? "Label15" : "Label123",
                            QT_TRANSLATE_NOOP("kalvora::layout", "Переместить точки из примера"),
                            344, 37, 177});
    const int offset = front ? 0 : 1;
    buttons[14 + offset] = makeButton(tab, front ? "Button14" : "Button15", {453, 8, 163, 22});
    buttons[8 + offset] = makeButton(tab, front ? "Button8" : "Button9", {526, 34, 140, 22});
    buttons[10 + offset] =
        makeIconButton(tab, front ? "Button10" : "Button11", artwork::largeViewIcon(), {620, 8});
    buttons[12 + offset] =
        makeIconButton(tab, front ? "Button12" : "Button13", artwork::faceZoomIcon(), {644, 8});

    auto* rectangle = new LandmarkRectangle(front ? "Rectangle1" : "Rectangle2", tab, doc, view);
    rectangle->setGeometry(front ? 16 : 24, 62, 561, 377);
    rectangle->setWorkPool(&workPool);
    PhotoFrame* photo = rectangle->addPhotoFrame(front ? "Image1" : "Image4", PhotoFrameUnits);
    if (front) {
        Label127 = angle;
        TrackBar2 = bar;
        Button6 = reset;
        Rectangle1 = rectangle;
        Image1 = photo;
        Image2 = rectangle->addPhotoFrame("Image2", sampleface::FrontFrame);
        // Drawn at the size it shows at, so that painting it needs no scaling.
        Image2->setPicture(sampleface::frontPicture(Image2->displayPixels(
                               sampleface::FrontPictureSize, devicePixelRatioF())),
                           sampleface::FrontPictureSize);
        rectangle->addMarkers(FrontLandmarkTable, 0, 'P');
        labels.addTab(tab, layout::FrontCaptions, layout::FrontValues);
    } else {
        Label124 = angle;
        TrackBar1 = bar;
        TrackBar1->setFrequency(1);
        Button7 = reset;
        Button5 = makeButton(tab, "Button5", {208, 16, 80, 32});
        Rectangle2 = rectangle;
        Image4 = photo;
        Image3 = rectangle->addPhotoFrame("Image3", sampleface::SideFrame);
        // Drawn when its tab first shows.
        Image3->setPictureSource(
            [this] {
                return sampleface::sidePicture(
                    Image3->displayPixels(sampleface::SidePictureSize, devicePixelRatioF()));
            },
            sampleface::SidePictureSize);
        rectangle->addMarkers(SideLandmarkTable, 100, 'S');
        labels.addTab(tab, layout::SideCaptions, layout::SideValues);
    }
    return tab;
}

QSize TTipuNustatymas::initialSize() const {
    // The designed size where the screen has room for it and a title bar and frame.
    constexpr QSize Decorations{16, 48};
    const QSize available =
        screen() ? screen()->availableGeometry().size() - Decorations : ClientSize;
    QSize size = ClientSize.boundedTo(available);
    if (size.height() < ClientSize.height()) // room for the vertical scroll bar
        size.setWidth(
            std::min(available.width(),
                     ClientSize.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    return size;
}

void TTipuNustatymas::layoutAnchoredControls() {
    // TabControl1 is anchored on all four sides, the menu button to the top and right.
    const QSize area = clientArea->size();
    TabControl1->setGeometry(8, 128, std::max(0, area.width() - 8 - TabRightMargin),
                             std::max(0, area.height() - 128 - TabBottomMargin));
    SpeedButton1->move(area.width() - SpeedButton1->width(), 0);
}

} // namespace kalvora
