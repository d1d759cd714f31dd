#pragma once

#include <QPoint>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// A mouse stroke: the directions the pointer moved in, one after another (←↑ is "left, then
// up"), written with the letters L R U D where it is kept ("LU").
enum class StrokeDirection { Left, Right, Up, Down };
using Stroke = std::vector<StrokeDirection>;

std::string strokeText(const Stroke& stroke);               // "LU"
std::optional<Stroke> strokeOfText(std::string_view text);  // nothing for another text
QString strokeArrows(const Stroke& stroke);                 // "←↑"

// Reads a stroke from the points the pointer passed while the right button was held. Nothing
// is a stroke until the pointer has gone kStartDistance from the press (a shaky click stays a
// click); from then on a direction counts once the pointer has gone kSegment pixels mostly
// along one axis since the last turn, and a wobble shorter than that is no turn.
class StrokeRecognizer {
public:
    static constexpr int kStartDistance = 10;
    static constexpr int kSegment = 25;

    void begin(QPoint at);
    // The pointer moved: true once the stroke has begun.
    bool move(QPoint to);
    bool started() const { return started_; }
    const Stroke& stroke() const { return stroke_; }
    // Every point passed since the press, for the trail drawn.
    const std::vector<QPoint>& points() const { return points_; }

private:
    QPoint pressed_;
    QPoint anchor_;  // where the last direction was last seen going on
    bool started_ = false;
    Stroke stroke_;
    std::vector<QPoint> points_;
};

// Reads a whole list of points as the recognizer would (a test's and a bench's shortcut).
Stroke strokeOfPoints(const std::vector<QPoint>& points);

}  // namespace tarvel
