/*
 * Turns pointer positions into directions, and directions into letters to keep or arrows to show.
 * begin resets the recognizer at the press; move then takes the points in order. Both tables are
 * indexed by the value of StrokeDirection, so they must follow its order.
 */
#include "browser/gestures/stroke.h"

#include <cstdlib>

namespace tarvel {
namespace {

constexpr char kLetters[] = {'L', 'R', 'U', 'D'};
constexpr const char16_t* kArrows[] = {u"←", u"→", u"↑", u"↓"};

}  // namespace

std::string strokeText(const Stroke& stroke) {
    std::string text;
    for (const StrokeDirection direction : stroke) {
        text += kLetters[static_cast<int>(direction)];
    }
    return text;
}

// All or nothing: one unknown character, lower case included, rejects the whole text.
std::optional<Stroke> strokeOfText(std::string_view text) {
    Stroke stroke;
    for (const char c : text) {
        bool known = false;
        for (int d = 0; d < 4; ++d) {
            if (c == kLetters[d]) {
                stroke.push_back(static_cast<StrokeDirection>(d));
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
    }
    if (stroke.empty()) {
        return std::nullopt;
    }
    return stroke;
}

QString strokeArrows(const Stroke& stroke) {
    QString text;
    for (const StrokeDirection direction : stroke) {
        text += QString::fromUtf16(kArrows[static_cast<int>(direction)]);
    }
    return text;
}

void StrokeRecognizer::begin(QPoint at) {
    pressed_ = at;
    anchor_ = at;
    started_ = false;
    stroke_.clear();
    points_ = {at};
}

bool StrokeRecognizer::move(QPoint to) {
    points_.push_back(to);
    if (!started_) {
        const QPoint from = to - pressed_;
        // Squares spare the root: 6 right and 8 down give 36 + 64 = 100, not below 10 * 10, so the
        // stroke starts.
        if (from.x() * from.x() + from.y() * from.y() < kStartDistance * kStartDistance) {
            return false;
        }
        started_ = true;
    }
    const QPoint moved = to - anchor_;
    const int dx = std::abs(moved.x());
    const int dy = std::abs(moved.y());
    // anchor_ stays put on this return, so small steps add up: moving right by 10 each time gives
    // Right at the third.
    if (std::max(dx, dy) < kSegment) {
        return true;  // too short to tell a turn from a wobble
    }
    const StrokeDirection direction =
        dx >= dy ? (moved.x() < 0 ? StrokeDirection::Left : StrokeDirection::Right)
                 : (moved.y() < 0 ? StrokeDirection::Up : StrokeDirection::Down);
    if (stroke_.empty() || stroke_.back() != direction) {
        stroke_.push_back(direction);
    }
    // Moved for a repeated direction too, so a turn is measured from the latest such point.
    anchor_ = to;
    return true;
}

Stroke strokeOfPoints(const std::vector<QPoint>& points) {
    StrokeRecognizer recognizer;
    if (points.empty()) {
        return {};
    }
    recognizer.begin(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        recognizer.move(points[i]);
    }
    return recognizer.stroke();
}

}  // namespace tarvel
