// The features as the window wires them, driven by the page events of a fake engine: each
// connects itself (listenTo) and does its commands; no test here reaches into the window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "browser/commands/command.h"
#include "browser/page_tools/find_bar.h"
#include "browser/page_tools/page_tools.h"
#include "browser/safety/page_safety.h"
#include "browser/session/session_keeper.h"
#include "browser/session/session_store.h"
#include "browser/shell/address_suggestions.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "browser/storage/browser_database.h"
#include "common/ui/edit_box.h"
#include "common/ui/edit_marks.h"
#include "common/ui/page_bars.h"
#include "tests/browser/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {
namespace {

// A window's parts on a fake engine, with cnn/browser.db in a folder of its own.
class FeaturesTest : public ShellFixture {
protected:
    FeaturesTest() {
        std::filesystem::create_directories(dir / "cnn");
        store.open(dir.path());
        settings = std::make_unique<SiteSettings>(&store.database());
        addressBox.resize(400, 24);
        marks = std::make_unique<ui::EditMarks>(&addressBox);
    }
    ~FeaturesTest() override {
        session.reset();
        safety.reset();
        tools.reset();
        store.close();
    }

    void makeSession() {
        SessionKeeper::Tabs t;
        t.count = [this] { return tabs.tabCount(); };
        t.keyAt = [this](int index) { return tabs.handleAt(index); };
        t.indexOf = [this](BrowserKey key) { return tabs.indexOf(key); };
        t.address = [this](int index) { return tabs.tabText(index, 1); };
        t.title = [this](int index) { return tabs.tabText(index, 2); };
        t.current = [this] { return tabSet->currentTab(); };
        t.showTexts = [this](int index, const QString& address, const QString& title) {
            tabs.setTexts(index, address, true, title, true);
        };
        t.select = [this](int index) { tabSet->showTab(index); };
        t.place = [this](BrowserKey key, int place, bool inBackground) {
            tabSet->placeBrowser(key, place, inBackground);
        };
        session =
            std::make_unique<SessionKeeper>(engine, *settings, &store.database(), std::move(t));
        session->listenTo(handler->events(), commands->handlers());
    }

    void makeSafety() {
        PageSafety::Hooks h;
        h.currentBrowser = [this] { return commands->currentBrowser(); };
        h.pageAddress = [this](BrowserKey b) { return tabs.tabText(tabs.indexOf(b), 1); };
        h.openInNewTab = [](const QString&) {};
        h.markCrashed = [this](BrowserKey b, bool crashed) {
            strip.setState(tabs.indexOf(b), crashed ? ui::TabStrip::Crashed : ui::TabStrip::Loaded);
        };
        h.markHeld = [this](BrowserKey b, const QString& caption) {
            strip.setCaption(tabs.indexOf(b), caption);
        };
        h.openHomePage = [] {};
        h.showBar = [this](ui::InfoBar* bar) { bars.showBar(bar); };
        h.loading = [](BrowserKey) { return false; };
        safety =
            std::make_unique<PageSafety>(engine, *settings, *marks, &area, std::move(h), nullptr);
        safety->listenTo(handler->events());
    }

    void makeTools() {
        PageTools::Hooks h;
        h.currentBrowser = [this] { return commands->currentBrowser(); };
        h.currentTitle = [] { return QString("页"); };
        tools = std::make_unique<PageTools>(engine, *settings, *marks, &bars, std::move(h));
        bars.addBar(tools->findBar());
        tools->listenTo(handler->events(), commands->handlers());
    }

    // The engine's reports of a finished load of address in the tab of browser.
    void load(BrowserKey browser, const QString& address, const QString& title) {
        handler->onLoadStart(browser);
        handler->onAddressChanged(browser, address);
        handler->onTitleChanged(browser, title);
        handler->onLoadEnd(browser, 200);
    }

