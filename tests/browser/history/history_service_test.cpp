#include "browser/history/history_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "browser/history/history_store.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class HistoryServiceTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "cnn");
        store.open(dir.path());
    }
    void TearDown() override { db.close(); }

    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (const HistoryRow& row : store.rows()) {
            out.push_back(row.url);
        }
        return out;
    }

    test::TempDir dir;
    SqliteDatabase db;
    HistoryStore store{db};
};

// Visits and deletions run in the order given on one connection: a visit made after 清除浏览数据
// was asked for is kept, one made before it is gone. Answers reach a window that still lives.
TEST_F(HistoryServiceTest, VisitsAndDeletionsKeepTheirOrder) {
    HistoryService service(store.path(), store.password());
    service.recordVisit("http://before.test/", "新闻中心");
    QObject window;
    bool cleared = false;
    service.post(
        &window, [](HistoryStore& s) { s.deleteVisitedSince(std::nullopt); },
        [&] { cleared = true; });
    service.recordVisit("http://after.test/", "新闻中心");
    auto closed = std::make_unique<QObject>();
    bool closedAnswered = false;
    service.post(closed.get(), [](HistoryStore&) {}, [&] { closedAnswered = true; });
    closed.reset();  // the window went before its answer came
    std::vector<HistoryRow> read;
    service.post<std::vector<HistoryRow>>(
        &window, [](HistoryStore& s) { return s.rows(); },
        [&](std::vector<HistoryRow> rows) { read = std::move(rows); });

    ASSERT_TRUE(waitUntil([&] { return !read.empty(); }));
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(closedAnswered);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].url, "http://after.test/");
    std::vector<HistorySuggestion> found;
    store.suggest("xwzx", found);  // the title's initials were kept with it
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, "http://after.test/");
    EXPECT_EQ(service.lostVisits(), 0);
}

// The service ends with every visit written; a visit it cannot write is counted, not lost in
// silence.
TEST_F(HistoryServiceTest, EndsWithEveryVisitWrittenAndCountsTheLostOnes) {
    {
        HistoryService service(store.path(), store.password());
        for (int i = 0; i < 50; ++i) {
            service.recordVisit(QString("http://page.test/%1").arg(i), "页");
        }
    }
    EXPECT_EQ(urls().size(), 50u);

    HistoryService nowhere((dir / "missing" / "history.db").string(), store.password());
    nowhere.recordVisit("http://lost.test/", "页");
    EXPECT_TRUE(waitUntil([&] { return nowhere.lostVisits() == 1; }));
}

}  // namespace
}  // namespace tarvel
