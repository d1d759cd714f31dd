/*
 * Keeps the rectangle of a screenshot selection while the mouse creates, moves or resizes it.
 * press() picks a grip and remembers the pointer and the region at that moment; drag() then works
 * out the new region from those two, not from the previous drag step, so rounding or clamping does
 * not add up. region_ may run past the bounds in between, and readers go through region(), which
 * clips it. deviceRect() turns the result into image pixels.
 */
#include "browser/screenshot/region_edit.h"

#include <QtMath>
#include <array>
#include <utility>

namespace tarvel {
namespace {

// The grips of the handles with their centres on rect, in drawing order.
std::array<std::pair<RegionEdit::Grip, QPoint>, 8> handlePoints(QRect r) {
    using G = RegionEdit::Grip;
    // QRect's right() and bottom() are the last pixels inside, so a region at 10 with width 100
    // has its right handles centred on 109 and its middle ones on 60.
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    return {{{G::TopLeft, r.topLeft()},
             {G::Top, {cx, r.top()}},
             {G::TopRight, r.topRight()},
             {G::Right, {r.right(), cy}},
             {G::BottomRight, r.bottomRight()},
             {G::Bottom, {cx, r.bottom()}},
             {G::BottomLeft, r.bottomLeft()},
             {G::Left, {r.left(), cy}}}};
}

QRect around(QPoint centre) {
    return {centre.x() - RegionEdit::kHandle / 2, centre.y() - RegionEdit::kHandle / 2,
            RegionEdit::kHandle, RegionEdit::kHandle};
}

}  // namespace

// Handles are tried before the inside, so a press on one resizes instead of moving. Each is
// enlarged by 2 pixels a side, 12 in all, and reaches outside the region. Where handles of a small
// region overlap, the first in drawing order wins.
RegionEdit::Grip RegionEdit::gripAt(QPoint point) const {
    const QRect r = region();
    if (r.isEmpty()) {
        return Grip::None;
    }
    for (const auto& [grip, centre] : handlePoints(r)) {
        if (around(centre).adjusted(-2, -2, 2, 2).contains(point)) {
            return grip;
        }
    }
    return r.contains(point) ? Grip::Move : Grip::None;
}

void RegionEdit::press(QPoint point) {
    point.setX(std::clamp(point.x(), bounds_.left(), bounds_.right()));
    point.setY(std::clamp(point.y(), bounds_.top(), bounds_.bottom()));
    grip_ = gripAt(point);
    from_ = point;
    region_ = region();
    atPress_ = region_;
    if (grip_ == Grip::None) {
        // A new region, from this corner to where the pointer goes.
        grip_ = Grip::BottomRight;
        // The empty rectangle is what drag() recognises as a new region.
        region_ = QRect(point, QSize(0, 0));
        atPress_ = region_;
    }
}

void RegionEdit::drag(QPoint point) {
    if (grip_ == Grip::None) {
        return;
    }
    // One past the last pixel is allowed, because an edge lies after the pixels it encloses: in
    // bounds 100 wide, the pointer must reach 100 for the region to take in pixel 99.
    point.setX(std::clamp(point.x(), bounds_.left(), bounds_.right() + 1));
    point.setY(std::clamp(point.y(), bounds_.top(), bounds_.bottom() + 1));
    if (grip_ == Grip::Move) {
        QRect moved = atPress_.translated(point - from_);
        // Kept whole within the bounds.
        moved.moveLeft(
            std::clamp(moved.left(), bounds_.left(), bounds_.right() + 1 - moved.width()));
        moved.moveTop(
            std::clamp(moved.top(), bounds_.top(), bounds_.bottom() + 1 - moved.height()));
        region_ = moved;
        return;
    }
    // The sides held move as far as the pointer has (a new region's far corner is the pointer).
    const QPoint moved = point - from_;
    // Edges are kept as left plus width, not right(), so that width is a plain difference below.
    int left = atPress_.left();
    int top = atPress_.top();
    int right = atPress_.left() + atPress_.width();
    int bottom = atPress_.top() + atPress_.height();
    const bool newRegion = atPress_.isEmpty();
    if (newRegion || grip_ == Grip::Right || grip_ == Grip::TopRight ||
        grip_ == Grip::BottomRight) {
        right += moved.x();
    }
    if (grip_ == Grip::Left || grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft) {
        left += moved.x();
    }
    if (newRegion || grip_ == Grip::Bottom || grip_ == Grip::BottomLeft ||
        grip_ == Grip::BottomRight) {
        bottom += moved.y();
    }
    if (grip_ == Grip::Top || grip_ == Grip::TopLeft || grip_ == Grip::TopRight) {
        top += moved.y();
    }
    // A side dragged past its opposite turns the region over: left 10 and right 60 with the left
    // side taken to 80 gives a region from 60, 20 wide.
    region_ = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                    QSize(std::abs(right - left), std::abs(bottom - top)));
}

QRect RegionEdit::region() const {
    return region_.normalized().intersected(bounds_);
}

void RegionEdit::setRegion(QRect region) {
    region_ = region.normalized().intersected(bounds_);
}

std::vector<QRect> RegionEdit::handles() const {
    std::vector<QRect> handles;
    const QRect r = region();
    if (r.isEmpty()) {
        return handles;
    }
    for (const auto& [grip, centre] : handlePoints(r)) {
        handles.push_back(around(centre));
    }
    return handles;
}

// Rounds the edges and not the size, so that neighbouring regions meet without gap or overlap.
// Left 3 and width 3 at ratio 1.5 give edges 5 and 9, thus 4 pixels; rounding the width by itself
// would give 5.
QRect deviceRect(QRect logical, qreal dpr, QSize size) {
    const int left = qRound(logical.left() * dpr);
    const int top = qRound(logical.top() * dpr);
    const int right = qRound((logical.left() + logical.width()) * dpr);
    const int bottom = qRound((logical.top() + logical.height()) * dpr);
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), size));
}

}  // namespace tarvel
