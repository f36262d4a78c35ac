#include "Kalvorum.h"

#include "Language.h"

#include "Apie1.h"
#include "Artwork.h"
#include "ClickableImage.h"
#include "LandmarkRectangle.h"
#include "LargeView.h"
#include "Look.h"
#include "Loupe.h"
#include "MakerLinks.h"
#include "MarkerMoves.h"
#include "PhotoFrame.h"
#include "PhotoLoader.h"
#include "ResultGrid.h"
#include "SampleFace.h"
#include "SelectionPoint.h"
#include "SubjectDialog.h"
#include "TrackBar.h"
#include "genotype/Evaluation.h"
#include "landmarks/Similarity.h"
#include "measure/Numbers.h"
#include "report/WindowLayout.h"
#include "session/Result.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QKeySequence>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kalvora {

namespace {

constexpr QSize ClientSize{700, 798};
constexpr int StatusBarHeight = 22;
// TabControl1 keeps these distances to the client area's right and bottom edges.
constexpr int TabRightMargin = 700 - (8 + 671);
constexpr int TabBottomMargin = (798 - StatusBarHeight) - (128 + 664);
constexpr int BannerGap = 36;
constexpr int CaptionWidth = 200;
constexpr int TwoLineCaptionPixels = 11;
constexpr int TabIconHeight = 36; // drawn at twice the header's icon size, for sharp screens

constexpr const char* HelpText = QT_TRANSLATE_NOOP("kalvora::TTipuNustatymas", R"(
<h2>Как определить генотип</h2>
<ol>
<li>На вкладке «Передняя фото» нажмите «Открыть изображение» и выберите фото лица спереди;
на вкладке «Боковое фото» — фото в профиль. Фото можно и перетащить на серый прямоугольник.</li>
<li>«Расставить автоматически» находит лицо (или профиль) на фото и ставит по нему точки,
которые вы ещё не ставили; повторное нажатие отменяет. Профиль, смотрящий вправо, сначала
отразите кнопкой «Поворот» — программа предложит это сама.</li>
<li>Проверьте каждую точку: перетащите её на ту же точку своего лица слева (с образца справа
или оттуда, куда её поставила программа). «Расставить остальные» переносит остальные точки,
когда две и более уже стоят на фото.</li>
<li>Нажмите «Определение генотипа» (F5).</li>
</ol>
<h3>Точность</h3>
<ul>
<li><b>Колесо мыши</b> — масштаб в точке под курсором; <b>Ctrl++</b>, <b>Ctrl+-</b>,
<b>Ctrl+0</b> — больше, меньше, весь прямоугольник; <b>F</b> или «По лицу» — приблизить к точкам на фото.</li>
<li><b>Средняя кнопка</b>, <b>левая кнопка на пустом месте</b> или <b>пробел с левой кнопкой</b> — сдвиг.</li>
<li><b>F11</b>, «Крупно» или <b>двойной щелчок</b> по пустому месту — прямоугольник на всё окно;
<b>Esc</b> — назад.</li>
<li>При малом масштабе рядом с перетаскиваемой точкой видна лупа с перекрестьем.</li>
</ul>
<h3>Клавиши</h3>
<ul>
<li>Щелчок по точке выбирает её; <b>стрелки</b> двигают на один пиксель экрана, с <b>Shift</b> — на десять.</li>
<li><b>Tab</b> / <b>Shift+Tab</b> — следующая / предыдущая точка (сначала оценённые);
<b>Enter</b> подтверждает оценённую точку; <b>Esc</b> снимает выбор.</li>
<li><b>Ctrl+Z</b> / <b>Ctrl+Shift+Z</b> — отменить / повторить, для каждой вкладки отдельно.</li>
<li><b>N</b> — номера точек; <b>F1</b> — эта справка.</li>
</ul>
<h3>Состояния точек</h3>
<ul>
<li><span style="color:#1e6edc">синее кольцо</span> — образец: точка ещё не перемещалась;</li>
<li><span style="color:#f5aa00">пунктирное жёлтое кольцо</span> — оценена программой, проверьте её;</li>
<li><span style="color:#14aa46">зелёное кольцо</span> — поставлена или подтверждена вами.</li>
</ul>
<p>Точки на фото поворачиваются и отражаются вместе с ним («Коррекция лица», «Поворот»).
Когда после определения что-то меняется, результат сереет до следующего определения.</p>
)");

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), text.size());
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    return placed(new QPushButton(text, parent), name, geometry);
}

/** A small square button that shows a picture; its name, the first words of its tooltip, is
 *  what a screen reader says. */
QPushButton* makeIconButton(QWidget* parent, const char* name, const QPixmap& icon, QPoint at) {
    auto* button = placed(new QPushButton(parent), name, {at, QSize(22, 22)});
    button->setIcon(icon);
    button->setIconSize({16, 16});
    return button;
}

QLabel* makeLabel(QWidget* parent, const layout::LabelPlace& place) {
    auto* label = new QLabel(QString::fromUtf8(place.text), parent);
    label->setObjectName(place.name);
    // Captions have no design width: wide enough for the longest, and transparent, so the
    // value labels beside them show through. (Measuring each text would slow the start.)
    label->setGeometry(place.x, place.y, place.width > 0 ? place.width : CaptionWidth,
                       place.height);
    if (place.line != layout::CaptionLine::Only) {
        QFont font = windowFont();
        font.setPixelSize(TwoLineCaptionPixels);
        label->setFont(font);
        label->setAlignment(
            Qt::AlignLeft |
            (place.line == layout::CaptionLine::First ? Qt::AlignTop : Qt::AlignBottom));
    }
    return label;
}

