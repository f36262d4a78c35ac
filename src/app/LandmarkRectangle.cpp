#include "LandmarkRectangle.h"

#include "Loupe.h"
#include "MarkerMoves.h"
#include "PhotoFrame.h"
#include "SelectionPoint.h"
#include "landmarks/Landmarks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <QUndoStack>

namespace kalvora {

namespace {
const QColor Background(0xE0, 0xE0, 0xE0);
const QColor HintRing(255, 140, 0);
constexpr int HintRadius = 7;
constexpr float KeyStep = 1;
constexpr float ShiftKeyStep = 10;
} // namespace

LandmarkRectangle::LandmarkRectangle(const QString& name, QWidget* parent)
    : QWidget(parent), undo(new QUndoStack(this)) {
    setObjectName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    magnifier = new Loupe(this);
}

PhotoFrame* LandmarkRectangle::addPhotoFrame(const QString& name, const QRectF& frame) {
    auto* photo = new PhotoFrame(name, frame, this);
    connect(photo, &PhotoFrame::changed, this, [this] { update(); });
    frames.push_back(photo);
    return photo;
}

SelectionPoint* LandmarkRectangle::addMarker(const QString& name, TPointF position) {
    auto* marker = new SelectionPoint(name, this);
    marker->setPosition(position);
    marker->setSamplePosition(position);
    markerList.push_back(marker);
    magnifier->raise();
    return marker;
}

SelectionPoint* LandmarkRectangle::markerAt(const QPointF& point) const {
    for (auto it = markerList.rbegin(); it != markerList.rend(); ++it)
        if ((*it)->isVisible() && (*it)->inReach(point))
            return *it;
    return nullptr;
}

void LandmarkRectangle::selectMarker(SelectionPoint* marker) {
    if (selected)
        selected->setSelected(false);
    selected = marker;
    if (selected)
        selected->setSelected(true);
    setHinted(marker);
}

void LandmarkRectangle::moveMarkers(const QString& text, std::vector<MarkerMove> moves) {
    if (!moves.empty())
        undo->push(new MoveMarkersCommand(text, std::move(moves)));
}

QRect LandmarkRectangle::ringRect(const SelectionPoint* marker) const {
    const TPointF s = marker->samplePosition();
    const int r = HintRadius + 2;
    return QRect(int(s.X) - r, int(s.Y) - r, 2 * r + 2, 2 * r + 2);
}

void LandmarkRectangle::setHinted(SelectionPoint* marker) {
    if (marker == hinted)
        return;
    if (hinted)
        update(ringRect(hinted));
    hinted = marker;
    if (hinted)
        update(ringRect(hinted));
    emit markerHinted(marker);
}

void LandmarkRectangle::paintContent(QPainter& painter, Detail detail) const {
    painter.fillRect(rect(), Background);
    for (const PhotoFrame* photo : frames)
        photo->paint(painter, detail == Detail::Magnified);
    if (hinted) {
        const TPointF s = hinted->samplePosition();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(HintRing, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(s.X, s.Y), HintRadius, HintRadius);
        painter.restore();
    }
}

void LandmarkRectangle::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    paintContent(painter, Detail::Screen);
    painter.setPen(hasFocus() ? QColor(30, 110, 220) : QColor(Qt::black));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    emit painted();
}

void LandmarkRectangle::moveStep(SelectionPoint* marker, TPointF target) {
    TPointF position = clampToRectangle(target);
    emit tracking(marker, position);
    marker->setPosition(position);
    if (magnifier->isVisible())
        magnifier->showAt(position);
}

void LandmarkRectangle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragged = markerAt(event->position());
    selectMarker(dragged);
    if (!dragged) {
        event->ignore();
        return;
    }
    dragStart = dragged->position();
    grabOffset = QPointF(dragStart.X, dragStart.Y) - event->position();
    setCursor(Qt::ClosedHandCursor);
    magnifier->showAt(dragStart);
    event->accept();
}

void LandmarkRectangle::mouseMoveEvent(QMouseEvent* event) {
    if (!dragged) {
        SelectionPoint* under = markerAt(event->position());
        setCursor(under ? Qt::OpenHandCursor : Qt::ArrowCursor);
        setHinted(under ? under : selected);
        if (under)
            QToolTip::showText(event->globalPosition().toPoint(), under->description(), this);
        else
            QToolTip::hideText();
        event->ignore();
        return;
    }
    const QPointF target = event->position() + grabOffset;
    moveStep(dragged, {static_cast<float>(target.x()), static_cast<float>(target.y())});
    event->accept();
}

void LandmarkRectangle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragged) {
        event->ignore();
        return;
    }
    SelectionPoint* marker = dragged;
    dragged = nullptr;
    magnifier->hide();
    if (marker->position() != dragStart)
        moveMarkers("Перемещение точки", {{marker, dragStart, marker->position()}});
    setCursor(markerAt(event->position()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
    event->accept();
}

void LandmarkRectangle::leaveEvent(QEvent* event) {
    if (!dragged)
        setHinted(selected);
    QWidget::leaveEvent(event);
}

void LandmarkRectangle::keyPressEvent(QKeyEvent* event) {
    if (dragged && event->key() == Qt::Key_Escape) { // give the drag up
        moveStep(dragged, dragStart);
        dragged = nullptr;
        magnifier->hide();
        event->accept();
        return;
    }
    if (!selected) {
        event->ignore();
        return;
    }
    const float step = event->modifiers().testFlag(Qt::ShiftModifier) ? ShiftKeyStep : KeyStep;
    float dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Escape:
        selectMarker(nullptr);
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
    const TPointF before = selected->position();
    moveStep(selected, {before.X + dx, before.Y + dy});
    if (selected->position() != before)
        moveMarkers("Перемещение точки", {{selected, before, selected->position()}});
    event->accept();
}

bool LandmarkRectangle::focusNextPrevChild(bool next) {
    if (!selected || markerList.empty())
        return QWidget::focusNextPrevChild(next);
    const auto it = std::find(markerList.begin(), markerList.end(), selected);
    const auto count = static_cast<std::ptrdiff_t>(markerList.size());
    const std::ptrdiff_t index = it - markerList.begin();
    selectMarker(markerList[static_cast<std::size_t>((index + (next ? 1 : count - 1)) % count)]);
    return true;
}

std::optional<QString> LandmarkRectangle::droppedFile(const QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile())
        return std::nullopt;
    return mime->urls().front().toLocalFile();
}

void LandmarkRectangle::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LandmarkRectangle::dropEvent(QDropEvent* event) {
    if (const auto file = droppedFile(event)) {
        event->acceptProposedAction();
        emit fileDropped(*file);
    } else {
        event->ignore();
    }
}

} // namespace kalvora
