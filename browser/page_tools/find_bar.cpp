/*
 * Lays out the find bar, turns typing, clicks and keys into signals, and displays the count it is
 * given. It keeps no search state beyond what its widgets hold: a listener reads the text and case
 * boxes, searches, and answers through showCount() or clearCount().
 */
#include "browser/page_tools/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "common/ui/theme.h"

namespace tarvel {

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setFont(ui::uiFont(9));
    setFixedHeight(32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 6, 3);
    row->setSpacing(6);
    row->addWidget(new QLabel("查找", this));
    text_ = new QLineEdit(this);
    text_->setFixedWidth(240);
    text_->setPlaceholderText("在网页中查找");
    // Lets eventFilter() see the box's keys before the box itself does.
    text_->installEventFilter(this);
    row->addWidget(text_);
    count_ = new QLabel(this);
    // Keeps the buttons after it from shifting as short counts come and go.
    count_->setMinimumWidth(110);
    row->addWidget(count_);
    // Each call appends to the row, so the order of the calls is the order on screen.
    const auto button = [this, row](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    previous_ = button("∧", "上一个 (Shift+Enter, Shift+F3)");
    next_ = button("∨", "下一个 (Enter, F3)");
    case_ = new QCheckBox("区分大小写", this);
    row->addWidget(case_);
    row->addStretch();
    close_ = button("✕", "关闭 (Esc)");

    // Both signals also fire when code sets the text or the check mark, so filling the bar for
    // another tab emits searchChanged too; the listener has to tell the two apart.
    connect(text_, &QLineEdit::textChanged, this, &FindBar::searchChanged);
    connect(case_, &QCheckBox::toggled, this, &FindBar::searchChanged);
    connect(previous_, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(next_, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(close_, &QToolButton::clicked, this, &FindBar::closeRequested);
}

void FindBar::showCount(int active, int matches) {
    // An answer can arrive after the box was emptied; it would otherwise show "无结果" on red with
    // nothing searched for. With text, active 2 of 7 gives "第 2 个，共 7 个".
    if (text_->text().isEmpty()) {
        clearCount();
        return;
    }
    count_->setText(matches == 0 ? QStringLiteral("无结果")
                                 : QStringLiteral("第 %1 个，共 %2 个").arg(active).arg(matches));
    // No match shows in the box as in other browsers: a light red.
    text_->setStyleSheet(matches == 0 ? QStringLiteral("background: #fde4e4;") : QString());
}

void FindBar::clearCount() {
    count_->clear();
    text_->setStyleSheet(QString());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Since emit expands to nothing, this is a plain conditional expression that calls one
            // of the two signals.
            emit(key->modifiers().testFlag(Qt::ShiftModifier) ? previousRequested()
                                                              : nextRequested());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 244));
    p.setPen(QColor(222, 222, 225));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace tarvel