/** Puts a tab's markers on its rectangle: SelectionPoint<offset + n> for landmark n. */
template <std::size_t N>
void addMarkers(LandmarkRectangle* rectangle, const std::array<LandmarkInfo, N>& table,
                int numberOffset, char letter) {
    for (std::size_t i = 0; i < N; ++i) {
        const LandmarkInfo& info = table[i];
        const int n = static_cast<int>(i) + 1;
        SelectionPoint* marker =
            rectangle->addMarker(QString("SelectionPoint%1").arg(numberOffset + n), info.sample);
        marker->setDesignSize({info.designWidth, info.designHeight});
        marker->setTracked(info.tracked);
        marker->setDescription(QString("%1%2").arg(QChar(letter)).arg(n), info.description);
    }
}

/** Copies a rectangle's marker positions into its landmark globals, marker n into landmark n. */
template <std::size_t N>
void capture(const LandmarkRectangle* rectangle, std::array<TPointF, N>& landmarks) {
    for (std::size_t n = 0; n < N; ++n)
        landmarks[n] = rectangle->markers()[n]->position();
}

/** A sample face drawn small for a tab header, at twice the icon size for sharp screens. */
QIcon tabIcon(QSize pictureSize, QImage (*draw)(const QSize&)) {
    return QPixmap::fromImage(draw(pictureSize.scaled(100, TabIconHeight, Qt::KeepAspectRatio)));
}

} // namespace

TTipuNustatymas::Dialogs TTipuNustatymas::standardDialogs() {
    return {
        [](QWidget* parent, const QString& question) {
            QMessageBox box(QMessageBox::Question, tr("Подтверждение"), question,
                            QMessageBox::Yes | QMessageBox::No, parent);
            box.setDefaultButton(QMessageBox::No);
            // The question names its answers "YES" and "NO": the buttons say the same.
            box.button(QMessageBox::Yes)->setText("&Yes");
            box.button(QMessageBox::No)->setText("&No");
            return box.exec() == QMessageBox::Yes;
        },
        [](QWidget* parent, const QString& nameFilter) {
            // Starts in the pictures folder, then where the last photo came from (for this
            // session only: the program keeps no settings).
            static QString folder =
                QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).exists()
                    ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                    : QDir::homePath();
            QFileDialog dialog(parent, QString(), folder);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilter(nameFilter);
            dialog.setOption(QFileDialog::HideNameFilterDetails);
            if (dialog.exec() != QDialog::Accepted)
                return QString();
            folder = dialog.directory().absolutePath();
            return dialog.selectedFiles().value(0);
        },
        [](QWidget* parent, const QString& message) {
            QMessageBox::warning(parent, tr("Программа \"Morvexa\""), message);
        },
        [](QWidget* parent, const QString& question, const QStringList& answers) {
            QMessageBox box(QMessageBox::Question, tr("Программа \"Morvexa\""), question,
                            QMessageBox::NoButton, parent);
            QList<QAbstractButton*> buttons;
            for (const QString& answer : answers) {
                // The last answer is the one that changes nothing.
                const bool last = &answer == &answers.back();
                buttons << box.addButton(answer,
                                         last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
            }
            box.setDefaultButton(qobject_cast<QPushButton*>(buttons.value(0)));
            box.setEscapeButton(buttons.value(buttons.size() - 1));
            box.exec();
            return int(buttons.indexOf(box.clickedButton()));
        },
        [](QWidget* parent, const QString& caption, const QString& filter, bool save,
           const QString& suggestion) {
            return save ? QFileDialog::getSaveFileName(parent, caption, suggestion, filter)
                        : QFileDialog::getOpenFileName(parent, caption, suggestion, filter);
        },
        [](QWidget* parent, Subject& subject) { return SubjectDialog::edit(parent, subject); },
        [](QWidget* parent, const std::function<void(QPainter&, const QRectF&)>& draw) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPageSize(QPageSize(QPageSize::A4));
            QPrintDialog dialog(&printer, parent);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            QPainter painter(&printer);
            // The page is drawn in points, whatever the printer's resolution.
            const qreal scale = printer.resolution() / 72.0;
            painter.scale(scale, scale);
            draw(painter, printer.pageRect(QPrinter::Point)
                              .translated(-printer.pageRect(QPrinter::Point).topLeft()));
            return true;
        },
    };
}

TTipuNustatymas::TTipuNustatymas(QWidget* parent)
    : QMainWindow(parent), dialogs(standardDialogs()) {
    qRegisterMetaType<PhotoFrame*>();
    qRegisterMetaType<LandmarkRectangle*>();
    // Reading the system's font list is the longest single step of the start: the second core
    // does it while this one builds what measures no text.
    static const QFuture<void> fontsLoaded = QtConcurrent::run([] { QFontDatabase::families(); });
    setObjectName("TipuNustatymas");
    setWindowTitle(tr("Программа \"Morvexa\""));
    setFont(windowFont());
    workPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    hashPool.setMaxThreadCount(1);

    createWidgets();
    createActions();
    createSessionActions();
    connectSignals();
    createLanguageMenu();
    FormCreate();
    retranslateUi();
    resize(initialSize());
}

