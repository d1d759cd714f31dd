#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include "tests/browser/shell/shell_fixture.h"

namespace tarvel::test {
namespace {

using PageEventHandlerTest = ShellFixture;

// onBeforePopup leaves its choice in the handler for nextInBackground to report. The background
// case is followed by foreground ones, so a choice that stuck from the popup before would be
// caught.
TEST_F(PageEventHandlerTest, PopupDispositions) {
    using D = WindowDisposition;
    const std::pair<D, bool> cases[] = {
        {D::NewForegroundTab, false},
        {D::NewBackgroundTab, true},
        {D::NewPopup, false},
        {D::NewWindow, false},
    };
    // Every page-opened browser is a tab (a window with features too); only a background
    // disposition leaves the current tab in front.
    for (const auto& [disposition, behind] : cases) {
        EXPECT_EQ(handler->onBeforePopup(1, disposition), PopupPlacement::BrowserArea)
            << static_cast<int>(disposition);
        EXPECT_EQ(handler->nextInBackground(), behind) << static_cast<int>(disposition);
    }
}

TEST_F(PageEventHandlerTest, EngineStartUp) {
    EngineSettings settings;
    handler->onComponentInit(settings);
    EXPECT_EQ(settings.cachePath, "/run/Userdata");
    EXPECT_EQ(settings.userDataPath, "/run/Userdata");
    EXPECT_TRUE(settings.persistSessionCookies);
    EXPECT_TRUE(settings.persistUserPreferences);
    EXPECT_EQ(settings.locale, "zh-CN");

    EngineCommandLine commandLine;
    handler->onCommandLineInit(commandLine);
    // The list is compared as a whole, so the order of the switches counts as well as their text.
    EXPECT_EQ(commandLine.switches, QStringList({"--ppapi-flash-version=27.0.0.187",
                                                 "--ppapi-flash-path=/run/pepflashplayer32.dll",
                                                 "--enable-npapi", "--allow-outdated-plugins"}));
    EXPECT_EQ(handler->commandLineCopy(), commandLine.switches);

    handler->onEngineReady();
    // Readiness creates exactly one browser, on the local start page; LoadStartAndEnd follows that
    // page on to the home page.
    EXPECT_EQ(engine.created, std::vector<QString>{"file:///run/log.html"});
}

TEST_F(PageEventHandlerTest, PageReportsReachTabAndToolbar) {
    const auto keys = openTabs(2);
    handler->onAddressChanged(keys[0], "http://first/");
    EXPECT_EQ(tabs.tabText(1, 1), "http://first/");
    // An address report alone puts the tab into the loading state, with no onLoadStart before it.
    EXPECT_EQ(strip.state(1), ui::TabStrip::Loading);
    handler->onTitleChanged(keys[0], "新闻中心");
    EXPECT_EQ(strip.caption(1), "新闻中心");
    EXPECT_EQ(tabs.tabText(1, 2), "新闻中心");

    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    handler->onIconChanged(keys[0], QIcon(QPixmap::fromImage(image)));
    // The icon's arrival ends the loading state here, although onLoadEnd was never called.
    EXPECT_EQ(strip.state(1), ui::TabStrip::Loaded);
    EXPECT_FALSE(strip.icon(1).isNull());

    // The buttons show the current tab's state only; another tab's is kept for it.
    view.back = false;
    handler->onLoadingStateChanged(keys[0], true, true, false);
    EXPECT_FALSE(view.back);
    EXPECT_TRUE(tabs.state(1)->canGoBack);
    handler->onLoadingStateChanged(keys[1], true, true, false);
    EXPECT_TRUE(view.back);
    EXPECT_FALSE(view.forward);

    handler->onDisplayModeChanged(keys[1], true);
    handler->onDisplayModeChanged(keys[1], false);
    // Both reports are passed on in order, on and then off, not only the final state.
    EXPECT_EQ(fullScreenReports, (std::vector<bool>{true, false}));

    EXPECT_FALSE(handler->onContextMenu(keys[1]));
    EXPECT_EQ(engine.calls.back(), QString("copy %1").arg(keys[1]));
}

TEST_F(PageEventHandlerTest, LoadStartAndEnd) {
    const auto keys = openTabs(1);
    QSignalSpy started(&handler->events(), &PageEvents::loadStarted);
    QSignalSpy loaded(&handler->events(), &PageEvents::pageLoaded);
    // Makes the engine say that this browser can go back, before the load starts. The button still
    // goes off during the load and comes on only at its end.
    engine.back.insert(keys[0]);
    handler->onLoadStart(keys[0]);
    EXPECT_FALSE(view.back);
    EXPECT_FALSE(view.forward);
    EXPECT_EQ(strip.state(1), ui::TabStrip::Loading);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started[0][0].value<BrowserKey>(), keys[0]);

