// The tab strip's habits as a user meets them: the mouse through the X server (xdotool) on the
// strip of a real window.
#include <QApplication>
#include <QMenu>

#include "browser/session/session_keeper.h"
#include "browser/session/session_store.h"
#include "browser/site_settings/preferences.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class TabHabitsE2E : public KeyboardE2E {
protected:
    QString addressOf(int tab) { return browser.window()->tabs().tabText(tab, 1); }
    QString address(const std::string& path) { return QString::fromStdString(browser.url(path)); }
    // The pointer over a tab of the strip, where the X server puts it.
    QStringList overTab(int tab) {
        const QPoint at = strip().mapToGlobal(strip().tabRect(tab).center());
        return {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2"};
    }
    void choose(int tab, const QString& item) {
        QTest::mouseClick(&strip(), Qt::RightButton, {}, strip().tabRect(tab).center());
        QMenu* menu = nullptr;
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        bool found = false;
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                found = true;
                action->trigger();
            }
        }
        menu->close();
        ASSERT_TRUE(found) << item.toStdString();
    }
};

// A double click on a tab closes it; after the current tab closes, the one to its left
// becomes current.
TEST_F(TabHabitsE2E, ADoubleClickClosesATabAndTheLeftOneFollowsAClose) {
    openTab("/b");
    openTab("/home");
    press(Qt::Key_2, Qt::ControlModifier);  // /b
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_EQ(addressOf(1), address("/a"));
    EXPECT_EQ(browser.window()->tabs().isCurrent(browser.window()->tabs().handleAt(1)), true);

    ASSERT_TRUE(xdotool(overTab(2) << "click"
                                   << "--repeat"
                                   << "2"
                                   << "--delay"
                                   << "80"
                                   << "1"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    EXPECT_EQ(addressOf(1), address("/a"));
}

// The wheel over the strip picks the tab beside the current one; a pinned tab stays first,
// outlives 关闭其他标签页 and comes back pinned with the session.
TEST_F(TabHabitsE2E, TheWheelPicksTabsAndAPinnedTabStaysAcrossARestart) {
    openTab("/b");
    openTab("/home");
    ASSERT_TRUE(xdotool(overTab(2) << "click"
                                   << "4"));  // turned away: the tab to the left
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().currentIndex() == 2; }));
    ASSERT_TRUE(xdotool(overTab(2) << "click"
                                   << "5"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().currentIndex() == 3; }));

    ASSERT_NO_FATAL_FAILURE(choose(2, "固定标签页"));
    ASSERT_TRUE(strip().isPinned(1));
    EXPECT_EQ(addressOf(1), address("/b"));
    EXPECT_LT(strip().tabRect(1).width(), 50);
    ASSERT_NO_FATAL_FAILURE(choose(3, "关闭其他标签页"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(addressOf(1), address("/b"));
    EXPECT_EQ(addressOf(2), address("/home"));

    SessionKeeper::setRestoresEveryStart(browser.window()->siteSettings(), true);
    // Saved within a second: the pinned tab first, the other behind it.
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        const SavedSession kept = SessionStore(&browser.store().database()).load();
        return kept.tabs.size() == 2 && kept.tabs[0].pinned && !kept.tabs[1].pinned &&
               kept.tabs[0].address == address("/b") && kept.tabs[1].address == address("/home");
    }));
    browser.restart();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_TRUE(strip().isPinned(1));
    EXPECT_FALSE(strip().isPinned(2));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return addressOf(1) == address("/b"); }));
}

// Chosen in 设置: closing the last tab opens the home page in its place, and the window stays.
TEST_F(TabHabitsE2E, ClosingTheLastTabCanOpenTheHomePage) {
    Preferences(browser.window()->siteSettings()).set(preferences::kLastTabOpensHome, true);
    ASSERT_TRUE(loadAndWait("/b"));
    const BrowserKey last = browser.window()->tabs().handleAt(1);
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return strip().count() == 1 && browser.window()->tabs().handleAt(1) != last &&
               addressOf(1) == address("/a");
    }));
    EXPECT_TRUE(browser.window()->isVisible());
}

}  // namespace
}  // namespace tarvel::test
