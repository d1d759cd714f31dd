/*
 * Gives a frameless top-level window its own caption, buttons, moving, resizing and a modal loop.
 * The mouse handlers ask edgesAt() whether a point is on the border, and the window system does
 * the actual dragging. Closing runs through closeEvent(), which may be vetoed by closeRoutine_ and
 * otherwise emits closed(), the signal that ends execModal(). Paint and resize routines, where
 * set, add to or replace the default behaviour.
 */
#include "common/ui/skinned_window.h"

#include <QShortcut>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "common/ui/caption_button.h"
#include "common/ui/theme.h"

namespace tarvel::ui {
namespace {

// Width in pixels of the strip along each side that resizes the window.
constexpr int kResizeMargin = 4;

}  // namespace

SkinnedWindow::SkinnedWindow(QWidget* parent, int buttons)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), buttons_(buttons) {
    // Without tracking, moves arrive only while a button is held and the resize cursors would not
    // show on hover.
    setMouseTracking(true);
    // Qt no longer clears the background, so whatever paints the window, paintRoutine_ included,
    // has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (buttons & Minimise) {
        auto* b = new CaptionButton(CaptionButton::Kind::Minimise, this);
        connect(b, &QAbstractButton::clicked, this, &QWidget::showMinimized);
        captionButtons_.push_back(b);
    }
    if (buttons & Maximise) {
        auto* b = new CaptionButton(CaptionButton::Kind::Maximise, this);
        connect(b, &QAbstractButton::clicked, this,
                [this] { isMaximized() ? showNormal() : showMaximized(); });
        captionButtons_.push_back(b);
    }
    if (buttons & Close) {
        auto* b = new CaptionButton(CaptionButton::Kind::Close, this);
        connect(b, &QAbstractButton::clicked, this, &QWidget::close);
        captionButtons_.push_back(b);
    }
    // Reaches only buttons that already exist, so it comes after they are made.
    setCaptionInk(Qt::white);
}

// Lays the buttons out from the right edge, walking the list backwards since it was filled from
// left to right. In a window 400 wide with all three, Close starts at 399 - 30 = 369, Maximise at
// 339 and Minimise at 309.
void SkinnedWindow::placeCaptionButtons() {
    int x = width() - 1;
    for (auto it = captionButtons_.rbegin(); it != captionButtons_.rend(); ++it) {
        const QSize size = (*it)->sizeHint();
        x -= size.width();
        (*it)->setGeometry(x, 1, size.width(), size.height());
        (*it)->raise();
    }
}

void SkinnedWindow::setCaptionButtonsShown(bool shown) {
    for (CaptionButton* button : captionButtons_) {
        button->setVisible(shown);
    }
}

void SkinnedWindow::setCaptionInk(const QColor& ink) {
    for (CaptionButton* button : captionButtons_) {
        button->setInk(ink);
    }
}

void SkinnedWindow::setCaptionText(const QString& text) {
    captionText_ = text;
    // The window has no system title bar, but the title still names it to the window manager.
    setWindowTitle(text);
    update();
}

void SkinnedWindow::centreOver(const QWidget* owner) {
    const QScreen* screen =
        owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    // Only the size of rect() matters here, so the window must have its final size before this
    // call.
    QRect frame = rect();
    frame.moveCenter(owner != nullptr ? owner->window()->geometry().center() : area.center());
    // QRect::right() is left + width - 1, hence the + 1 below: on an area from 0 to 1919, a window
    // 420 wide starts at 1919 - 420 + 1 = 1500 at most. Without a screen the area is empty and
    // nothing is clamped.
    if (!area.isEmpty()) {
        // Within the screen; a window larger than it keeps its top left corner in sight.
        frame.moveLeft(
            std::max(std::min(frame.left(), area.right() - frame.width() + 1), area.left()));
        frame.moveTop(
            std::max(std::min(frame.top(), area.bottom() - frame.height() + 1), area.top()));
    }
    move(frame.topLeft());
}

