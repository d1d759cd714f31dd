/*
 * Paints a picture button whose look follows its enabled, hovered and pressed states, and reports
 * right presses by a signal of their own.
 */
#include "common/ui/image_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/ui/theme.h"

namespace tarvel::ui {

ImageButton::ImageButton(const QIcon& image, QSize imageSize, const QString& toolTip,
                         QWidget* parent)
    : QAbstractButton(parent), image_(image), imageSize_(imageSize) {
    setToolTip(toolTip);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Has the button repainted when the mouse enters or leaves, which the highlight in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
}

void ImageButton::setImage(const QIcon& image) {
    image_ = image;
    update();
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The base class never sees this press, so it does not put the button down.
        emit rightPressed();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (underMouse() || isDown())) {
        QColor fill = themeColour();
        fill.setAlpha(isDown() ? 70 : 38);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
    // In a button 30 wide, a picture 16 wide starts at (30 - 16) / 2 = 7.
    const QRect target(
        QPoint((width() - imageSize_.width()) / 2, (height() - imageSize_.height()) / 2),
        imageSize_);
    if (!isEnabled()) {
        p.setOpacity(0.3);
    }
    // The mode stays Normal even when disabled, as the opacity above does the fading.
    image_.paint(&p, target, Qt::AlignCenter, QIcon::Normal);
}

}  // namespace tarvel::ui
