/*
 * Draws a stroke on a see-through widget laid over its parent. showStroke stores the points and
 * label, fits the widget to the parent and asks for a repaint, and paintEvent works from those two
 * stored values alone.
 */
#include "browser/gestures/gesture_trail.h"

#include <QPainter>
#include <QPainterPath>

#include "common/ui/theme.h"

namespace tarvel {

GestureTrail::GestureTrail(QWidget* area) : QWidget(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void GestureTrail::showStroke(const std::vector<QPoint>& points, const QString& label) {
    points_ = points;
    label_ = label;
    // Fitted at each call, so a parent resized since is still covered.
    setGeometry(parentWidget()->rect());
    if (!isVisible()) {
        show();
    }
    raise();
    update();
}

void GestureTrail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (points_.size() >= 2) {
        QPainterPath path(points_.front());
        for (std::size_t i = 1; i < points_.size(); ++i) {
            path.lineTo(points_[i]);
        }
        QColor colour = ui::themeColour();
        colour.setAlpha(200);
        p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    if (!label_.isEmpty()) {
        QFont font = ui::uiFont(14);
        p.setFont(font);
        const QFontMetrics metrics(font);
        // 16 pixels of room at each side, 8 above and below: a text 100 wide and 20 high gets a
        // box of 132 by 36.
        const QSize size(metrics.horizontalAdvance(label_) + 32, metrics.height() + 16);
        const QRect box(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawRoundedRect(box, 6, 6);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, label_);
    }
}

}  // namespace tarvel