// Shows the window and blocks its caller in a nested event loop until the window is closed or
// destroyed. The result is the one given to finish(), or -1 without it.
int SkinnedWindow::execModal() {
    result_ = -1;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &SkinnedWindow::closed, &loop, &QEventLoop::quit);
    // The owner may go while the loop runs (a page closing the last tab), and this window
    // with it.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // After the loop this object may be gone, so result_ is read only if the guard still holds.
    const QPointer<SkinnedWindow> self(this);
    show();
    activateWindow();
    loop.exec();
    return self ? result_ : -1;
}

void SkinnedWindow::finish(int result) {
    // Stored before closing, because closed() ends the loop that execModal() waits in.
    result_ = result;
    close();
}

// Escape ends with result 0, whereas the Close button leaves the result as it was, -1 in a fresh
// execModal().
void SkinnedWindow::setClosedByEscape() {
    // A shortcut of the window's, so that a list or a text box with the focus does not keep
    // the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { finish(0); });
}

void SkinnedWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (paintRoutine_) {
        paintRoutine_(p, width(), height());
        return;
    }
    // The default skin: a band of the theme colour with the caption, a white body.
    p.fillRect(rect(), Qt::white);
    p.fillRect(0, 0, width(), captionHeight_, themeColour());
    if (!captionText_.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(uiFont(10));
        // The text ends 110 pixels short of the right edge; three buttons of 30 and the pixel
        // beside them take 91.
        p.drawText(QRect(10, 0, width() - 120, captionHeight_), Qt::AlignVCenter | Qt::AlignLeft,
                   captionText_);
    }
    p.setPen(QColor(191, 191, 191));
    // A one-pixel outline reaches one pixel beyond the given size, hence the - 1.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void SkinnedWindow::resizeEvent(QResizeEvent* event) {
    // No layout manages the caption buttons, so they are placed again on every resize.
    placeCaptionButtons();
    if (resizeRoutine_) {
        resizeRoutine_(event->size().width());
    }
}

// A closeRoutine_ that returns false keeps the window open; closed() is then not emitted and a
// modal loop goes on.
void SkinnedWindow::closeEvent(QCloseEvent* event) {
    if (closeRoutine_ && !closeRoutine_()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void SkinnedWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // The state change is sent to the window, not to its buttons, so they are asked to
        // repaint.
        for (CaptionButton* b : captionButtons_) {
            b->update();
        }
    }
    QWidget::changeEvent(event);
}

// Two edges together mean a corner: in a window 400 wide, x from 0 to 3 is left and 396 to 399 is
// right, so (2, 2) gives left and top. A maximised or full-screen window has no edges to drag.
Qt::Edges SkinnedWindow::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (isMaximized() || isFullScreen()) {
        return edges;
    }
    if (pos.x() < kResizeMargin) {
        edges |= Qt::LeftEdge;
    }
    if (pos.x() >= width() - kResizeMargin) {
        edges |= Qt::RightEdge;
    }
    if (pos.y() < kResizeMargin) {
        edges |= Qt::TopEdge;
    }
    if (pos.y() >= height() - kResizeMargin) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
    // There is no window handle until the native window has been created.
    if (event->button() != Qt::LeftButton || windowHandle() == nullptr) {
        return QWidget::mousePressEvent(event);
    }
    const QPoint pos = event->position().toPoint();
    // Edges are tested first, so the top 4 rows of the caption resize rather than move.
    if (const Qt::Edges edges = edgesAt(pos)) {
        windowHandle()->startSystemResize(edges);
    } else if (pos.y() < captionHeight_) {
        windowHandle()->startSystemMove();
    }
}

void SkinnedWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < captionHeight_ &&
        (buttons_ & Maximise)) {
        isMaximized() ? showNormal() : showMaximized();
    }
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // Corners need an exact match before the looser tests below, which a corner would also
    // satisfy.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

}  // namespace tarvel::ui
