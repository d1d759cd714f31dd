/*
 * Draws a page's picture as a cover on which the user marks a region, and turns mouse, keys and
 * buttons into requests. The geometry is left to RegionEdit: mouse handlers feed it, and painting,
 * button placing and cropping read its region back. The cover does not copy, save or close itself;
 * it emits signals and its owner acts on them. Coordinates are logical pixels until deviceRect()
 * converts them for cropping and the size label.
 */
#include "browser/screenshot/screenshot_overlay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "common/ui/theme.h"

namespace tarvel {

// The bounds of the selection are the shot's logical size, matching mouse coordinates, and not its
// pixel count.
ScreenshotOverlay::ScreenshotOverlay(const QImage& shot, QWidget* parent)
    : QWidget(parent),
      shot_(shot),
      edit_(QRect(QPoint(0, 0), shot.deviceIndependentSize().toSize())),
      buttons_(new QWidget(this)) {
    // paintEvent() covers the widget itself, so Qt need not erase it first. Mouse tracking is
    // needed for the cursor to change over handles with no button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    const auto button = [&](const QString& text, void (ScreenshotOverlay::*signal)()) {
        auto* b = new QPushButton(text, buttons_);
        b->setCursor(Qt::ArrowCursor);
        // Buttons take no focus, so that after a click Enter and Esc still reach the cover's
        // keyPressEvent().
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, signal);
        return b;
    };
    visible_ = button("可视区域", &ScreenshotOverlay::visibleRequested);
    wholePage_ = button("整个网页", &ScreenshotOverlay::wholePageRequested);
    save_ = button("保存", &ScreenshotOverlay::saveRequested);
    copy_ = button("复制", &ScreenshotOverlay::copyRequested);
    button("取消", &ScreenshotOverlay::cancelled);
    buttons_->setAutoFillBackground(true);
    buttons_->adjustSize();
    placeButtons();
}

void ScreenshotOverlay::setRegion(QRect region) {
    edit_.setRegion(region);
    placeButtons();
    update();
}

QImage ScreenshotOverlay::regionImage() const {
    const QRect r = edit_.region();
    if (r.isEmpty()) {
        return {};
    }
    // The crop is done in device pixels; the ratio is then set on the part so that its logical
    // size is again that of the region.
    QImage part = shot_.copy(deviceRect(r, shot_.devicePixelRatio(), shot_.size()));
    part.setDevicePixelRatio(shot_.devicePixelRatio());
    return part;
}

// Puts the row below the region, flush with its right edge, and hides it during a drag. For a
// region at 100,100 of 400 by 200 and a row of 300 by 36, the row goes to 200,305; in a cover 320
// high that does not fit, so it goes above, to y 58. Has to be called after each change of the
// region or of dragging().
void ScreenshotOverlay::placeButtons() {
    const QRect r = edit_.region();
    // Save and copy only with a region; the whole page and the visible part always.
    save_->setEnabled(!r.isEmpty());
    copy_->setEnabled(!r.isEmpty());
    const QSize size = buttons_->sizeHint();
    QPoint at = r.isEmpty() ? QPoint((width() - size.width()) / 2, 12)
                            : QPoint(r.right() + 1 - size.width(), r.bottom() + 6);
    if (at.y() + size.height() > height()) {
        at.setY(std::max(0, r.top() - size.height() - 6));  // above the region, at the bottom
    }
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow,
    // when the row is wider than the cover.
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
    buttons_->setGeometry(QRect(at, size));
    buttons_->setVisible(!edit_.dragging());
}

void ScreenshotOverlay::resizeEvent(QResizeEvent*) {
    placeButtons();
}

void ScreenshotOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QRect(QPoint(0, 0), shot_.deviceIndependentSize().toSize()), shot_);
    const QRect r = edit_.region();
    // Dimmed around the region.
    QRegion dim(rect());
    // With no region nothing is subtracted and the whole cover is dimmed.
    dim -= QRegion(r);
    p.setClipRegion(dim);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
    // Clipping has to end here, or the outline, handles and text would be cut off inside the
    // region.
    p.setClipping(false);
    if (r.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(ui::uiFont(11));
        p.drawText(rect(), Qt::AlignCenter, "拖动鼠标选择截图区域，Esc 取消");
        return;
    }
    const QColor theme = ui::themeColour();
    p.setPen(QPen(theme, 1));
    p.setBrush(Qt::NoBrush);
    // An outline drawn with a 1 pixel pen is one pixel larger than its rectangle, hence the
    // smaller one.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setBrush(theme);
    p.setPen(QPen(Qt::white, 1));
    for (const QRect& handle : edit_.handles()) {
        p.drawRect(handle);
    }
    // The size in the picture's own pixels.
    const QSize pixels = deviceRect(r, shot_.devicePixelRatio(), shot_.size()).size();
    const QString size = QString("%1 × %2").arg(pixels.width()).arg(pixels.height());
    p.setFont(ui::uiFont(9));
    // The bounding rectangle is relative to the text's baseline and starts above 0, so its own
    // corner is subtracted when it is moved to the region's.
    const QRect label = p.fontMetrics().boundingRect(size).adjusted(-4, -2, 4, 2);
    QRect placed = label.translated(r.topLeft() - label.topLeft() - QPoint(0, label.height() + 2));
    // No room above the region: the label goes just inside its top left corner.
    if (placed.top() < 0) {
        placed.moveTop(r.top() + 2);
        placed.moveLeft(r.left() + 2);
    }
    p.fillRect(placed, QColor(0, 0, 0, 170));
    p.setPen(Qt::white);
    p.drawText(placed, Qt::AlignCenter, size);
}

void ScreenshotOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit cancelled();  // as in other browsers' capture, a right click gives up
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    edit_.press(event->position().toPoint());
    placeButtons();
    update();
}

// While dragging, the grip and cursor stay as they were at the press; otherwise the cursor shows
// what a press here would take hold of.
void ScreenshotOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (edit_.dragging()) {
        edit_.drag(at);
        update();
        return;
    }
    using G = RegionEdit::Grip;
    switch (edit_.gripAt(at)) {
        case G::Move:
            setCursor(Qt::SizeAllCursor);
            break;
        case G::Left:
        case G::Right:
            setCursor(Qt::SizeHorCursor);
            break;
        case G::Top:
        case G::Bottom:
            setCursor(Qt::SizeVerCursor);
            break;
        case G::TopLeft:
        case G::BottomRight:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case G::TopRight:
        case G::BottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            break;
        case G::None:
            setCursor(Qt::CrossCursor);
            break;
    }
}

// The region stays as drawn; ending the drag brings the buttons back.
void ScreenshotOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && edit_.dragging()) {
        edit_.release();
        placeButtons();
        update();
    }
}

// Qt delivers the second press of a double click here, and as this does not pass it on to
// mousePressEvent(), no new drag begins.
void ScreenshotOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && edit_.region().contains(event->position().toPoint())) {
        emit copyRequested();
    }
}

// Accepting ShortcutOverride makes Qt send the key as an ordinary key press instead of triggering
// a shortcut. The keys listed must match those keyPressEvent() handles, or a shortcut elsewhere
// could take one first.
bool ScreenshotOverlay::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The cover's keys come before the window's and the page's (Ctrl+S is not 保存网页).
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Save) || key->key() == Qt::Key_Escape ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ScreenshotOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
    } else if (event->matches(QKeySequence::Save)) {
        // With no region the key does nothing, yet it is still used up here and not handed to the
        // parent.
        if (!edit_.region().isEmpty()) {
            emit saveRequested();
        }
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
               event->matches(QKeySequence::Copy)) {
        if (!edit_.region().isEmpty()) {
            emit copyRequested();
        }
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace tarvel