TTipuNustatymas::~TTipuNustatymas() {
    // Children emit as they are torn down; this window's slots must no longer run by then.
    for (QObject* sender : std::initializer_list<QObject*>{
             Rectangle1->undoStack(), Rectangle2->undoStack(), TabControl1, Rectangle1, Rectangle2})
        sender->disconnect(this);
    if (pendingLoads > 0)
        QApplication::restoreOverrideCursor();
    for (const auto& run : std::as_const(placementRuns))
        run->store(true);
    for (const auto& run : std::as_const(hashRuns))
        run->store(true);
    workPool.clear();
    workPool.waitForDone();
    hashPool.clear();
    hashPool.waitForDone();
}

void TTipuNustatymas::setDialogs(Dialogs newDialogs) {
    dialogs = std::move(newDialogs);
}

void TTipuNustatymas::setAboutWindow(TApie* about) {
    Apie = about;
}

QString TTipuNustatymas::imageFilter() {
    return "Image files (*.jpg, *.jpeg, *.png, *.gif, *.bmp) | *.jpg; *.jpeg; *.png; *.gif; *.bmp";
}

QString TTipuNustatymas::openDialogFilters() {
    // The filter the program always had first; then every format that opens, and any file.
    return QStringList{qtNameFilter(imageFilter()),
                       tr("Все поддерживаемые изображения (%1)").arg(photoPatterns().join(' ')),
                       tr("Все файлы (*)")}
        .join(";;");
}

QString TTipuNustatymas::qtNameFilter(const QString& filter) {
    // "Description | *.a; *.b" becomes "Description (*.a *.b)"; the dialog hides the
    // parenthesised patterns, so the user reads the description as written.
    const QString description = filter.section('|', 0, 0).trimmed();
    QStringList patterns = filter.section('|', 1).split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        pattern = pattern.trimmed();
    return QString("%1 (%2)").arg(description, patterns.join(' '));
}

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
    createFrontTab();
    createSideTab();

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

    Button1 = makeButton(clientArea, "Button1", QString(), {16, 80, 161, 33});
    Button1->setIcon(artwork::openFileIcon());
    Button1->setIconSize({32, 32});
    Button2 = makeButton(clientArea, "Button2", QString(), {184, 80, 161, 33});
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
    resultNote = new QLabel(StatusBar1);
    resultNote->setObjectName("ResultNote");
    StatusBar1->addPermanentWidget(resultNote);
    placementBusy = new QProgressBar(StatusBar1);
    placementBusy->setObjectName("PlacementBusy");
    placementBusy->setRange(0, 0); // busy, with no measure of how far
    placementBusy->setMaximumSize(80, 14);
    placementBusy->hide();
    StatusBar1->addPermanentWidget(placementBusy);
    movedCount = new QLabel(StatusBar1);
    movedCount->setObjectName("MovedCount");
    StatusBar1->addPermanentWidget(movedCount);
    zoomText = new QLabel(StatusBar1);
    zoomText->setObjectName("ZoomText");
    StatusBar1->addPermanentWidget(zoomText);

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
}

void TTipuNustatymas::createFrontTab() {
    TabItem1 = new QWidget;
    TabItem1->setObjectName("TabItem1");

    addCaption(TabItem1,
               {"Label126", QT_TRANSLATE_NOOP("kalvora::layout", "Коррекция лица"), 24, 12, 105});
    Label127 = makeLabel(TabItem1, {"Label127", "0", 128, 13, 33});
    TrackBar2 = placed(new TrackBar(TabItem1), "TrackBar2", {24, 35, 185, 19});
    Button6 = makeButton(TabItem1, "Button6", QString(), {344, 8, 105, 22});
    addCaption(TabItem1,
               {"Label15", QT_TRANSLATE_NOOP("kalvora::layout", "Переместить точки из примера"),
                344, 37, 177});
    Button14 = makeButton(TabItem1, "Button14", QString(), {453, 8, 163, 22});
    Button8 = makeButton(TabItem1, "Button8", QString(), {526, 34, 140, 22});
    Button10 = makeIconButton(TabItem1, "Button10", artwork::largeViewIcon(), {620, 8});
    Button12 = makeIconButton(TabItem1, "Button12", artwork::faceZoomIcon(), {644, 8});

    Rectangle1 = new LandmarkRectangle("Rectangle1", TabItem1);
    Rectangle1->setGeometry(16, 62, 561, 377);
    Rectangle1->setWorkPool(&workPool);
    Image1 = Rectangle1->addPhotoFrame("Image1", {8, 8, 257, 321});
    Image2 = Rectangle1->addPhotoFrame("Image2", sampleface::FrontFrame);
    // Drawn at the size it shows at, so that painting it needs no scaling.
    Image2->setPicture(sampleface::frontPicture(Image2->displayPixels(sampleface::FrontPictureSize,
                                                                      devicePixelRatioF())),
                       sampleface::FrontPictureSize);
    addMarkers(Rectangle1, FrontLandmarkTable, 0, 'P');
    createLabels(TabItem1, layout::FrontCaptions, layout::FrontValues);
}

