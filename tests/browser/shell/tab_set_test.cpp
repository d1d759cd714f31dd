#include <gtest/gtest.h>

#include "tests/browser/shell/shell_fixture.h"

namespace tarvel::test {
namespace {

using TabSetTest = ShellFixture;

TEST_F(TabSetTest, ReportedBrowserGetsANewCurrentTab) {
    const auto keys = openTabs(2);
    EXPECT_EQ(strip.count(), 2);
    EXPECT_EQ(tabs.tabCount(), 2);
    EXPECT_EQ(strip.caption(2), "新标签页");
    EXPECT_EQ(strip.currentIndex(), 2);
    EXPECT_EQ(strip.state(2), ui::TabStrip::Plain);
    EXPECT_EQ(tabs.handleAt(2), keys[1]);
    EXPECT_EQ(engine.shown.back(), keys[1]);
    EXPECT_EQ(relayouts, 2);
    EXPECT_EQ(view.address, "");  // the address box is left as it was
}

// A tab opened in front takes the keyboard focus when a page had it (a page opened it), and
// leaves it where it is otherwise (the address box, after Ctrl+T); one behind never takes it.
TEST_F(TabSetTest, ATabOpenedInFrontOfAFocusedPageTakesTheFocus) {
    openTabs(1);
    engine.focused.clear();
    pageFocused = true;
    const BrowserKey front = engine.addBrowser();
    EXPECT_EQ(engine.focused, std::vector<BrowserKey>{front});

    tabSet->placeBrowser(engine.nextKey, 0, true);
    engine.addBrowser();
    EXPECT_EQ(engine.focused, std::vector<BrowserKey>{front});

    pageFocused = false;
    engine.addBrowser();
    EXPECT_EQ(engine.focused, std::vector<BrowserKey>{front});
}

// The tabs' order follows the strip's, each tab keeping its browser and state; the keys move
// the current tab within the ends.
TEST_F(TabSetTest, MovedTabsKeepTheirBrowsersAndStates) {
    const auto keys = openTabs(3);
    tabs.setTexts(1, "http://a/", true, "A", true);
    int reordered = 0;
    QObject::connect(tabSet.get(), &TabSet::tabsReordered, [&reordered] { ++reordered; });
    strip.moveTab(1, 3);
    emit strip.tabMoved(1, 3);
    EXPECT_EQ(tabs.handleAt(3), keys[0]);
    EXPECT_EQ(tabs.handleAt(1), keys[1]);
    EXPECT_EQ(tabs.tabText(3, 1), "http://a/");
    EXPECT_EQ(reordered, 1);

    strip.setCurrentIndex(1);
    tabSet->moveCurrentTab(-1);  // already first
    EXPECT_EQ(reordered, 1);
    tabSet->moveCurrentTab(1);
    EXPECT_EQ(strip.currentIndex(), 2);
    EXPECT_EQ(tabs.handleAt(2), keys[1]);
    EXPECT_EQ(reordered, 2);
}

TEST_F(TabSetTest, NewTabAsksForTheHomePageAtTheEnd) {
    openTabs(3);
    strip.setCurrentIndex(1);
    tabSet->newTab();
    EXPECT_EQ(engine.created, std::vector<QString>{"http://home.test/"});
    EXPECT_EQ(view.address, "http://home.test/");
    EXPECT_EQ(strip.count(), 3);  // the tab comes when the engine reports the browser
    const BrowserKey key = engine.addBrowser();
    EXPECT_EQ(tabs.indexOf(key), 4);
    EXPECT_EQ(strip.currentIndex(), 4);
}

TEST_F(TabSetTest, ClosingKeepsOrMovesTheCurrentTab) {
    struct Case {
        const char* name;
        int current;  // before
        int closed;
        int expectedCurrent;
        int expectedShownTab;  // position (before the close) of the tab shown afterwards
    };
    const Case cases[] = {
        {"before the current tab", 3, 1, 2, 3},
        {"the current tab", 3, 3, 2, 2},
        {"after the current tab", 2, 4, 2, 2},
        {"the first tab while current", 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngine fresh;
        FakeNavigationView freshView;
        ui::TabStrip freshStrip;
        TabList freshTabs(fresh, freshView);
        int ended = 0;
        TabSet set(freshStrip, freshTabs, freshView,
                   TabSet::Hooks{{}, {}, {}, [&ended] { ++ended; }, {}, {}});
        PageEventHandler events("/run", fresh, freshTabs, set, freshStrip, freshView, *commands);
        fresh.start(&events, nullptr);
        std::vector<BrowserKey> keys;
        for (int i = 0; i < 4; ++i) {
            keys.push_back(fresh.addBrowser());
            freshTabs.setTexts(i + 1, QString("http://page/%1").arg(i + 1), true, "", false);
        }
        freshStrip.setCurrentIndex(c.current);
        fresh.closeBrowser(keys[static_cast<size_t>(c.closed - 1)]);
        EXPECT_EQ(freshStrip.count(), 3);
        EXPECT_EQ(freshTabs.tabCount(), 3);
        EXPECT_EQ(freshStrip.currentIndex(), c.expectedCurrent);
        EXPECT_EQ(fresh.shown.back(), keys[static_cast<size_t>(c.expectedShownTab - 1)]);
        EXPECT_EQ(freshView.address, QString("http://page/%1").arg(c.expectedShownTab));
        EXPECT_EQ(ended, 0);
    }
}

TEST_F(TabSetTest, ClosingTheOnlyTabEndsTheProgram) {
    const auto keys = openTabs(1);
    engine.closeBrowser(keys[0]);
    EXPECT_EQ(strip.count(), 0);
    EXPECT_EQ(lastTabClosed, 1);
}

TEST_F(TabSetTest, RefusedCloseKeepsTheTab) {
    const auto keys = openTabs(2);
    tabSet->onTabCloseClicked(1);
    EXPECT_EQ(engine.closeRequests, std::vector<BrowserKey>{keys[0]});
    EXPECT_EQ(strip.count(), 2);  // the page did not report a close
    EXPECT_EQ(tabs.tabCount(), 2);
}

TEST_F(TabSetTest, SelectingATabShowsItsStateAndRefreshesTheStar) {
    const auto keys = openTabs(2);
    tabs.setTexts(1, "http://one/", true, "one", true);
    tabs.setNavigation(1, true, false);
    tabs.setTexts(2, "http://two/", true, "two", true);
    strip.setCurrentIndex(1);
    tabSet->onTabSelected(1);
    EXPECT_EQ(engine.shown.back(), keys[0]);
    EXPECT_EQ(engine.focused.back(), keys[0]);
    EXPECT_EQ(view.address, "http://one/");
    EXPECT_TRUE(view.back);
    EXPECT_FALSE(view.forward);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TabSetTest, PositionsOutsideTheListDoNothing) {
    openTabs(1);
    EXPECT_EQ(tabs.handleAt(0), 0);
    EXPECT_EQ(tabs.handleAt(2), 0);
    EXPECT_EQ(tabs.indexOf(12345), 0);
    EXPECT_EQ(tabs.tabText(5, 1), "");
    EXPECT_EQ(tabs.tabText(1, 3), "");
    tabs.removeTab(0);
    tabs.closeTabBrowser(7);
    EXPECT_EQ(tabs.tabCount(), 1);
    EXPECT_TRUE(engine.closeRequests.empty());
}

// The current tab's new address shows in the box, once; a tab in the background only keeps
// its own.
TEST_F(TabSetTest, AddressIsShownOnlyWhenItChanges) {
    openTabs(2);  // the second is current
    view.address = "typed";
    tabs.setTexts(1, "http://a/", true, "", false);  // a background tab: kept, not shown
    EXPECT_EQ(view.address, "typed");
    EXPECT_EQ(tabs.tabText(1, 1), "http://a/");
    tabs.setTexts(2, "http://b/", true, "", false);
    EXPECT_EQ(view.address, "http://b/");
    view.address = "typed";
    tabs.setTexts(2, "http://b/", true, "", false);  // the same address again
    EXPECT_EQ(view.address, "typed");
    tabs.setTexts(1, "", false, "title", true);
    EXPECT_EQ(tabs.tabText(1, 2), "title");
    EXPECT_EQ(tabs.tabText(1, 1), "http://a/");
}

}  // namespace
}  // namespace tarvel::test

namespace tarvel::test {
namespace {

using TabHabitsTest = ShellFixture;

// Which tab follows a closed current one: the left (the default) or the right as chosen, and a
// tab a page opened in front hands back to its opener when closed before another tab is picked.
TEST_F(TabHabitsTest, TheTabAfterACloseIsTheChosenSideOrTheOpener) {
    struct Case {
        const char* name;
        bool right;
        bool openFromFirst;  // the fourth tab was opened in front from the first
        bool pickedBetween;  // the user picked another tab before closing it
        int closed;
        int expected;  // the current tab afterwards, by its place before the close
    };
    const Case cases[] = {
        {"left", false, false, false, 2, 1},
        {"right", true, false, false, 2, 3},
        {"right at the end", true, false, false, 4, 3},
        {"back to the opener", true, true, false, 2, 1},
        {"the opener forgotten", true, true, true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (tabs.tabCount() > 0) {
            engine.closeBrowser(tabs.handleAt(1));
        }
        habits.rightAfterClose = c.right;
        std::vector<BrowserKey> keys = openTabs(3);
        if (c.openFromFirst) {
            tabSet->showTab(1);
            tabSet->placeOpened(engine.nextKey, keys[0], false);
            keys.insert(keys.begin() + 1, engine.addBrowser());  // in front, right after it
            ASSERT_EQ(strip.currentIndex(), 2);
            if (c.pickedBetween) {
                tabSet->showTab(4);
                tabSet->showTab(2);
            }
        } else {
            keys.push_back(engine.addBrowser());
        }
        tabSet->showTab(c.closed);
        engine.closeBrowser(keys[static_cast<std::size_t>(c.closed - 1)]);
        EXPECT_EQ(tabs.handleAt(strip.currentIndex()),
                  keys[static_cast<std::size_t>(c.expected - 1)]);
        EXPECT_EQ(engine.shown.back(), keys[static_cast<std::size_t>(c.expected - 1)]);
    }
}

// A double click closes a tab, and the wheel over the strip picks the tabs beside the current
// one; with both turned off, neither does (the wheel scrolls the strip instead).
TEST_F(TabHabitsTest, DoubleClickAndWheelFollowTheChoices) {
    const auto keys = openTabs(4);
    emit strip.wheelTurned(1);
    EXPECT_EQ(strip.currentIndex(), 3);
    EXPECT_EQ(engine.shown.back(), keys[2]);
    emit strip.wheelTurned(5);  // no wrapping past the first
    EXPECT_EQ(strip.currentIndex(), 1);
    emit strip.wheelTurned(-1);
    EXPECT_EQ(strip.currentIndex(), 2);
    emit strip.tabDoubleClicked(2);
    EXPECT_EQ(engine.closeRequests, std::vector<BrowserKey>{keys[1]});  // the page may refuse

    habits.doubleClickCloses = false;
    habits.wheelSwitches = false;
    emit strip.tabDoubleClicked(1);
    emit strip.wheelTurned(-1);
    EXPECT_EQ(engine.closeRequests.size(), 1u);
    EXPECT_EQ(strip.currentIndex(), 2);
}

// Pinning moves the tab's browser with it; new tabs come after the pinned ones, and the keys
// move a tab only among its own kind.
TEST_F(TabHabitsTest, PinnedTabsKeepTheirBrowsersFirst) {
    const auto keys = openTabs(3);
    tabs.setTexts(3, "http://c/", true, "C", true);
    int reordered = 0;
    QObject::connect(tabSet.get(), &TabSet::tabsReordered, [&reordered] { ++reordered; });
    tabSet->setPinned(3, true);
    EXPECT_EQ(reordered, 1);
    EXPECT_TRUE(strip.isPinned(1));
    EXPECT_EQ(tabs.handleAt(1), keys[2]);
    EXPECT_EQ(tabs.tabText(1, 1), "http://c/");
    EXPECT_EQ(strip.currentIndex(), 1);

    tabSet->placeBrowser(engine.nextKey, 1, false);
    const BrowserKey fresh = engine.addBrowser();
    EXPECT_EQ(tabs.indexOf(fresh), 2);
    tabSet->moveCurrentTab(-1);  // the new tab may not go among the pinned
    EXPECT_EQ(tabs.indexOf(fresh), 2);
    tabSet->setPinned(1, false);
    EXPECT_EQ(strip.pinnedCount(), 0);
    EXPECT_EQ(tabs.handleAt(1), keys[2]);
}

}  // namespace
}  // namespace tarvel::test
