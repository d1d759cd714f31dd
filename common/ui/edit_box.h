#pragma once

#include <QLineEdit>
#include <QSet>

namespace tarvel::ui {

// A one-line edit box of the skin that reports the release of every key pressed in it. A key
// that a shortcut of the window took on its press (F11, Ctrl+L, ...) is not reported. A change
// of its text that no key pressed in it made (an input method's commit, a paste or cut from the
// menu, a drop) is reported on its own; an input method's uncommitted text is not.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EditBox(QWidget* parent = nullptr);

    // The modifiers held when the key last reported was released (Alt for Alt+Enter).
    Qt::KeyboardModifiers releasedModifiers() const { return releasedModifiers_; }

signals:
    void keyReleased(int key);
    void editedWithoutKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSet<int> pressed_;
    int inKeyPress_ = 0;
    Qt::KeyboardModifiers releasedModifiers_;
};

}  // namespace tarvel::ui
