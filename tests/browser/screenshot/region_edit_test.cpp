/*
 * Drives RegionEdit through press, drag and release without a window and compares the region left
 * behind, then checks which grip lies under a point and how a region is converted to device
 * pixels. A press on a grip changes the region that is there; elsewhere it starts a new one.
 */
#include "browser/screenshot/region_edit.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// Presses, drags and releases over a region of 400 × 300, from a region already there.
TEST(RegionEdit, DraggingDrawsMovesAndResizesWithinTheBounds) {
    struct Case {
        const char* name;
        QRect before;  // the region there before the press (empty: none)
        QPoint press;
        QPoint to;
        QRect expected;
    };
    // In the moving case the drag of (350, 270) would put the corner at (360, 280); it stops at
    // (300, 250), where 100 × 50 still fits. In the corner case the sides at 110 and 60 stay
    // fixed, and the region turns over to their far side.
    const Case cases[] = {
        {"a new region", {}, {10, 10}, {110, 60}, {10, 10, 100, 50}},
        {"drawn backwards", {}, {110, 60}, {10, 10}, {10, 10, 100, 50}},
        {"drawn past the edge", {}, {350, 250}, {500, 400}, {350, 250, 50, 50}},
        {"moved, and stopped whole at the edge",
         {10, 10, 100, 50},
         {50, 30},
         {400, 300},
         {300, 250, 100, 50}},
        {"the right side widened", {10, 10, 100, 50}, {109, 35}, {209, 35}, {10, 10, 200, 50}},
        {"a corner past the opposite one",
         {10, 10, 100, 50},
         {10, 10},
         {150, 100},
         {110, 60, 40, 40}},
        {"a press outside starts anew",
         {10, 10, 100, 50},
         {300, 200},
         {320, 220},
         {300, 200, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionEdit edit(QRect(0, 0, 400, 300));
        edit.setRegion(c.before);
        edit.press(c.press);
        EXPECT_TRUE(edit.dragging());
        // The stop halfway shows that the result depends on the press and the last point, not on a
        // sum of the drags.
        edit.drag((c.press + c.to) / 2);
        edit.drag(c.to);
        edit.release();
        EXPECT_FALSE(edit.dragging());
        EXPECT_EQ(edit.region(), c.expected);
        EXPECT_EQ(edit.handles().size(), 8u);
    }
}

TEST(RegionEdit, HandlesAndGripsAndDevicePixels) {
    RegionEdit edit(QRect(0, 0, 400, 300));
    EXPECT_EQ(edit.gripAt({50, 50}), RegionEdit::Grip::None);
    EXPECT_TRUE(edit.handles().empty());
    edit.setRegion({10, 10, 100, 50});
    EXPECT_EQ(edit.gripAt({10, 10}), RegionEdit::Grip::TopLeft);
    // The last pixel inside is at 10 + 100 - 1 = 109 across and 10 + 50 - 1 = 59 down.
    EXPECT_EQ(edit.gripAt({109, 59}), RegionEdit::Grip::BottomRight);
    EXPECT_EQ(edit.gripAt({60, 10}), RegionEdit::Grip::Top);
    EXPECT_EQ(edit.gripAt({50, 35}), RegionEdit::Grip::Move);
    EXPECT_EQ(edit.gripAt({200, 200}), RegionEdit::Grip::None);

    EXPECT_EQ(deviceRect({10, 10, 100, 50}, 2.0, {800, 600}), QRect(20, 20, 200, 100));
    // Fractions widen the result: the right edge 111 × 1.5 = 166.5 goes up to 167, and 167 - 15 =
    // 152.
    EXPECT_EQ(deviceRect({10, 10, 101, 51}, 1.5, {600, 450}), QRect(15, 15, 152, 77));
    // Doubled, the region would end at (820, 620), so it is cut to the 800 × 600 image.
    EXPECT_EQ(deviceRect({390, 290, 20, 20}, 2.0, {800, 600}), QRect(780, 580, 20, 20));
}

}  // namespace
}  // namespace tarvel
