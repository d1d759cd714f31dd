#include "browser/gestures/gesture_table.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(GestureTable, DefaultsChangesAndWhatIsKept) {
    const GestureTable defaults;
    const struct {
        const char* stroke;
        Command command;
    } defaultStrokes[] = {
        {"L", Command::Back},           {"R", Command::Forward},   {"U", Command::ScrollToTop},
        {"D", Command::ScrollToBottom}, {"DR", Command::CloseTab}, {"LU", Command::ReopenClosedTab},
        {"UD", Command::Reload},        {"RU", Command::NewTab},   {"UL", Command::PreviousTab},
        {"UR", Command::NextTab},
    };
    for (const auto& d : defaultStrokes) {
        const GestureCommand* command = defaults.commandFor(*strokeOfText(d.stroke));
        ASSERT_NE(command, nullptr) << d.stroke;
        EXPECT_EQ(command->command, d.command) << d.stroke;
    }
    EXPECT_EQ(defaults.commandFor(*strokeOfText("LRLR")), nullptr);
    EXPECT_EQ(defaults.overrides(), "");

    // Back on ←→ takes nothing else's; forward's → given to closing a tab leaves forward none.
    GestureTable changed("back=LR;close_tab=R;nonsense=L;reload=XY");
    EXPECT_EQ(changed.commandFor(*strokeOfText("LR"))->command, Command::Back);
    EXPECT_EQ(changed.commandFor(*strokeOfText("L")), nullptr);
    EXPECT_EQ(changed.commandFor(*strokeOfText("R"))->command, Command::CloseTab);
    EXPECT_FALSE(changed.strokeOf("forward").has_value());
    EXPECT_EQ(changed.commandFor(*strokeOfText("UD"))->command, Command::Reload);  // kept
    // What is kept reads back the same.
    const GestureTable again(changed.overrides());
    EXPECT_EQ(again.overrides(), changed.overrides());
    EXPECT_EQ(changed.overrides(), "back=LR;forward=;close_tab=R");
}

}  // namespace
}  // namespace tarvel