void TTipuNustatymas::createSideTab() {
    TabItem2 = new QWidget;
    TabItem2->setObjectName("TabItem2");

    addCaption(TabItem2,
               {"Label125", QT_TRANSLATE_NOOP("kalvora::layout", "Коррекция лица"), 25, 11, 104});
    Label124 = makeLabel(TabItem2, {"Label124", "0", 127, 12, 33});
    TrackBar1 = placed(new TrackBar(TabItem2), "TrackBar1", {24, 32, 169, 19});
    TrackBar1->setFrequency(1);
    Button5 = makeButton(TabItem2, "Button5", QString(), {208, 16, 80, 32});
    Button7 = makeButton(TabItem2, "Button7", QString(), {344, 8, 105, 22});
    addCaption(TabItem2,
               {"Label123", QT_TRANSLATE_NOOP("kalvora::layout", "Переместить точки из примера"),
                344, 37, 177});
    Button15 = makeButton(TabItem2, "Button15", QString(), {453, 8, 163, 22});
    Button9 = makeButton(TabItem2, "Button9", QString(), {526, 34, 140, 22});
    Button11 = makeIconButton(TabItem2, "Button11", artwork::largeViewIcon(), {620, 8});
    Button13 = makeIconButton(TabItem2, "Button13", artwork::faceZoomIcon(), {644, 8});

    Rectangle2 = new LandmarkRectangle("Rectangle2", TabItem2);
    Rectangle2->setGeometry(24, 62, 561, 377);
    Rectangle2->setWorkPool(&workPool);
    Image4 = Rectangle2->addPhotoFrame("Image4", {8, 8, 257, 321});
    Image3 = Rectangle2->addPhotoFrame("Image3", sampleface::SideFrame);
    Image3->setPictureSource(
        [this] {
            return sampleface::sidePicture(
                Image3->displayPixels(sampleface::SidePictureSize, devicePixelRatioF()));
        },
        sampleface::SidePictureSize);
    addMarkers(Rectangle2, SideLandmarkTable, 100, 'S');
    createLabels(TabItem2, layout::SideCaptions, layout::SideValues);
}

void TTipuNustatymas::addCaption(QWidget* tab, const layout::LabelPlace& place) {
    captionTexts.emplace_back(makeLabel(tab, place), place.text);
}

void TTipuNustatymas::createLabels(QWidget* tab, const auto& captions, const auto& values) {
    for (const layout::LabelPlace& place : captions)
        addCaption(tab, place);
    for (const layout::LabelPlace& place : values)
        valueLabels.insert(place.name, makeLabel(tab, place));
}

