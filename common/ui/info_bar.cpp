#include "common/ui/info_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "common/ui/theme.h"

namespace tarvel::ui {

InfoBar::InfoBar(const QString& text, QWidget* parent) : QWidget(parent) {
    setFont(ui::uiFont(9));
    setFixedHeight(34);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 3, 6, 3);
    row_->setSpacing(8);
    text_ = new QLabel(text, this);
    text_->setTextFormat(Qt::PlainText);
    row_->addWidget(text_);
    row_->addStretch();
    auto* close = new QToolButton(this);
    close->setText("✕");
    close->setToolTip("关闭");
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    row_->addWidget(close);
    connect(close, &QToolButton::clicked, this, &InfoBar::finish);
}

void InfoBar::addWidget(QWidget* widget) {
    row_->insertWidget(1 + widgets_++, widget);
}

void InfoBar::addButton(const QString& caption, std::function<void()> action) {
    auto* button = new QPushButton(caption, this);
    // A click leaves the keys where they were (on the page): a bar that goes with its button
    // would hand them to the next widget in line, the address box.
    button->setFocusPolicy(Qt::NoFocus);
    // After the text, its widgets and the other buttons, before the stretch and the ✕.
    row_->insertWidget(1 + widgets_ + buttons_++, button);
    connect(button, &QPushButton::clicked, this, [this, action] {
        if (action) {
            action();
        }
        finish();
    });
}

QString InfoBar::text() const {
    return text_->text();
}

void InfoBar::finish() {
    hide();
    emit closed();
    // finish() runs inside a child button's clicked signal, so deletion must wait for the event
    // loop; listeners to closed() can still use the bar.
    deleteLater();
}

void InfoBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 248, 220));
    p.setPen(QColor(230, 220, 180));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace tarvel::ui
