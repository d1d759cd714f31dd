#include "common/ui/edit_marks.h"

#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

#include "common/ui/theme.h"

namespace tarvel::ui {

EditMarks::EditMarks(QLineEdit* box) : QObject(box), box_(box) {
    box_->installEventFilter(this);
}

QToolButton* EditMarks::make() {
    auto* mark = new QToolButton(box_);
    mark->setAutoRaise(true);
    mark->setCursor(Qt::ArrowCursor);
    mark->setFocusPolicy(Qt::NoFocus);
    // A palette and a font, not a style sheet: marks change with every page shown, and their
    // owners recolour them through the palette.
    // The skin's font, which holds Chinese: with the default one, the first "不安全" shown made
    // the font library search every installed font for a fallback (50-100 ms).
    mark->setFont(uiFont(8));
    QPalette palette = mark->palette();
    palette.setColor(QPalette::ButtonText, QColor(0x55, 0x55, 0x55));
    palette.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    mark->setPalette(palette);
    mark->hide();
    mark->installEventFilter(this);
    return mark;
}

QToolButton* EditMarks::addLeft() {
    left_.push_back(make());
    return left_.back();
}

QToolButton* EditMarks::addRight() {
    right_.push_back(make());
    return right_.back();
}

void EditMarks::update() {
    if (updating_) {
        return;
    }
    updating_ = true;
    const int height = box_->height() - 4;
    int leftEdge = 2;
    for (QToolButton* mark : left_) {
        if (!mark->isHidden()) {
            mark->adjustSize();
            mark->setFixedHeight(height);
            mark->move(leftEdge, 2);
            leftEdge += mark->width();
        }
    }
    int rightEdge = box_->width() - 2;
    for (QToolButton* mark : right_) {
        if (!mark->isHidden()) {
            mark->adjustSize();
            mark->setFixedHeight(height);
            rightEdge -= mark->width();
            mark->move(rightEdge, 2);
        }
    }
    box_->setTextMargins(leftEdge - 2, 0, box_->width() - 2 - rightEdge, 0);
    updating_ = false;
}

bool EditMarks::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == box_ && type == QEvent::Resize) ||
        (watched != box_ && (type == QEvent::ShowToParent || type == QEvent::HideToParent))) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvel::ui
