/*
 * Drives a ContentFilter against a loopback HTTP server whose status and body the test sets. A
 * step changes something, starts an update or reload, waits in settle() and only then looks at the
 * rules in force, the subscription's record or the copy on disk. Without the wait a check could
 * still see the state before the change.
 */
#include "browser/filtering/content_filter.h"

#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <iterator>
#include <mutex>

#include "browser/filtering/filter_set.h"
#include "browser/site_settings/site_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/open_browser_store.h"

namespace tarvel {
namespace {

// A list server whose answer the test changes.
class ListServer {
public:
    ListServer() {
        // The handler may run on another thread than the test, so it and answer() share the mutex;
        // a reply never mixes an old status with a new body.
        server_.server().Get("/list.txt", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            r.status = status_;
            r.set_content(body_, "text/plain");
        });
        server_.start();
    }
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string url() const { return server_.url("/list.txt"); }

private:
    test::LoopbackServer server_;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
};

class ContentFilterTest : public testing::Test {
protected:
    void settle() {
        // qWaitFor processes events while it polls, so work that reports back through the event
        // loop can finish. Both conditions are needed: a fetch may be over while the lists are
        // still being read.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !filter.isUpdating() && !filter.isReading(); }, 20000));
    }
    // Asks filters() anew on each call, so the answer comes from the set in force after the latest
    // reload.
    bool blocks(const char* address) {
        return filter.filters()
            ->network()
            .decide(FilterRequest(address, "https://www.163.com/", RequestType::Image))
            .blocked;
    }
    // Returns a copy, so it must be fetched again after an update. An address that is not
    // subscribed gives a default record, not a failure.
    FilterSubscription subscription(const std::string& address) {
        for (const FilterSubscription& list : filter.subscriptions().all()) {
            if (list.address == address) {
                return list;
            }
        }
        return {};
    }

    // The order matters: settings and filter are built on the store's database, so the store comes
    // first and, destroyed in reverse order, outlives both.
    test::OpenBrowserStore store;
    SiteSettings settings{&store.database()};
    ContentFilter filter{&settings, &store.database(), store.dir.path()};
    ListServer server;
};

// The Chinese lists are offered, off; a list the user adds comes from its address, a broken
// update (a page instead of a list, a server error, no server) keeps the last good copy and says
// why, and a list turned off is no longer read.
TEST_F(ContentFilterTest, SubscribedListsUpdateAndAFailedUpdateKeepsTheLastGoodCopy) {
    const auto offered = filter.subscriptions().all();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].address, "https://filters.adtidy.org/extension/ublock/filters/224.txt");
    EXPECT_FALSE(offered[0].enabled || offered[1].enabled);

    // Two lines count as rules, ||ads.example^ and ##.ad; the header and the title do not, hence
    // the 2 below.
    server.answer(200, "[Adblock Plus 2.0]\n! Title: 测试\n||ads.example^\n##.ad\n");
    ASSERT_TRUE(filter.subscriptions().add(server.url(), "", true));
    EXPECT_FALSE(filter.subscriptions().add(server.url(), "again", true));
    EXPECT_FALSE(filter.subscriptions().add("file:///etc/passwd", "local", true));
    filter.updateLists(true);
    settle();
    FilterSubscription list = subscription(server.url());
    EXPECT_EQ(list.rules, 2);
    EXPECT_GT(list.updated, 0);
    EXPECT_EQ(list.failure, "");
    EXPECT_EQ(list.title, "测试");  // the list's own
    EXPECT_TRUE(blocks("https://ads.example/banner.png"));
    // The bytes as the good update left them; every broken answer below must leave them unchanged.
    const std::string copy = [&] {
        std::ifstream in(filter.subscriptions().copyOf(server.url()));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    // The 404 row carries a well-formed rule, so the status alone turns it down; the comment-only
    // row fails despite its 200 because it holds no rule.
    const struct {
        int status;
        const char* body;
        const char* failure;
    } broken[] = {
        {200, "<!DOCTYPE html><html><body>系统维护中\n</body></html>",
         "下载的内容不是过滤规则列表"},
        {200, "! only a comment\n", "下载的内容不是过滤规则列表"},
        {404, "||other.example^\n", "下载失败：服务器回答 HTTP 404"},
    };
    for (const auto& answer : broken) {
        server.answer(answer.status, answer.body);
        filter.updateLists(true);
        settle();
        list = subscription(server.url());
        EXPECT_EQ(list.failure, answer.failure);
        EXPECT_EQ(list.rules, 2);
        EXPECT_TRUE(blocks("https://ads.example/banner.png")) << answer.body;
        std::ifstream in(filter.subscriptions().copyOf(server.url()));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), copy);
    }

    // The rules in force were built while the list was on, so a reload has to follow before the
    // check.
    filter.subscriptions().setEnabled(server.url(), false);
    filter.reload();
    settle();
    EXPECT_FALSE(blocks("https://ads.example/banner.png"));
}

TEST_F(ContentFilterTest, NoServerIsAFailureToo) {
    // Relies on nothing listening on this port. With no earlier copy to fall back on, the count
    // stays 0.
    const std::string nowhere = "http://127.0.0.1:9/list.txt";
    ASSERT_TRUE(filter.subscriptions().add(nowhere, "无", true));
    filter.updateLists(true);
    settle();
    EXPECT_EQ(subscription(nowhere).failure, "下载失败：无法连接");
    EXPECT_EQ(subscription(nowhere).rules, 0);
}

// 我的规则 are read with the lists and kept with the preferences.
TEST_F(ContentFilterTest, TheUsersOwnRulesAreKeptAndApplied) {
    // The check before the rule is set shows that the later block comes from the user's rule and
    // not from a list.
    filter.reload();
    settle();
    EXPECT_FALSE(blocks("https://mine.example/x.png"));
    // No reload() follows: setting the rules starts the reading itself.
    filter.setMyRules("! 我的\n||mine.example^$image\n");
    settle();
    EXPECT_TRUE(blocks("https://mine.example/x.png"));
    // A second filter on the same settings and database must give the text back exactly, comment
    // line and last newline included.
    ContentFilter again(&settings, &store.database(), store.dir.path());
    EXPECT_EQ(again.myRules(), "! 我的\n||mine.example^$image\n");
}

}  // namespace
}  // namespace tarvel
