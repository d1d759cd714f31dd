#pragma once

#include <QLineEdit>

namespace tarvel::ui {

// A one-line edit box of the skin that reports every key release.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EditBox(QWidget* parent = nullptr);

signals:
    void keyReleased(int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

}  // namespace tarvel::ui
