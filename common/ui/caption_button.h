#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tarvel::ui {

// One of the minimise / maximise / close buttons of a skinned window's caption area.
class CaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Minimise, Maximise, Close };
    CaptionButton(Kind kind, QWidget* parent);

    QSize sizeHint() const override { return {30, 24}; }
    // The colour of the symbol while the mouse is elsewhere.
    void setInk(const QColor& ink) {
        ink_ = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Kind kind_;
    bool hovered_ = false;
    QColor ink_{90, 90, 96};
};

}  // namespace tarvel::ui