    handler->onAddressChanged(keys[0], "file:///run/log.html");
    handler->onTitleChanged(keys[0], "初始化");
    handler->onLoadEnd(keys[0], 200);
    EXPECT_EQ(strip.state(1), ui::TabStrip::Loaded);
    EXPECT_TRUE(view.back);
    ASSERT_EQ(loaded.count(), 1);
    // The second argument of pageLoaded is the status code given to onLoadEnd.
    EXPECT_EQ(loaded[0][1].toInt(), 200);
    EXPECT_EQ(loadsEnded, 1);
    EXPECT_TRUE(visits.empty());  // the start page is never kept in the history
    // The first finished load moves the current tab on to the home page, only that one.
    EXPECT_EQ(engine.calls.filter("load").size(), 1);
    // Having reported the start page as loaded, the handler sends the same browser to the home
    // address.
    EXPECT_EQ(engine.calls.back(), QString("load %1 http://home.test/").arg(keys[0]));
    handler->onAddressChanged(keys[0], "http://home.test/");
    handler->onLoadEnd(keys[0], 200);
    // The count stays at one: finishing the home page must not trigger another load, which would
    // otherwise repeat without end.
    EXPECT_EQ(engine.calls.filter("load").size(), 1);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].first, "http://home.test/");
    // Nor in the home page's back list.
    EXPECT_EQ(engine.calls.filter("forget").size(), 1);
    // Back was on when the start page finished. With that entry forgotten, the home page has
    // nothing before it.
    EXPECT_FALSE(view.back);
    handler->onAddressChanged(keys[0], "http://next.test/");
    handler->onLoadEnd(keys[0], 200);
    EXPECT_EQ(engine.calls.filter("forget").size(), 1);  // once only
}

TEST_F(PageEventHandlerTest, EventsForABrowserWithoutATabChangeNoTab) {
    openTabs(1);
    // Sets the texts in the tab model only. The strip keeps its initial caption, which is why 新标签页
    // is expected below and not "kept".
    tabs.setTexts(1, "http://kept/", true, "kept", true);
    // No tab has this key, so each lookup by browser fails; the handler must then drop the report
    // and not fall back on the current tab.
    const BrowserKey stranger = 999;
    handler->onAddressChanged(stranger, "http://other/");
    handler->onTitleChanged(stranger, "other");
    handler->onCanClose(stranger);
    handler->onLoadStart(stranger);
    handler->onLoadingStateChanged(stranger, false, true, true);
    handler->onLoadEnd(stranger, 200);
    EXPECT_EQ(tabs.tabCount(), 1);
    EXPECT_EQ(strip.count(), 1);
    EXPECT_EQ(tabs.tabText(1, 1), "http://kept/");
    EXPECT_EQ(strip.caption(1), "新标签页");
    EXPECT_TRUE(visits.empty());
    // Nor do the buttons show its state: it is no current tab.
    EXPECT_FALSE(view.back);
    EXPECT_FALSE(view.forward);
    // A stranger's closing is not taken for the closing of the one open tab.
    EXPECT_EQ(lastTabClosed, 0);
}

TEST_F(PageEventHandlerTest, CommandsActOnTheCurrentTabOnly) {
    commands->reloadPage();  // no tab: nothing
    EXPECT_TRUE(engine.calls.isEmpty());
    const auto keys = openTabs(2);
    view.address = "example.com/没有协议";
    commands->visitAddress();
    // The address goes to the engine as typed: no scheme is added and the Chinese is not encoded.
    EXPECT_EQ(engine.calls.back(), QString("load %1 example.com/没有协议").arg(keys[1]));
    commands->goBack();  // cannot go back: nothing
    // The one call is the earlier load; goBack sent nothing because the engine had no back entry
    // for the tab. Inserting the key below lets the same command through.
    EXPECT_EQ(engine.calls.size(), 1);
    engine.back.insert(keys[1]);
    commands->goBack();
    EXPECT_EQ(engine.calls.back(), QString("back %1").arg(keys[1]));
}

// Only the address box's loads are typed (the engine's internal addresses open from them alone):
// what the box sends, here or in a new tab; never a load or a tab the browser opens on another's
// word, nor a drop.
TEST_F(PageEventHandlerTest, OnlyTheAddressBoxsLoadsAreTyped) {
    engine.makesBrowsers = true;
    openTabs(1);
    view.address = "chrome://gpu";
    commands->visitAddress();
    commands->visitAddressInNewTab();
    commands->loadInCurrentTab("chrome://settings");
    commands->openInNewTab("chrome://version");
    EXPECT_EQ(commands->droppedTarget("chrome://crash"), "");  // (no search engine here)
    EXPECT_EQ(commands->droppedTarget("http://a.test/"), "http://a.test/");
    EXPECT_EQ(engine.typed, (std::vector<QString>{"chrome://gpu", "chrome://gpu"}));
}

}  // namespace
}  // namespace tarvel::test