    TempDir dir;
    BrowserDatabase store;
    std::unique_ptr<SiteSettings> settings;
    QLineEdit addressBox;
    std::unique_ptr<ui::EditMarks> marks;
    QWidget area;
    ui::PageBars bars;
    std::unique_ptr<SessionKeeper> session;
    std::unique_ptr<PageSafety> safety;
    std::unique_ptr<PageTools> tools;
};

// The session follows the tabs through the page events: a closed tab joins the closed ones and
// Ctrl+Shift+T's command brings it back with its back/forward list; the tabs are kept within a
// second of a change.
TEST_F(FeaturesTest, TheSessionFollowsThePagesAndReopensAClosedTab) {
    makeSession();
    const auto keys = openTabs(2);
    load(keys[0], "http://a.test/", "甲");
    load(keys[1], "http://b.test/", "乙");
    engine.histories[keys[1]] = "b's list";
    engine.closeBrowser(keys[1]);
    EXPECT_TRUE(session->hasClosedTabs());

    engine.makesBrowsers = true;
    EXPECT_TRUE(commands->execute(Command::ReopenClosedTab));
    ASSERT_EQ(engine.toReport.size(), 1u);
    const BrowserKey reopened = engine.toReport.front();
    engine.reportCreated();
    EXPECT_EQ(tabs.indexOf(reopened), 2);                                     // where it was
    EXPECT_TRUE(engine.calls.contains(QString("restore %1").arg(reopened)));  // its list
    EXPECT_FALSE(session->hasClosedTabs());
    load(reopened, "http://b.test/", "乙");  // the engine reports the restored page

    // Kept a moment after the change, by the session's timer: both tabs, as they are now.
    SavedSession kept;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            kept = SessionStore(&store.database()).load();
            return kept.tabs.size() == 2u;
        },
        20000));
    ASSERT_EQ(kept.tabs.size(), 2u);
    EXPECT_EQ(kept.tabs[0].address, "http://a.test/");
    EXPECT_EQ(kept.tabs[1].address, "http://b.test/");
}

// Safety answers the page's questions and marks its tab: a pop-up without a click is blocked,
// one after a click opens; a renderer that died marks its tab until a new load; a certificate
// error waits for the user with the tab captioned.
TEST_F(FeaturesTest, SafetyAnswersThePagesQuestions) {
    makeSafety();
    const auto keys = openTabs(1);
    load(keys[0], "http://site.test/", "站点");
    EXPECT_FALSE(handler->onPopupRequested(keys[0], "http://ad.test/", false));
    EXPECT_TRUE(handler->onPopupRequested(keys[0], "http://ad.test/", true));

    handler->onRenderProcessGone(keys[0], 2, 9);
    EXPECT_EQ(strip.state(1), ui::TabStrip::Crashed);
    handler->onLoadStart(keys[0]);
    EXPECT_NE(strip.state(1), ui::TabStrip::Crashed);

    CertificateProblem problem;
    problem.id = 1;
    problem.address = "https://bad.test/";
    problem.host = "bad.test";
    problem.code = -202;
    problem.overridable = true;
    EXPECT_EQ(handler->onCertificateError(keys[0], problem), CertificateAnswer::Ask);
    EXPECT_EQ(strip.caption(1), "隐私设置错误");
}

// Zoom and find through the window's commands, kept per site: Ctrl+= zooms the current page and
// keeps the level for its host; another page of the host opens at it; Ctrl+F opens the bar.
TEST_F(FeaturesTest, PageToolsDoTheirCommandsAndKeepTheZoomForTheSite) {
    makeTools();
    const auto keys = openTabs(2);
    load(keys[1], "http://zoom.test/a", "甲");
    EXPECT_TRUE(commands->execute(Command::ZoomIn));
    EXPECT_GT(engine.zoom(keys[1]), 1.0);
    EXPECT_TRUE(settings->value("zoom.test", site_values::kZoom).has_value());

    load(keys[0], "http://zoom.test/b", "乙");
    EXPECT_EQ(engine.zoom(keys[0]), engine.zoom(keys[1]));

    QSignalSpy barsChanged(&bars, &ui::PageBars::heightChanged);
    EXPECT_TRUE(commands->execute(Command::Find));
    EXPECT_FALSE(tools->findBar()->isHidden());
    EXPECT_GE(barsChanged.count(), 1);  // the page below is laid out again
}

// The address box's list hides as a page starts or ends loading, and when another tab shows.
TEST_F(FeaturesTest, TheSuggestionListHidesAsPagesMove) {
    QWidget window;
    window.resize(800, 400);
    ui::EditBox box(&window);
    SuggestionPopup popup(&window);
    AddressSuggestions suggestions(box, popup, AddressSuggestions::Hooks{});
    suggestions.listenTo(handler->events());
    const auto keys = openTabs(2);
    for (const auto& event : std::vector<std::function<void()>>{
             [&] { handler->onLoadStart(keys[0]); },
             [&] { handler->onLoadEnd(keys[0], 200); },
             [&] { tabSet->showTab(1); },
         }) {
        popup.show();
        event();
        EXPECT_FALSE(popup.isVisible());
    }
}

}  // namespace
}  // namespace tarvel::test
