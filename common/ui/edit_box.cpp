/*
 * Tells the edits that a key press in the box makes from all other edits. While the base class
 * handles a press, inKeyPress_ is above zero, so textEdited stays quiet and the key is reported on
 * its release instead.
 */
#include "common/ui/edit_box.h"

#include <QKeyEvent>

#include "common/ui/theme.h"

namespace tarvel::ui {

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
    // Each arg() fills every place that bears its number, so one colour serves both the selection
    // and the focus border.
    setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(206, 206, 212); border-radius: "
                                 "3px; padding: 0 6px; background: white; "
                                 "selection-background-color: rgb(%1, %2, %3); }"
                                 "QLineEdit:focus { border-color: rgb(%1, %2, %3); }")
                      .arg(accentColour().red())
                      .arg(accentColour().green())
                      .arg(accentColour().blue()));
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (inKeyPress_ == 0) {
            emit editedWithoutKey();  // a key's edit is reported when the key is released
        }
    });
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    pressed_.insert(event->key());
    ++inKeyPress_;
    QLineEdit::keyPressEvent(event);
    --inKeyPress_;
}

void EditBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // An auto-repeated release is no real one. remove() is false for a key whose press never
    // arrived here.
    if (!event->isAutoRepeat() && pressed_.remove(event->key())) {
        releasedModifiers_ = event->modifiers();
        emit keyReleased(event->key());
    }
}

void EditBox::focusOutEvent(QFocusEvent* event) {
    // The releases of keys still held will go elsewhere; left in the set, they could match a later
    // release wrongly.
    pressed_.clear();
    QLineEdit::focusOutEvent(event);
}

}  // namespace tarvel::ui