void TTipuNustatymas::createActions() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    MenuItem1 = PopupMenu1->addAction(QString());
    MenuItem1->setObjectName("MenuItem1");

    undoAction = new QAction(this);
    undoAction->setObjectName("UndoAction");
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = new QAction(this);
    redoAction->setObjectName("RedoAction");
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    addAction(undoAction);
    addAction(redoAction);

    const auto windowAction = [this](const char* name, const QList<QKeySequence>& keys) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        addAction(action);
        return action;
    };
    connect(windowAction("ZoomInAction", {QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                          QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, this, [this] { currentRectangle()->zoomBy(2); });
    connect(windowAction("ZoomOutAction", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
            &QAction::triggered, this, [this] { currentRectangle()->zoomBy(0.5); });
    connect(windowAction("FitAction", {QKeySequence(Qt::CTRL | Qt::Key_0)}), &QAction::triggered,
            this, [this] { currentRectangle()->fitView(); });
    connect(windowAction("FaceAction", {QKeySequence(Qt::Key_F)}), &QAction::triggered, this,
            [this] { currentRectangle()->zoomToFace(); });
    connect(windowAction("LargeViewAction", {QKeySequence(Qt::Key_F11)}), &QAction::triggered, this,
            &TTipuNustatymas::toggleLargeView);

    namesAction = PopupMenu1->addAction(QString());
    namesAction->setObjectName("NamesAction");
    namesAction->setCheckable(true);
    namesAction->setShortcut(QKeySequence(Qt::Key_N));
    addAction(namesAction);
    helpAction = PopupMenu1->addAction(QString());
    helpAction->setObjectName("HelpAction");
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(helpAction);
    // The menu shows every item's key.
    for (QAction* action : PopupMenu1->actions())
        action->setShortcutVisibleInContextMenu(true);

    Button2->setShortcut(QKeySequence(Qt::Key_F5));
}

void TTipuNustatymas::connectSignals() {
    connect(Button1, &QPushButton::clicked, this, &TTipuNustatymas::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TTipuNustatymas::Button2Click);
    connect(TrackBar1, &TrackBar::changed, this, &TTipuNustatymas::TrackBar1Change);
    connect(TrackBar2, &TrackBar::changed, this, &TTipuNustatymas::TrackBar2Change);
    connect(Button5, &QPushButton::clicked, this, &TTipuNustatymas::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TTipuNustatymas::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TTipuNustatymas::Button7Click);
    connect(Timer1, &QTimer::timeout, this, &TTipuNustatymas::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TTipuNustatymas::Timer2Timer);
    connect(Image5, &ClickableImage::clicked, this, &TTipuNustatymas::Image5Click);
    connect(MenuItem1, &QAction::triggered, this, &TTipuNustatymas::MenuItem1Click);
    connect(Rectangle1, &LandmarkRectangle::painted, this, &TTipuNustatymas::Rectangle1Paint);
    connect(Rectangle2, &LandmarkRectangle::painted, this, &TTipuNustatymas::Rectangle2Paint);
    connect(Rectangle1, &LandmarkRectangle::tracking, this, &TTipuNustatymas::SelectionPoint2Track);
    connect(Rectangle2, &LandmarkRectangle::tracking, this, &TTipuNustatymas::SelectionPoint2Track);

    connect(Button8, &QPushButton::clicked, this, [this] { placeRemainingMarkers(Rectangle1); });
    connect(Button9, &QPushButton::clicked, this, [this] { placeRemainingMarkers(Rectangle2); });
    connect(undoAction, &QAction::triggered, this,
            [this] { currentRectangle()->undoStack()->undo(); });
    connect(redoAction, &QAction::triggered, this,
            [this] { currentRectangle()->undoStack()->redo(); });
    for (LandmarkRectangle* rectangle : {Rectangle1, Rectangle2}) {
        connect(rectangle, &LandmarkRectangle::markerHinted, this,
                &TTipuNustatymas::showMarkerHint);
        connect(rectangle->undoStack(), &QUndoStack::indexChanged, this,
                &TTipuNustatymas::updateMovedCount);
    }
    connect(Rectangle1, &LandmarkRectangle::fileDropped, this,
            [this](const QString& file) { openDropped(Image1, file); });
    connect(Rectangle2, &LandmarkRectangle::fileDropped, this,
            [this](const QString& file) { openDropped(Image4, file); });
    connect(TabControl1, &QTabWidget::currentChanged, this, &TTipuNustatymas::updateMovedCount);
    connect(TabControl1, &QTabWidget::currentChanged, this, &TTipuNustatymas::updateZoomText);
    for (LandmarkRectangle* rectangle : {Rectangle1, Rectangle2}) {
        connect(rectangle->undoStack(), &QUndoStack::indexChanged, this,
                &TTipuNustatymas::noteChange);
        connect(rectangle, &LandmarkRectangle::viewChanged, this, &TTipuNustatymas::updateZoomText);
        connect(rectangle, &LandmarkRectangle::largeViewToggled, this,
                &TTipuNustatymas::toggleLargeView);
    }
    connect(Button14, &QPushButton::clicked, this, [this] { placeAutomatically(Rectangle1); });
    connect(Button15, &QPushButton::clicked, this, [this] { placeAutomatically(Rectangle2); });
    connect(Button10, &QPushButton::clicked, this, &TTipuNustatymas::toggleLargeView);
    connect(Button11, &QPushButton::clicked, this, &TTipuNustatymas::toggleLargeView);
    connect(Button12, &QPushButton::clicked, this, [this] { Rectangle1->zoomToFace(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Rectangle2->zoomToFace(); });
    connect(namesAction, &QAction::toggled, this, [this](bool on) {
        Rectangle1->setNamesShown(on);
        Rectangle2->setNamesShown(on);
    });
    connect(helpAction, &QAction::triggered, this, &TTipuNustatymas::showHelp);
    connect(largeView, &LargeView::closed, this, &TTipuNustatymas::updateZoomText);
    updateMovedCount();
    updateZoomText();
    Timer1->start();
}

LandmarkRectangle* TTipuNustatymas::currentRectangle() const {
    return TabControl1->currentWidget() == TabItem2 ? Rectangle2 : Rectangle1;
}

QString TTipuNustatymas::movedCountText() const {
    const auto& markers = currentRectangle()->markers();
    const auto count = [&markers](MarkerState state) {
        return std::count_if(markers.begin(), markers.end(),
                             [state](const SelectionPoint* m) { return m->state() == state; });
    };
    return tr("Поставлено %1 из %2, оценено %3")
        .arg(count(MarkerState::Placed))
        .arg(markers.size())
        .arg(count(MarkerState::Estimated));
}

void TTipuNustatymas::updateMovedCount() {
    movedCount->setText(movedCountText());
}

void TTipuNustatymas::showMarkerHint(SelectionPoint* marker) {
    if (marker)
        StatusBar1->showMessage(marker->description());
    else
        StatusBar1->clearMessage();
}

void TTipuNustatymas::placeRemainingMarkers(LandmarkRectangle* rectangle) {
    // From the markers the user placed; the others, estimated before or never moved, follow.
    std::vector<TPointF> from, to;
    for (const SelectionPoint* m : rectangle->markers())
        if (m->state() == MarkerState::Placed) {
            from.push_back(m->samplePosition());
            to.push_back(m->position());
        }
    const std::optional<Similarity> fit = fitSimilarity(from, to);
    if (!fit) {
        StatusBar1->showMessage(tr("Сначала переместите на фото хотя бы две точки"), 5000);
        return;
    }
    std::vector<MarkerMove> moves;
    for (SelectionPoint* m : rectangle->markers())
        if (m->state() != MarkerState::Placed)
            moves.push_back(MarkerMove::to(m, clampToRectangle(fit->apply(m->samplePosition())),
                                           MarkerState::Estimated));
    if (moves.empty())
        return;
    SelectionPoint* first = moves.front().marker;
    rectangle->moveMarkers(tr("Расставить остальные"), std::move(moves));
    rectangle->selectMarker(first);
    rectangle->setFocus();
}

bool TTipuNustatymas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clientArea && event->type() == QEvent::Resize)
        layoutAnchoredControls();
    return QMainWindow::eventFilter(watched, event);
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

// --- Event handlers ---------------------------------------------------------------------------

void TTipuNustatymas::FormCreate() {
    for (TrackBar* bar : {TrackBar1, TrackBar2}) {
        bar->setRange(-20, 20);
        bar->setValue(0);
    }
}

void TTipuNustatymas::Button1Click() {
    // One test per tab, each with a fresh dialog.
    const auto chooseInto = [this](PhotoFrame* frame) {
        const QString file = dialogs.chooseImage(this, openDialogFilters());
        if (!file.isEmpty())
            openPhoto(frame, file);
    };
    if (TabControl1->currentWidget() == TabItem1)
        chooseInto(Image1);
    if (TabControl1->currentWidget() == TabItem2)
        chooseInto(Image4);
}

void TTipuNustatymas::openPhoto(PhotoFrame* frame, const QString& fileName,
                                PhotoRequest photoRequest) {
    const quint64 request = ++loadCounter;
    latestLoad[frame] = request;
    if (pendingLoads++ == 0)
        QApplication::setOverrideCursor(Qt::BusyCursor);

    auto* watcher = new QFutureWatcher<LoadedPhoto>(this);
    connect(watcher, &QFutureWatcher<LoadedPhoto>::finished, this,
            [this, watcher, frame, fileName, request, photoRequest] {
                const LoadedPhoto photo = watcher->result();
                watcher->deleteLater();
                if (--pendingLoads == 0)
                    QApplication::restoreOverrideCursor();
                if (latestLoad.value(frame) != request)
                    return; // the user has chosen another photo for this frame since
                if (photo.image.isNull()) {
                    dialogs.warn(this, photoWarning(fileName, photo.error));
                    emit photoLoadFinished(frame, false);
                    return;
                }
                // Points being found for the photo this one replaces are not for it.
                if (const auto run = placementRuns.value(frame == Image1 ? Rectangle1 : Rectangle2))
                    run->store(true);
                frame->setPicture(photo.image, photo.pictureSize);
                frame->setSourceFile(fileName, &workPool);
                checkPhotoHash(frame, fileName, photoRequest.savedSha256);
                if (photoRequest.mirrored)
                    frame->flipHorizontal();
                if (!photoRequest.fromSession) {
                    noteChange();
                    offerAutomaticPlacement(frame);
                }
                emit photoLoadFinished(frame, true);
            });
    const QSize needed = frame->neededPixels(Loupe::Zoom, devicePixelRatioF());
    watcher->setFuture(
        QtConcurrent::run(&workPool, [fileName, needed] { return loadPhoto(fileName, needed); }));
}

void TTipuNustatymas::openPhotos(const QStringList& fileNames) {
    if (!fileNames.isEmpty() && fileNames.front().endsWith(".kalvora", Qt::CaseInsensitive)) {
        openSessionFile(fileNames.front());
        return;
    }
    const std::array<PhotoFrame*, 2> frames{Image1, Image4};
    for (qsizetype i = 0; i < fileNames.size() && i < 2; ++i)
        openPhoto(frames[i], fileNames[i]);
}

void TTipuNustatymas::Button2Click() {
    const bool frontOpened = Image1->bitmapWidth() > 0;
    const bool sideOpened = Image4->bitmapWidth() > 0;
    QString TekstasA1;
    if (!frontOpened && sideOpened)
        TekstasA1 = tr("\"Передняя фото\"");
    if (!sideOpened && frontOpened)
        TekstasA1 = tr("\"Боковое фото\"");
    if (!frontOpened && !sideOpened)
        TekstasA1 = tr("\"Передняя фото и Боковое фото\"");
    if (!frontOpened || !sideOpened) {
        const QString question =
            tr("Неоткрытое фото %1 (фото %1 нужнa для определение типа). \"YES\" "
               "Восстановляетса точки, включается \"демонстрационный\" режим, \"NO\" ничего "
               "не менять")
                .arg(TekstasA1);
        if (dialogs.confirm(this, question)) {
            AtstatymasPriekis();
            AtstatymasSonas();
            // The demonstration measures the sample face: take the reset front positions now
            // rather than at the front rectangle's next paint.
            Rectangle1Paint();
            pradzia();
        }
    }
    if (Image1->bitmapWidth() > 0 && Image4->bitmapWidth() > 0)
        pradzia();
}

void TTipuNustatymas::TrackBar2Change() {
    rotatePhoto(TrackBar2, Label127, Image1, Rectangle1);
}

void TTipuNustatymas::TrackBar1Change() {
    rotatePhoto(TrackBar1, Label124, Image4, Rectangle2);
}

std::vector<MarkerMove> TTipuNustatymas::markersFollowingPhoto(LandmarkRectangle* rectangle,
                                                               const PhotoFrame* photo,
                                                               const QTransform& change) const {
    // What the user put on the photo moves with it; markers on the sample face stay.
    std::vector<MarkerMove> moves;
    for (SelectionPoint* m : rectangle->markers()) {
        const QPointF p(m->position().X, m->position().Y);
        if (m->state() == MarkerState::Sample || !photo->frame().contains(p))
            continue;
        const QPointF q = change.map(p);
        moves.push_back(MarkerMove::to(
            m, clampToRectangle({static_cast<float>(q.x()), static_cast<float>(q.y())}),
            m->state()));
    }
    return moves;
}

void TTipuNustatymas::rotatePhoto(TrackBar* bar, QLabel* valueLabel, PhotoFrame* photo,
                                  LandmarkRectangle* rectangle) {
    valueLabel->setText(QString::number(static_cast<int>(std::trunc(bar->value()))));
    // The label's text is the source of the angle.
    const int angle = valueLabel->text().toInt();
    const int before = photo->rotationAngle();
    if (replayingHistory || angle == before) {
        photo->setRotationAngle(angle);
        return;
    }
    // One undo step, with the markers on the photo turning about the same centre; the turns
    // of one slider drag merge into it.
    const QPointF centre = photo->frame().center();
    const QTransform turn = QTransform()
                                .translate(centre.x(), centre.y())
                                .rotate(angle - before)
                                .translate(-centre.x(), -centre.y());
    const auto setAngle = [this, bar, valueLabel, photo](int degrees) {
        if (static_cast<int>(std::trunc(bar->value())) != degrees) {
            const QScopedValueRollback replaying(replayingHistory, true);
            bar->setValue(degrees);
        }
        valueLabel->setText(QString::number(degrees));
        photo->setRotationAngle(degrees);
    };
    rectangle->undoStack()->push(new PhotoStepCommand(
        tr("Коррекция лица"), [setAngle, angle] { setAngle(angle); },
        [setAngle, before] { setAngle(before); }, markersFollowingPhoto(rectangle, photo, turn),
        photo));
}

void TTipuNustatymas::Button5Click() {
    // Mirrored left to right within the frame, as the photo is, turn and all.
    const QPointF centre = Image4->frame().center();
    const QTransform turn = QTransform()
                                .translate(centre.x(), centre.y())
                                .rotate(Image4->rotationAngle())
                                .translate(-centre.x(), -centre.y());
    const QTransform mirror(-1, 0, 0, 1, 2 * centre.x(), 0);
    const QTransform change = turn.inverted() * mirror * turn;
    Rectangle2->undoStack()->push(new PhotoStepCommand(
        tr("Поворот"), [this] { Image4->flipHorizontal(); }, [this] { Image4->flipHorizontal(); },
        markersFollowingPhoto(Rectangle2, Image4, change)));
}

void TTipuNustatymas::Button6Click() {
    AtstatymasPriekis();
}

void TTipuNustatymas::Button7Click() {
    AtstatymasSonas();
}

void TTipuNustatymas::Timer1Timer() {
    const QString s = Label5->text();
    if (s.isEmpty())
        return;
    Label5->setText(s.mid(1) + s.front());
}

void TTipuNustatymas::Timer2Timer() {
    TabControl1->setCurrentWidget(TabItem2);
    KoordinatesSonas();
    NustatymasTipu();
    Timer2->stop();
    finishRun();
}

void TTipuNustatymas::Image5Click() {
    PopupMenu1->popup(QCursor::pos());
}

void TTipuNustatymas::MenuItem1Click() {
    if (!Apie)
        return;
    // Centred over the main window.
    Apie->adjustSize();
    Apie->move(frameGeometry().center() - QPoint(Apie->width() / 2, Apie->height() / 2));
    Apie->show();
    Apie->raise();
    Apie->activateWindow();
}

void TTipuNustatymas::Rectangle1Paint() {
    capture(Rectangle1, P);
}

void TTipuNustatymas::Rectangle2Paint() {
    capture(Rectangle2, S);
}

void TTipuNustatymas::SelectionPoint2Track(SelectionPoint* sender, TPointF&) {
    // Only the markers the landmark tables mark as tracked; the side ones repaint the front
    // rectangle too, as they always have.
    if (sender->isTracked())
        Rectangle1->update();
}

// --- The determination run --------------------------------------------------------------------

void TTipuNustatymas::pradzia() {
    if (isLargeViewShown())
        toggleLargeView();
    resultState = ResultState::Running;
    changedDuringRun = false;
    TabControl1->setCurrentWidget(TabItem1);
    KoordinatesPriekis();
    TabControl1->setCurrentWidget(TabItem2);
    // A second press during the wait measures the front again but does not put off the side.
    if (!Timer2->isActive())
        Timer2->start();
}

QString TTipuNustatymas::decimalSeparator() const {
    return QLocale().decimalPoint();
}

void TTipuNustatymas::writeLabels(const LabelTexts& labels) {
    // Numbers stay as they are; category words are in the current language.
    for (const LabelText& label : labels)
        valueLabels.value(fromUtf8(label.name))->setText(translated("kalvora::core", label.text));
}

void TTipuNustatymas::KoordinatesPriekis() {
    frontResult = measureFront(P);
    writeLabels(frontLabelTexts(*frontResult, decimalSeparator().toStdString()));
    frontGrades = frontResult->grades;
}

void TTipuNustatymas::KoordinatesSonas() {
    sideResult = measureSide(S);
    writeLabels(sideLabelTexts(*sideResult, decimalSeparator().toStdString()));
    sideGrades = sideResult->grades;
}

void TTipuNustatymas::showResults() {
    if (frontResult)
        writeLabels(frontLabelTexts(*frontResult, decimalSeparator().toStdString()));
    if (sideResult)
        writeLabels(sideLabelTexts(*sideResult, decimalSeparator().toStdString()));
    if (frontGrades && sideGrades)
        NustatymasTipu();
}

void TTipuNustatymas::NustatymasTipu() {
    for (int column = 0; column < 3; ++column)
        StringGrid1->horizontalHeaderItem(column)->setText(
            translated("kalvora::core", RankingHeaders[std::size_t(column)]));

    const std::optional<FeatureGrades> grades =
        frontGrades && sideGrades ? combineGrades(*frontGrades, *sideGrades) : std::nullopt;
    if (!grades) {
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 3; ++column)
                StringGrid1->setCellText(column, row, QString());
        Label5->setText(translated("kalvora::core", ZeroHeadLengthText) +
                        QString(BannerGapLength, ' '));
        return;
    }
    const Ranking ranking = rankGenotypes(*grades);
    const std::string separator = decimalSeparator().toStdString();
    for (int row = 0; row < 7; ++row) {
        const RankedGenotype& r = ranking[row];
        StringGrid1->setCellText(0, row, QString::number(r.place));
        StringGrid1->setCellText(1, row, translated("kalvora::core", r.genotype));
        StringGrid1->setCellText(2, row, QString::fromStdString(plainText(r.score, separator)));
    }
    Label5->setText(translated("kalvora::core", WinnerBannerText) +
                    translated("kalvora::core", ranking[0].genotype) +
                    QString(BannerGapLength, ' '));
}

void TTipuNustatymas::AtstatymasPriekis() {
    resetMarkers(Rectangle1, FrontResetOrder);
}

void TTipuNustatymas::AtstatymasSonas() {
    resetMarkers(Rectangle2, SideResetOrder);
}

void TTipuNustatymas::resetMarkers(LandmarkRectangle* rectangle, const auto& order) {
    // One undoable step; the markers move in the given order, x before y.
    std::vector<MarkerMove> moves;
    for (int n : order) {
        SelectionPoint* marker = rectangle->markers()[n - 1];
        moves.push_back(MarkerMove::to(marker, marker->samplePosition(), MarkerState::Sample));
    }
    rectangle->moveMarkers(tr("Восстановление"), std::move(moves));
}

// --- The result's state, the large view, help -------------------------------------------------

void TTipuNustatymas::noteChange() {
    if (loadingSession)
        return;
    setModified(true);
    switch (resultState) {
    case ResultState::Running:
        changedDuringRun = true;
        break;
    case ResultState::Current:
        resultState = ResultState::Stale;
        showResultLook();
        break;
    case ResultState::None:
    case ResultState::Stale:
        break;
    }
}

void TTipuNustatymas::finishRun() {
    resultState = changedDuringRun ? ResultState::Stale : ResultState::Current;
    lastResult = resultToJson(evaluate(P, S, "."), ".");
    showResultLook();
}

void TTipuNustatymas::showResultLook() {
    const bool stale = resultState == ResultState::Stale;
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    for (QLabel* label : std::as_const(valueLabels))
        label->setPalette(stale ? grey : palette());
    StringGrid1->setStale(stale);
    if (stale) {
        resultNote->setText(tr("Результат устарел — нажмите «Определение генотипа»"));
        return;
    }
    // A photo whose markers all still stand on the sample face was not measured at all.
    const auto onSample = [](const LandmarkRectangle* rectangle, const PhotoFrame* photo) {
        const auto& markers = rectangle->markers();
        return photo->bitmapWidth() > 0 &&
               std::all_of(markers.begin(), markers.end(), [](const SelectionPoint* m) {
                   return m->state() == MarkerState::Sample;
               });
    };
    const bool front = onSample(Rectangle1, Image1);
    const bool side = onSample(Rectangle2, Image4);
    if (front || side)
        resultNote->setText(
            front && side
                ? tr("Точки обеих фото стоят на образце: результат описывает образец, а не фото")
            : front ? tr("Точки передней фото стоят на образце: результат описывает образец, а "
                         "не фото")
                    : tr("Точки боковой фото стоят на образце: результат описывает образец, а "
                         "не фото"));
    else
        resultNote->clear();
}

void TTipuNustatymas::updateZoomText() {
    const LandmarkRectangle* rectangle = currentRectangle();
    zoomText->setText(tr("Масштаб %1 %").arg(qRound(rectangle->view().scale() * 100)));
}

bool TTipuNustatymas::isLargeViewShown() const {
    return largeView->rectangle() != nullptr;
}

void TTipuNustatymas::toggleLargeView() {
    if (isLargeViewShown()) {
        largeView->restore();
        return;
    }
    largeView->setGeometry(0, 0, width(), height() - StatusBar1->height());
    largeView->showRectangle(currentRectangle(), largeViewTitle());
    updateZoomText();
}

QString TTipuNustatymas::largeViewTitle() const {
    return tr("%1 — крупно. Колесо — масштаб, средняя кнопка или пробел с левой — сдвиг, F — по "
              "лицу, Esc — назад")
        .arg(TabControl1->tabText(TabControl1->currentIndex()));
}

QString TTipuNustatymas::helpText() const {
    return tr(HelpText);
}

void TTipuNustatymas::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    largeView->setGeometry(0, 0, width(), height() - StatusBar1->height());
}

void TTipuNustatymas::showHelp() {
    if (!helpWindow) {
        helpWindow = new QDialog(this);
        helpWindow->setObjectName("HelpWindow");
        helpWindow->setWindowTitle(tr("Справка"));
        auto* text = new QTextBrowser(helpWindow);
        text->setOpenExternalLinks(false);
        text->setHtml(helpText());
        auto* layout = new QVBoxLayout(helpWindow);
        layout->addWidget(text);
        helpWindow->resize(560, 620);
    }
    helpWindow->move(frameGeometry().center() -
                     QPoint(helpWindow->width() / 2, helpWindow->height() / 2));
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

} // namespace kalvora
