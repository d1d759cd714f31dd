#include "browser/safety/page_cover.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/theme.h"

namespace tarvel {

PageCover::PageCover(QWidget* area) : QWidget(area) {
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(80, 40, 80, 20);
    column->setSpacing(14);
    heading_ = new QLabel(this);
    heading_->setFont(ui::uiFont(16));
    heading_->setWordWrap(true);
    text_ = new QLabel(this);
    text_->setFont(ui::uiFont(10));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    advancedText_ = new QLabel(this);
    advancedText_->setFont(ui::uiFont(10));
    advancedText_->setWordWrap(true);
    advancedText_->setStyleSheet(QStringLiteral("color: #555;"));
    advanced_ = new QPushButton(this);
    advanced_->setFlat(true);
    advanced_->setCursor(Qt::PointingHandCursor);
    advanced_->setStyleSheet(
        QStringLiteral("QPushButton { color: #5f6368; text-decoration: underline; border: none; "
                       "text-align: left; }"));
    toggle_ = new QPushButton("高级", this);
    main_ = new QPushButton(this);
    main_->setDefault(true);
    main_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1a73e8; color: white; border: none; border-radius: 4px; "
        "padding: 6px 18px; }"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(toggle_);
    buttons->addStretch();
    buttons->addWidget(main_);
    for (QLabel* label : {heading_, text_, advancedText_}) {
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);  // never squeezed
    }
    column->addWidget(heading_);
    column->addWidget(text_);
    column->addSpacing(10);
    column->addLayout(buttons);
    column->addWidget(advancedText_);
    column->addWidget(advanced_, 0, Qt::AlignLeft);
    column->addStretch();

    connect(main_, &QPushButton::clicked, this, &PageCover::mainClicked);
    connect(advanced_, &QPushButton::clicked, this, &PageCover::advancedClicked);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        const bool open = !advancedText_->isVisible();
        advancedText_->setVisible(open);
        advanced_->setVisible(open);
    });
    area->installEventFilter(this);
    setGeometry(area->rect());
    hide();
}

void PageCover::present(const QString& heading, const QString& text, const QString& mainButton,
                        const QString& advancedText, const QString& advancedButton) {
    heading_->setText(heading);
    text_->setText(text);
    main_->setText(mainButton);
    advancedText_->setText(advancedText);
    advanced_->setText(advancedButton);
    toggle_->setVisible(!advancedText.isEmpty() || !advancedButton.isEmpty());
    advancedText_->hide();
    advanced_->hide();
    setGeometry(parentWidget()->rect());
    QWidget::show();
    raise();
}

QString PageCover::heading() const {
    return heading_->text();
}

QString PageCover::text() const {
    return text_->text();
}

bool PageCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The engine adds a page's view to the area over this one: stay on top while shown.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible()) {
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void PageCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(247, 247, 249));
}

}  // namespace tarvel
