#include "browser/gestures/gesture_table.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "browser/gestures/gesture_settings_page.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "tests/support/open_browser_store.h"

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

namespace tarvel {
namespace {

// 设置 → 鼠标手势 lists each command with its stroke; a stroke chosen there is kept at once
// (and taken from the command that had it); 恢复默认 gives the defaults back.
TEST(GestureSettingsPage, StrokesChosenAreKept) {
    test::OpenBrowserStore store;
    SiteSettings settings(&store.database());
    GestureSettingsPage page(settings);
    QTreeWidget* commands = page.commands();
    ASSERT_EQ(commands->topLevelItemCount(), static_cast<int>(gestureCommands().size()));
    EXPECT_EQ(commands->topLevelItem(0)->text(0), "后退");
    EXPECT_EQ(commands->topLevelItem(0)->text(1), "←");

    commands->setCurrentItem(commands->topLevelItem(4));  // 关闭标签页, ↓→
    page.strokeBox()->setCurrentIndex(page.strokeBox()->findData(QString("L")));
    EXPECT_EQ(commands->topLevelItem(4)->text(1), "←");
    EXPECT_EQ(commands->topLevelItem(0)->text(1), "无");  // 后退 lost it
    const GestureTable kept(Preferences(settings).get(preferences::kGestureStrokes));
    EXPECT_EQ(kept.commandFor(*strokeOfText("L"))->command, Command::CloseTab);

    page.enabledBox()->setChecked(false);
    EXPECT_FALSE(Preferences(settings).get(preferences::kMouseGestures));
    page.findChild<QPushButton*>()->click();  // 恢复默认
    EXPECT_EQ(commands->topLevelItem(0)->text(1), "←");
    EXPECT_EQ(Preferences(settings).get(preferences::kGestureStrokes), "");

    // 超级拖拽: on, behind, by default; in front, or off, as chosen.
    EXPECT_TRUE(page.superDragBox()->isChecked());
    page.dragPlaceBox()->setCurrentIndex(1);
    EXPECT_TRUE(Preferences(settings).get(preferences::kSuperDragInFront));
    page.superDragBox()->setChecked(false);
    EXPECT_FALSE(Preferences(settings).get(preferences::kSuperDrag));
    EXPECT_FALSE(page.dragPlaceBox()->isEnabled());
}

}  // namespace
}  // namespace tarvel
