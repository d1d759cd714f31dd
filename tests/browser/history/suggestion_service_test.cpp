#include "browser/history/suggestion_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "browser/history/pinyin.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

class SuggestionServiceTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "cnn");
        store.open(dir.path());
        visit("https://news.example.com/", "新闻中心");
        visit("https://hang.example.com/", "行高设置");
    }
    void visit(const std::string& url, std::string title) {
        std::string initials = pinyinInitials(title);
        store.recordVisit({url, title, initials});
    }
    void TearDown() override { db.close(); }

    test::TempDir dir;
    SqliteDatabase db;
    HistoryStore store{db};
};

// A search the stop test ends gives no answer and leaves the list as it was; without the test
// the same search answers. (The test is asked every few thousand steps: the table is large
// enough for a search to take more.)
TEST_F(SuggestionServiceTest, AStoppedSearchLeavesTheListAsItWas) {
    store.useSuggestionIndex(false);
    db.beginTransaction();
    for (int i = 0; i < 3000; ++i) {
        visit("https://example.com/" + std::to_string(i), "页面");
    }
    db.commit();
    std::vector<HistorySuggestion> list{{"kept", "", ""}};
    store.setStop([] { return true; });
    EXPECT_FALSE(store.suggest("xwzx", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].url, "kept");
    store.setStop(nullptr);
    EXPECT_TRUE(store.suggest("xwzx", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].url, "https://news.example.com/");
}

// Texts asked one after another, faster than they are answered: the last answer is the newest
// text's, before and after the index is ready, and rows recorded meanwhile through another
// connection are found.
TEST_F(SuggestionServiceTest, TheNewestTextIsAnswered) {
    std::mutex mutex;
    std::condition_variable came;
    std::uint64_t lastRequest = 0;
    std::vector<HistorySuggestion> lastFound;
    SuggestionService service(store.path(), store.password(),
                              [&](std::uint64_t request, std::vector<HistorySuggestion> found) {
                                  const std::lock_guard lock(mutex);
                                  lastRequest = request;
                                  lastFound = std::move(found);
                                  came.notify_all();
                              });
    const auto answerTo = [&](std::uint64_t request) {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(
            came.wait_for(lock, std::chrono::seconds(20), [&] { return lastRequest == request; }));
        std::vector<std::string> urls;
        for (const HistorySuggestion& s : lastFound) {
            urls.push_back(s.url);
        }
        return urls;
    };
    service.ask("x");
    service.ask("xw");
    EXPECT_EQ(answerTo(service.ask("xwzx")), std::vector<std::string>{"https://news.example.com/"});
    service.waitForSuggestionIndex();
    EXPECT_EQ(answerTo(service.ask("hanggao")),
              std::vector<std::string>{"https://hang.example.com/"});
    visit("https://new.example.com/", "行李");
    std::vector<std::string> both = answerTo(service.ask("hang"));
    std::sort(both.begin(), both.end());  // the later visit first, or row order within a second
    EXPECT_EQ(both,
              (std::vector<std::string>{"https://hang.example.com/", "https://new.example.com/"}));
    EXPECT_TRUE(answerTo(service.ask("nothing-like-this")).empty());
}

}  // namespace
}  // namespace tarvel
