#pragma once

#include <QObject>
#include <vector>

class QLineEdit;
class QToolButton;

namespace tarvel::ui {

// Small buttons inside an edit box: at its left edge, and from its right edge inwards in the
// order they were added. The box's text keeps clear of the marks that show; a mark is laid
// out again when it shows, hides or the box changes size (call update() after changing the
// text of one that shows).
class EditMarks : public QObject {
    Q_OBJECT
public:
    explicit EditMarks(QLineEdit* box);

    QToolButton* addLeft();
    QToolButton* addRight();
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* make();

    QLineEdit* box_;
    std::vector<QToolButton*> left_;
    std::vector<QToolButton*> right_;
    bool updating_ = false;
};

}  // namespace tarvel::ui
