#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace tarvel {

// What a stroke looks like while it is made: its trail over the page, and the name of the
// command it would run ("后退 ←") in a label at the middle of the page, or the arrows alone
// when it matches none. It never takes the mouse.
class GestureTrail : public QWidget {
    Q_OBJECT
public:
    explicit GestureTrail(QWidget* area);

    // The points in the area's coordinates.
    void showStroke(const std::vector<QPoint>& points, const QString& label);
    const QString& label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPoint> points_;
    QString label_;
};

}  // namespace tarvel
