#include "Apie1.h"

#include "Artwork.h"
#include "ClickableImage.h"
#include "Look.h"
#include "MakerLinks.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

namespace kalvora {

namespace {

QWidget* filledPanel(QWidget* parent, const char* name, const char* fillName, QRect geometry,
                     const QColor& fill) {
    auto* panel = placed(new QWidget(parent), name, geometry);
    auto* rectangle = placed(new QWidget(panel), fillName, {QPoint(), geometry.size()});
    fillWith(rectangle, fill);
    return rectangle;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    return placed(new QLabel(text, parent), name, geometry);
}

QToolButton* linkButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = placed(new QToolButton(parent), name, geometry);
    button->setText(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xF5, 0xF5, 0xF5)); // whitesmoke
    button->setPalette(palette);
    return button;
}

} // namespace

TApie::TApie(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Apie");
    setWindowTitle(tr("О программе"));
    setFixedSize(400, 267);
    setFont(windowFont());
}

void TApie::showEvent(QShowEvent* event) {
    if (!SpeedButton1)
        createContents();
    QWidget::showEvent(event);
}

void TApie::createContents() {
    // The bottom panel first: the top one lies over its upper edge.
    QWidget* bottom = filledPanel(this, "Panel1", "Rectangle1", {0, 202, 400, 65}, Qt::black);
    QWidget* top = filledPanel(this, "Panel2", "Rectangle2", {0, 0, 400, 204}, Qt::white);
    top->parentWidget()->raise();

    label(top, "Label1", QString(), {128, 32, 201, 17});
    label(top, "Label2", "RU version: 1.5", {128, 56, 120, 17});
    auto* memo = new QPlainTextEdit(top);
    memo->setObjectName("Memo1");
    memo->setGeometry(128, 99, 201, 73);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    QLabel* contact = label(top, "Label4", QString(), {128, 176, 225, 17});
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A little narrower, so that the whole address fits the line.
    QFont narrow = contact->font();
    narrow.setStretch(QFont::SemiCondensed);
    contact->setFont(narrow);

    auto* logo = label(bottom, "Image1", QString(), {16, 8, 49, 49});
    logo->setPixmap(QPixmap::fromImage(
        artwork::logo().scaled(49, 49, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    SpeedButton1 =
        linkButton(bottom, "SpeedButton1", MakerLinks::webSiteAddress(), {88, 13, 137, 17});
    SpeedButton2 =
        linkButton(bottom, "SpeedButton2", MakerLinks::forumAddress(), {92, 35, 145, 20});
    Image2 = placed(new ClickableImage(bottom), "Image2", {312, 8, 49, 49});
    Image2->setPixmap(QPixmap::fromImage(artwork::socialNetworkIcon().scaled(
        49, 49, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image2->setCursor(Qt::PointingHandCursor);

    // Esc closes it, whatever the language and wherever the keyboard is in it.
    auto* leave = new QAction(this);
    leave->setObjectName("CloseAboutAction");
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    leave->setShortcutContext(Qt::WindowShortcut);
    connect(leave, &QAction::triggered, this, &QWidget::close);
    addAction(leave);
    connect(SpeedButton1, &QToolButton::clicked, this, &TApie::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TApie::SpeedButton2Click);
    connect(Image2, &ClickableImage::clicked, this, &TApie::Image2Click);
    for (QWidget* child : findChildren<QWidget*>())
        child->show();
    retranslateUi();
}

void TApie::retranslateUi() {
    setWindowTitle(tr("О программе"));
    if (!SpeedButton1)
        return; // the contents come when the window is first shown
    findChild<QLabel*>("Label1")->setText(tr("Программа \"Morvexa\""));
    findChild<QLabel*>("Label4")->setText(tr("Написать и спросить: ") + MakerLinks::contactEmail());
    // The program's purpose as it always read; below it, whose work the automatic placement
    // uses (the memo scrolls).
    auto* memo = findChild<QPlainTextEdit*>("Memo1");
    memo->setPlainText(tr("Программа предназначена для выявления генетически унаследованных "
                          "типов, независимо от пола или расы. "));
    memo->appendPlainText(
        tr("\nАвтоматическая расстановка точек: модель лица MediaPipe Face Mesh "
           "(© Google LLC, лицензия Apache 2.0, @mediapipe/face_mesh 0.4.1657299874) и каскад "
           "Хаара haarcascade_frontalface_alt2 из OpenCV (лицензия BSD-3-Clause)."));
    memo->moveCursor(QTextCursor::Start);
}

void TApie::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// A failure to open an address is the system's business: nothing to report here.
void TApie::SpeedButton1Click() {
    QDesktopServices::openUrl(QUrl(MakerLinks::webSiteUrl()));
}

void TApie::SpeedButton2Click() {
    QDesktopServices::openUrl(QUrl(MakerLinks::forumUrl()));
}

void TApie::Image2Click() {
    QDesktopServices::openUrl(QUrl(MakerLinks::socialNetworkUrl()));
}

} // namespace kalvora
