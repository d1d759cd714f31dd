#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace tarvel {

// The region of a screenshot as the user drags it out and adjusts it: a press outside the region
// starts a new one, a press inside moves it, a press on one of its eight handles (corners and
// edge middles) moves that side or corner; it always stays within the bounds.
class RegionEdit {
public:
    enum class Grip {
        None,
        Move,
        Left,
        Top,
        Right,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };
    static constexpr int kHandle = 8;  // a handle's size, in logical pixels

    explicit RegionEdit(QRect bounds) : bounds_(bounds) {}

    // What a press at point would take hold of.
    Grip gripAt(QPoint point) const;
    void press(QPoint point);
    void drag(QPoint point);
    void release() { grip_ = Grip::None; }
    bool dragging() const { return grip_ != Grip::None; }

    // The region, normalised and within the bounds; empty when none has been drawn.
    QRect region() const;
    void setRegion(QRect region);
    // Where the handles are drawn (none without a region).
    std::vector<QRect> handles() const;

private:
    QRect bounds_;
    QRect region_;  // may be unnormalised while a side is dragged past the other
    Grip grip_ = Grip::None;
    QPoint from_;    // where the press was
    QRect atPress_;  // the region then
};

// A region of logical pixels as device pixels of an image shot at ratio dpr, within size.
QRect deviceRect(QRect logical, qreal dpr, QSize size);

}  // namespace tarvel
