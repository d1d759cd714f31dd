#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace tarvel::ui {

// A flat toolbar button showing one picture centred, with a soft highlight under the mouse.
// A disabled button shows its picture faded.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageButton(const QIcon& image, QSize imageSize, const QString& toolTip, QWidget* parent);

    void setImage(const QIcon& image);

signals:
    void rightPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QIcon image_;
    QSize imageSize_;
};

}  // namespace tarvel::ui
