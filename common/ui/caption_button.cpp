/*
 * Paints a window caption button by hand. Enter and leave events record the hover state and
 * request a repaint; paintEvent combines it with the pressed state and the window's maximised
 * state to choose colours and symbol.
 */
#include "common/ui/caption_button.h"

#include <QPainter>

#include "common/ui/theme.h"

namespace tarvel::ui {

CaptionButton::CaptionButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setCursor(Qt::ArrowCursor);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(kind == Kind::Minimise ? "最小化" : kind == Kind::Maximise ? "最大化" : "关闭");
}

void CaptionButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptionButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = ink_;
    // The filled background needs white ink to stay readable; without hover or press nothing is
    // filled and ink_ is used.
    if (hovered_ || isDown()) {
        const QColor fill = kind_ == Kind::Close ? QColor(232, 17, 35) : themeColour();
        p.fillRect(rect(), isDown() ? fill.darker(115) : fill);
        ink = Qt::white;
    }
    QPen pen(ink, 1.2);
    p.setPen(pen);
    const QPointF c = QRectF(rect()).center();
    switch (kind_) {
        case Kind::Minimise:
            p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
            break;
        case Kind::Maximise:
            if (window()->isMaximized()) {
                p.drawRect(QRectF(c.x() - 5, c.y() - 3, 8, 8));
                // Outlines the visible part of a second 8 by 8 square, shifted 2 right and 2 up,
                // so it appears to lie behind the first.
                p.drawPolyline(
                    QPolygonF({QPointF(c.x() - 3, c.y() - 3), QPointF(c.x() - 3, c.y() - 5),
                               QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 3),
                               QPointF(c.x() + 3, c.y() + 3)}));
            } else {
                p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
            }
            break;
        case Kind::Close:
            p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
            p.drawLine(QPointF(c.x() - 5, c.y() + 5), QPointF(c.x() + 5, c.y() - 5));
            break;
    }
}

}  // namespace tarvel::ui
