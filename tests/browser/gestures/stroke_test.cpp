/*
 * Feeds made-up pointer trails to the stroke recognizer and compares the text it gives, then
 * checks how strokes are read from text and written as arrows.
 */
#include "browser/gestures/stroke.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// The points of a pointer going from `from` through each corner, a point every `step` pixels,
// pushed off the line by `wobble` pixels every other point.
std::vector<QPoint> path(QPoint from, const std::vector<QPoint>& corners, int step = 4,
                         int wobble = 0) {
    std::vector<QPoint> points{from};
    QPoint at = from;
    int n = 0;
    for (const QPoint corner : corners) {
        const QPoint delta = corner - at;
        // The longer axis sets the count, and the floor of one still reaches a corner nearer than
        // `step`: 120 pixels at step 30 give 4 points, 5 pixels at step 4 give 1.
        const int steps = std::max(1, std::max(std::abs(delta.x()), std::abs(delta.y())) / step);
        for (int i = 1; i <= steps; ++i) {
            QPoint p = at + delta * i / steps;
            const int push = (++n % 2 == 0) ? wobble : -wobble;
            p += std::abs(delta.x()) >= std::abs(delta.y()) ? QPoint(0, push) : QPoint(push, 0);
            points.push_back(p);
        }
        // The next leg starts from the corner itself, not from the pushed point, so wobble does
        // not add up.
        at = corner;
    }
    return points;
}

TEST(StrokeRecognizer, DirectionsFromPoints) {
    // y grows downwards, so a corner at y 200 lies up from here.
    const QPoint o(400, 300);
    const struct {
        const char* name;
        std::vector<QPoint> points;
        const char* stroke;  // as kept
    } cases[] = {
        {"left", path(o, {{300, 300}}), "L"},
        {"right with a shaky hand", path(o, {{520, 300}}, 3, 6), "R"},
        {"up", path(o, {{400, 200}}), "U"},
        {"down then right", path(o, {{400, 420}, {520, 420}}), "DR"},
        {"left then up", path(o, {{300, 300}, {300, 200}}), "LU"},
        {"up then down", path(o, {{400, 200}, {400, 320}}), "UD"},
        {"right then up, big steps", path(o, {{520, 300}, {520, 180}}, 30), "RU"},
        {"slanted right", path(o, {{520, 340}}), "R"},
        {"a shaky click", path(o, {{405, 303}, {398, 299}, {402, 306}}), ""},
        {"short of a segment", path(o, {{415, 300}}), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strokeText(strokeOfPoints(c.points)), c.stroke) << c.name;
    }
    StrokeRecognizer recognizer;
    recognizer.begin(o);
    EXPECT_FALSE(recognizer.move(o + QPoint(6, 6)));  // within the start distance
    // Measured from the same begin point, not from the move before.
    EXPECT_TRUE(recognizer.move(o + QPoint(12, 0)));
    EXPECT_TRUE(recognizer.started());
}

TEST(StrokeRecognizer, TextsAndArrows) {
    const auto stroke = strokeOfText("DR");
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(strokeArrows(*stroke), QString("↓→"));
    EXPECT_EQ(strokeText(*stroke), "DR");
    // A stroke without segments is written as "", yet "" reads back as no stroke at all.
    EXPECT_FALSE(strokeOfText("").has_value());
    // One unknown letter refuses the whole text; the valid "D" before it is not kept.
    EXPECT_FALSE(strokeOfText("DX").has_value());
}

}  // namespace
}  // namespace tarvel
