#include "browser/session/session_keeper.h"

#include <gtest/gtest.h>

#include "browser/site_settings/site_settings.h"
#include "tests/support/fake_engine.h"
#include "tests/support/open_browser_store.h"

namespace tarvel::test {
namespace {

// A window of one tab, its start page, over cnn/browser.db as a kill left it: two tabs kept,
// the run not marked as ended normally.
class SessionKeeperTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(opened.opened, BrowserDatabase::Opened::Ready);
        ASSERT_TRUE(
            SessionStore(&opened.database())
                .save({{{"http://a.test/", "甲", {}, 1.0}, {"http://b.test/", "乙", {}, 1.0}}, 1}));
        settings.setValue("", "clean_exit", "0");
        engine.makesBrowsers = true;
    }

    std::unique_ptr<SessionKeeper> keeper() {
        SessionKeeper::Tabs tabs;
        tabs.count = [] { return 1; };
        tabs.keyAt = [](int) { return BrowserKey{1}; };
        tabs.indexOf = [](BrowserKey) { return 1; };
        tabs.address = [](int) { return QString("file:///run/log.html"); };
        tabs.title = [](int) { return QString(); };
        tabs.current = [] { return 1; };
        tabs.showTexts = [this](int, const QString& address, const QString&) {
            firstShows = address;
        };
        tabs.select = [](int) {};
        tabs.place = [](BrowserKey, int, bool) {};
        return std::make_unique<SessionKeeper>(engine, settings, &opened.database(),
                                               std::move(tabs));
    }
    SavedSession kept() { return SessionStore(&opened.database()).load(); }

    OpenBrowserStore opened;
    SiteSettings settings{&opened.database()};
    FakeEngine engine;
    QString firstShows;
};

// A run that ends (or is ended) before the tabs kept by a kill came back leaves them as they were,
// its start page saved over none of them, and still marked for the next start to bring back.
TEST_F(SessionKeeperTest, ARunEndedBeforeTheTabsCameBackKeepsThemForTheNext) {
    {
        const auto first = keeper();
        ASSERT_TRUE(first->restoresAtStart());
        first->changed();
        first->closing();
    }
    EXPECT_EQ(kept().tabs.size(), 2u);
    EXPECT_EQ(settings.value("", "clean_exit"), "0");

    const auto next = keeper();
    ASSERT_TRUE(next->restoreInstead(1));
    EXPECT_EQ(firstShows, "http://a.test/");
    EXPECT_EQ(engine.created.size(), 1u);  // the second tab
    next->closing();                       // the tabs came back: kept as the window has them
    EXPECT_EQ(kept().tabs.size(), 1u);     // (this window's one tab)
    EXPECT_EQ(settings.value("", "clean_exit"), "1");
}

}  // namespace
}  // namespace tarvel::test
