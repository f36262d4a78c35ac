/*
 * Builds the window's central column, a scroll area with room for extra lines under it, and puts
 * the controls at fixed pixel positions on the scrolled widget. No layout manages those controls,
 * so resizeEvent() keeps the tabs and the menu button at their edges. The constructor leaves the
 * tab titles empty; retranslate() fills in the texts and must run after construction as well as on
 * a language change.
 */
#include "ClientArea.h"

#include "Artwork.h"
#include "ClickableImage.h"
#include "FaceTab.h"
#include "Look.h"
#include "ResultPanel.h"
#include "SampleFace.h"

#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvora {

namespace {
constexpr QRect TabsDesigned{8, 128, 671, 664};
// QRect::right() is the last pixel inside, x + width - 1, hence the extra 1: 700 - 678 - 1 = 21. A
// client area 800 wide then gives tabs of 800 - 8 - 21 = 771.
constexpr int TabRightMargin = ClientArea::DesignedSize.width() - TabsDesigned.right() - 1;
constexpr int TabBottomMargin =
    ClientArea::DesignedSize.height() - ClientArea::StatusBarHeight - TabsDesigned.bottom() - 1;

/** A sample face drawn small for a tab header, at twice the icon size for sharp screens. */
QIcon tabIcon(QSize pictureSize, QImage (*draw)(const QSize&)) {
    // The box is 36 high, twice the 18 of the tab icons; a picture of 300 by 400 would be drawn at
    // 27 by 36.
    return QPixmap::fromImage(draw(pictureSize.scaled(100, 36, Qt::KeepAspectRatio)));
}
} // namespace

ClientArea::ClientArea(QMainWindow* window, const std::array<FaceTab*, 2>& tabs,
                       ResultPanel& results) {
    // The scrolled area, with room under it for lines that must not cover it.
    auto* central = new QWidget(window);
    central->setObjectName("CentralColumn");
    column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroller = new QScrollArea(central);
    // Stretch 1 gives the scroller the spare height; lines added later by placeBelow() have no
    // stretch of their own.
    column->addWidget(scroller, 1);
    scroller->setObjectName("ClientScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    setObjectName("ClientArea");
    setAutoFillBackground(true);
    // The scroller resizes this widget with its viewport, but not below this minimum; a smaller
    // viewport gets scroll bars instead.
    setMinimumSize(DesignedSize - QSize(0, StatusBarHeight));
    // The scroller takes ownership here, as this widget was built without a parent.
    scroller->setWidget(this);
    window->setCentralWidget(central);

    results.build(this);
    Button1 = makeButton(this, "Button1", {16, 80, 161, 33});
    Button1->setIcon(artwork::openFileIcon());
    Button1->setIconSize({32, 32});
    Button2 = makeButton(this, "Button2", {184, 80, 161, 33});
    Button2->setIcon(artwork::genotypeIcon());
    Button2->setIconSize({32, 32});

    SpeedButton1 = placed(new QToolButton(this), "SpeedButton1", {651, 0, 49, 49});
    SpeedButton1->setAutoRaise(true);
    // A child of the button that covers it whole, so left clicks land on the picture and come out
    // as its clicked(), not the button's.
    Image5 = placed(new ClickableImage(SpeedButton1), "Image5", {-2, 0, 64, 64});
    Image5->setPixmap(artwork::menuPicture());
    Image5->setCursor(Qt::PointingHandCursor);

    TabControl1 = placed(new QTabWidget(this), "TabControl1", TabsDesigned);
    TabControl1->setIconSize({18, 18});
    TabControl1->addTab(tabs[0], tabIcon(sampleface::FrontPictureSize, sampleface::frontPicture),
                        QString());
    TabControl1->addTab(tabs[1], tabIcon(sampleface::SidePictureSize, sampleface::sidePicture),
                        QString());
    TabControl1->setCurrentIndex(0);
}

QSize ClientArea::initialWindowSize(const QWidget* window) {
    constexpr QSize Decorations{16, 48}; // a title bar and frame
    const QSize available = window->screen()
                                ? window->screen()->availableGeometry().size() - Decorations
                                : DesignedSize;
    // With 1350 by 680 available, 700 by 798 becomes 700 by 680. The lost height brings a vertical
    // scroll bar, so its width, say 17, is added to make 717 and spare the user a horizontal one.
    QSize size = DesignedSize.boundedTo(available);
    if (size.height() < DesignedSize.height()) // room for the vertical scroll bar
        size.setWidth(std::min(available.width(),
                               DesignedSize.width() +
                                   window->style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    return size;
}

void ClientArea::placeBelow(QWidget* line) {
    column->addWidget(line);
}

void ClientArea::retranslate() {
    Button1->setText(tr("Открыть изображение"));
    Button1->setToolTip(
        tr("Открыть фото в текущую вкладку; фото можно и перетащить на прямоугольник"));
    Button2->setText(tr("Определение генотипа"));
    // After the text: a button's new text sets its shortcut to the text's mnemonic (none).
    Button2->setShortcut(QKeySequence(Qt::Key_F5));
    Button2->setToolTip(tr("Измерить обе фото и определить генотип (F5)"));
    SpeedButton1->setToolTip(tr("Меню: имена точек (N), справка (F1), о программе"));
    TabControl1->setTabText(0, tr("Передняя фото"));
    TabControl1->setTabText(1, tr("Боковое фото"));
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    // The null checks below let through a resize that comes before the constructor has made the
    // controls.
    QWidget::resizeEvent(event);
    // TabControl1 is anchored on all four sides, the menu button to the top and right.
    if (TabControl1)
        TabControl1->setGeometry(TabsDesigned.x(), TabsDesigned.y(),
                                 std::max(0, width() - TabsDesigned.x() - TabRightMargin),
                                 std::max(0, height() - TabsDesigned.y() - TabBottomMargin));
    if (SpeedButton1)
        SpeedButton1->move(width() - SpeedButton1->width(), 0);
}

} // namespace kalvora
