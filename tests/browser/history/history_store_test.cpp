#include "browser/history/history_store.h"

#include "browser/history/pinyin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "common/db/sqlite_recordset.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

struct Row {
    std::string url, title, initials, time;
    int count = 0;
};

class HistoryStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "cnn");
        store.open(dir.path());
    }
    void TearDown() override { db.close(); }

    std::vector<Row> rows() {
        SqliteRecordset records;
        std::vector<Row> out;
        if (!records.bindDatabase(db) || !records.openQuery("select * from bglist order by id")) {
            return out;
        }
        for (int i = 0; i < records.recordCount(); ++i) {
            records.moveTo(i);
            Row row;
            records.readText("zurl", row.url);
            records.readText("ztittle", row.title);
            records.readText("zpiny", row.initials);
            records.readText("ztime", row.time);
            records.readInt("zint", row.count);
            out.push_back(row);
        }
        records.close();
        return out;
    }
    std::vector<std::string> suggested(std::string_view typed) {
        std::vector<HistorySuggestion> list;
        store.suggest(typed, list);
        std::vector<std::string> urls;
        for (const auto& s : list) {
            urls.push_back(s.url);
        }
        return urls;
    }

    test::TempDir dir;
    SqliteDatabase db;
    HistoryStore store{db};
};

TEST(TimeText, LeavesOutTrailingZeroParts) {
    const auto at = [](int h, int m, int s) {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 4;
        t.tm_mday = 6;
        t.tm_hour = h;
        t.tm_min = m;
        t.tm_sec = s;
        return timeText(t);
    };
    EXPECT_EQ(at(13, 5, 7), "2024年5月6日13时5分7秒");
    EXPECT_EQ(at(13, 5, 0), "2024年5月6日13时5分");
    EXPECT_EQ(at(13, 0, 0), "2024年5月6日13时");
    EXPECT_EQ(at(0, 0, 0), "2024年5月6日");
    EXPECT_EQ(at(0, 5, 0), "2024年5月6日0时5分");
}

TEST_F(HistoryStoreTest, TableIndexAndEncryptedFile) {
    EXPECT_EQ(db.tableSql("bglist"),
              "CREATE TABLE bglist (id Integer Primary Key AutoIncrement ,zurl VarChar(50)  "
              ",ztittle VarChar(50)  ,zint Integer  ,ztime DateTime  ,zpiny VarChar(50)  )");
    EXPECT_NE(db.indexSql("bglist_zurl"), "");
    store.recordVisit({"http://a/", "A", "A"});
    db.close();

    std::ifstream in(dir / "cnn" / "convenient2.db", std::ios::binary);
    std::string head(16, '\0');
    in.read(head.data(), 16);
    EXPECT_NE(head, std::string("SQLite format 3\0", 16));
    SqliteDatabase other;
    EXPECT_FALSE(other.open((dir / "cnn" / "convenient2.db").string(), true, "wrong", 1));
    other.close();

    // Opening again finds the table and leaves it as it is.
    store.open(dir.path());
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(HistoryStoreTest, RevisitsCountAndKeepTheFirstTitle) {
    store.recordVisit({"http://a/", "第一个标题", "dygbt"});
    auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].count, 0);
    EXPECT_NE(r[0].time.find("年"), std::string::npos);
    store.recordVisit({"http://a/", "改过的标题", "ggdbt"});  // the same address, another tab
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].count, 1);
    EXPECT_EQ(r[0].title, "第一个标题");
    EXPECT_EQ(r[0].initials, "dygbt");
}

// A page that grows its address without end (a megabyte hash) records no visit: the file
// would grow by that much with each change.
TEST_F(HistoryStoreTest, AnOverlongAddressIsNotRecorded) {
    const std::string longest =
        "http://a/#" + std::string(HistoryStore::kMostRecordedAddressBytes - 10, 'x');
    store.recordVisit({longest + "y", "长", "c"});
    EXPECT_TRUE(rows().empty());
    store.recordVisit({longest, "长", "c"});
    EXPECT_EQ(rows().size(), 1u);
}

// An empty address is never recorded, and a row with one stored before is neither suggested
// nor listed (it came first for "xuyan" and opened about:blank).
TEST_F(HistoryStoreTest, AnEmptyAddressIsNeitherRecordedNorSuggested) {
    store.recordVisit({"", "序言", "xy"});
    EXPECT_TRUE(rows().empty());
    store.insertEntry({"", "序言", "xy"});  // as an older version stored it
    store.recordVisit({"http://a/xuyan.html", "序言", "xy"});
    std::vector<HistorySuggestion> list;
    ASSERT_TRUE(store.suggest("xuyan", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].url, "http://a/xuyan.html");
    ASSERT_EQ(store.rows().size(), 1u);
    EXPECT_EQ(store.rows("xy").size(), 1u);
}

TEST_F(HistoryStoreTest, SuggestsTheMostRevisitedFive) {
    for (int i = 0; i < 8; ++i) {
        const HistoryEntry entry{"http://site" + std::to_string(i) + ".test/", "页面", "ym"};
        for (int visit = 0; visit <= i; ++visit) {
            store.recordVisit(entry);
        }
    }
    EXPECT_EQ(
        suggested("http"),
        (std::vector<std::string>{"http://site7.test/", "http://site6.test/", "http://site5.test/",
                                  "http://site4.test/", "http://site3.test/"}));
}

TEST_F(HistoryStoreTest, MatchesAddressTitleOrInitials) {
    store.recordVisit({"http://news.test/", "新闻中心", "xwzx"});
    store.recordVisit({"http://video.test/", "视频", "sp"});
    EXPECT_EQ(suggested("XW"), std::vector<std::string>{"http://news.test/"});
    EXPECT_EQ(suggested("视频"), std::vector<std::string>{"http://video.test/"});
    EXPECT_EQ(suggested("video"), std::vector<std::string>{"http://video.test/"});

    std::vector<HistorySuggestion> list{{"kept", "as passed", ""}};
    store.suggest("nothing like this", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].url, "kept");
}

// Beside the address box's own condition, a title's Chinese characters are found by any of
// their readings: initials, whole syllables, any mix, an unfinished last syllable.
TEST_F(HistoryStoreTest, TitlesAreFoundByThePinyinOfEveryReading) {
    const std::pair<const char*, const char*> pages[] = {
        {"http://a.test/", "设置行高"},     {"http://b.test/", "重庆天气"},
        {"http://c.test/", "绿色出行"},     {"http://d.test/", "朱镕基"},
        {"http://e.test/", "新闻中心 ABC"}, {"http://f.test/", "50%折扣 O'Brien"},
        {"http://g.test/", "庆祝"},
    };
    for (const auto& [url, title] : pages) {
        HistoryEntry entry{url, title, ""};
        entry.initials = pinyinInitials(entry.title);
        store.recordVisit(entry);
    }
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"hg", {"http://a.test/"}},
        {"xg", {"http://a.test/"}},
        {"hanggao", {"http://a.test/"}},
        {"hangg", {"http://a.test/"}},
        {"xinggao", {"http://a.test/"}},
        {"cq", {"http://b.test/"}},
        {"zq", {"http://b.test/"}},
        {"chongqing", {"http://b.test/"}},
        {"chongq", {"http://b.test/"}},
        {"lvse", {"http://c.test/"}},
        {"ls", {"http://c.test/"}},
        {"zrj", {"http://d.test/"}},
        {"xwzx", {"http://e.test/"}},
        {"xinwenzhongxin", {"http://e.test/"}},
        {"xwzhongxin", {"http://e.test/"}},
        {"xinwe", {"http://e.test/"}},
        {"abc", {"http://e.test/"}},
        {"ing", {}},
        {"qing", {"http://b.test/", "http://g.test/"}},
        {"50%z", {"http://f.test/"}},
        {"o'brien", {"http://f.test/"}},
        {"zk o'", {"http://f.test/"}},
        {"zk_o", {"http://f.test/"}},  // the box's own condition: "_" stands for the blank
    };
    for (const bool indexed : {false, true}) {
        store.useSuggestionIndex(indexed);
        if (indexed) {
            ASSERT_TRUE(store.waitForSuggestionIndex());
        }
        for (const auto& [typed, urls] : cases) {
            std::vector<std::string> found = suggested(typed);
            std::sort(found.begin(), found.end());  // which, not in which order
            EXPECT_EQ(found, urls) << typed << (indexed ? " (index)" : "");
        }
    }
}

TEST_F(HistoryStoreTest, HostileTextIsStoredVerbatim) {
    const std::vector<HistoryEntry> hostile = {
        {"http://q.test/?a='b'", "it's \"quoted\"", "its"},
        {"http://x.test/'); DROP TABLE bglist; --", "'); DROP TABLE bglist; --", "x"},
        {"http://p.test/100%_done", "50% off_sale", "p"},
    };
    for (const auto& entry : hostile) {
        store.recordVisit(entry);
        store.recordVisit(entry);
    }
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].url, hostile[i].url);
        EXPECT_EQ(r[i].title, hostile[i].title);
        EXPECT_EQ(r[i].count, 1);
    }
    EXPECT_EQ(suggested("'); DROP"), std::vector<std::string>{hostile[1].url});
    EXPECT_EQ(suggested("it's"), std::vector<std::string>{hostile[0].url});
    EXPECT_EQ(suggested("%_").size(), 3u);  // "%" and "_" typed act as wildcards
}

TEST(HistoryStoreUnavailable, EverythingIsSilent) {
    test::TempDir dir;  // no cnn folder: the file cannot be made
    SqliteDatabase db;
    HistoryStore store(db);
    store.open(dir.path());
    EXPECT_TRUE(store.touchEntry({"http://a/", "A", "A"}));
    store.recordVisit({"http://a/", "A", "A"});
    std::vector<HistorySuggestion> list;
    store.suggest("http", list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "cnn"));
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// The index only narrows where the ranking looks: every text gives the five best of every page
// the statement finds, ranked, ties of points and use included; the statement alone gives
// the same pages in its own order (the most revisited first) while the index is built.
TEST_F(HistoryStoreTest, SuggestionIndexGivesTheBestRankedOfAllMatches) {
    const char* const hosts[] = {"news.sina.com.cn", "WWW.Bilibili.com", "v.qq.com", "a_b%c.cn"};
    const char* const titles[] = {"新闻中心", "哔哩哔哩 (゜-゜)つロ", "腾讯视频", "O'Brien 50%"};
    std::vector<HistoryEntry> entries;
    for (int i = 0; i < 400; ++i) {
        const std::string title = std::string(titles[i % 4]) + " " + std::to_string(i % 37);
        entries.push_back(
            {"https://" + std::string(hosts[i % 4]) + "/p/" + std::to_string(i % 150), title, ""});
        entries.back().initials = std::to_string(i % 11) + "xwzx";
    }
    db.beginTransaction();
    for (const HistoryEntry& entry : entries) {
        store.recordVisit(entry);  // revisits make counts of 0 to 2, many of them equal
    }
    db.commit();
    ASSERT_TRUE(store.waitForSuggestionIndex());
    store.recordVisit({"https://late.example/新", "后来 added", "hl"});  // after the index exists

    const char* const typed[] = {
        "x",     "XWZX",  "bilibili", "BiLi", "新闻", "p/1",  "p/149",  "a_b%c",   "_",
        "%",     "%%",    "50%",      "o'b",  "'",    "/p/7", "37",     "nothing", "added",
        "late",  "゜-゜", "1xw",      "",     "c%n",  "q_q",  "xinwen", "txsp",    "tengxunshipin",
        "bilib", "hl",    "houlai a"};
    const auto urlsOf = [](const std::vector<HistorySuggestion>& pages, std::size_t most) {
        std::vector<std::string> urls;
        for (std::size_t i = 0; i < std::min(most, pages.size()); ++i) {
            urls.push_back(pages[i].url);
        }
        return urls;
    };
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        store.useSuggestionIndex(false);
        EXPECT_EQ(suggested(text), urlsOf(store.allMatches(text), 5));
        store.useSuggestionIndex(true);
        EXPECT_EQ(suggested(text), urlsOf(store.rankedMatches(text), 5));
    }
    EXPECT_EQ(store.suggestionIndex().rows(), rows().size());
}

// The history window's times: every text timeText makes reads back, anything else does not.
TEST(HistoryTime, TimeTextReadsBack) {
    for (const std::tm& t : {std::tm{7, 5, 13, 6, 4, 124, 0, 0, 0, 0, nullptr},
                             std::tm{0, 5, 13, 6, 4, 124, 0, 0, 0, 0, nullptr},
                             std::tm{0, 0, 13, 31, 11, 126, 0, 0, 0, 0, nullptr},
                             std::tm{0, 0, 0, 1, 0, 100, 0, 0, 0, 0, nullptr}}) {
        const auto read = parseTimeText(timeText(t));
        ASSERT_TRUE(read.has_value()) << timeText(t);
        EXPECT_EQ(timeText(*read), timeText(t));
    }
    for (const char* bad : {"", "2024年", "2024年5月", "2024年5月6", "2024年5月6日x", "abc",
                            "2024年5月6日13时5分7秒8"}) {
        EXPECT_FALSE(parseTimeText(bad).has_value()) << bad;
    }
}

// The window's list and its deletions: the newest row first, a search as the address box's,
// and deleted rows gone from the list and from the suggestions at once.
TEST_F(HistoryStoreTest, RowsAreListedSearchedAndDeleted) {
    std::string first = "新闻中心";
    std::string second = "行高设置";
    store.recordVisit({"http://news.test/", first, pinyinInitials(first)});
    store.recordVisit({"http://hang.test/", second, pinyinInitials(second)});
    std::vector<HistoryRow> all = store.rows();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].url, "http://hang.test/");
    EXPECT_TRUE(parseTimeText(all[0].time).has_value());
    ASSERT_EQ(store.rows("hanggao").size(), 1u);
    EXPECT_EQ(store.rows("hanggao")[0].title, "行高设置");

    EXPECT_TRUE(store.deleteRows({all[0].id}));
    EXPECT_EQ(store.rows().size(), 1u);
    EXPECT_TRUE(suggested("hg").empty());
    EXPECT_EQ(suggested("xwzx"), std::vector<std::string>{"http://news.test/"});
    // A new visit after a deletion is found: ids are not used again.
    std::string third = "行李";
    store.recordVisit({"http://new.test/", third, pinyinInitials(third)});
    EXPECT_EQ(suggested("hangli"), std::vector<std::string>{"http://new.test/"});

    // Shift+Delete on a suggestion: every row of that address, whatever quotes it holds.
    store.recordVisit({"http://q.test/it's", "引号", "yh"});
    ASSERT_TRUE(
        db.execute("INSERT INTO bglist (zurl, ztittle, zpiny, ztime, zint) VALUES "
                   "('http://q.test/it''s', '引号', 'yh', 'x', '0')"));
    EXPECT_TRUE(store.deleteAddress("http://q.test/it's"));
    EXPECT_TRUE(suggested("yh").empty());
    EXPECT_EQ(suggested("hangli"), std::vector<std::string>{"http://new.test/"});
    // What was kept beside a row (its use, its title as written) goes with it.
    SqliteRecordset kept;
    ASSERT_TRUE(kept.bindDatabase(db));
    ASSERT_TRUE(
        kept.openQuery("select count(*) as n from bgpage where id not in (select id from bglist)"));
    int orphans = -1;
    kept.readInt("n", orphans);
    EXPECT_EQ(orphans, 0);
    kept.close();
}

// Clearing a time range keeps what was visited before it (and clears a row whose time cannot
// be read); no range clears everything.
TEST_F(HistoryStoreTest, ClearingARangeKeepsOlderVisits) {
    for (const char* url : {"http://old.test/", "http://new.test/", "http://odd.test/"}) {
        store.recordVisit({url, "页", "y"});
    }
    ASSERT_TRUE(
        db.execute("UPDATE bglist SET ztime = '2020年1月2日3时4分5秒' WHERE zurl = "
                   "'http://old.test/'; UPDATE bglist SET ztime = 'soon' WHERE zurl = "
                   "'http://odd.test/'"));
    ASSERT_TRUE(store.deleteVisitedSince(std::time(nullptr) - 3600));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].url, "http://old.test/");
    ASSERT_TRUE(store.deleteVisitedSince(std::nullopt));
    EXPECT_TRUE(rows().empty());
}

// A visit recorded while another connection holds the file for a deletion (the history
// window's, or 清除浏览数据) waits for it to end: it is kept, never dropped.
TEST_F(HistoryStoreTest, AVisitDuringAnotherConnectionsDeletionIsKept) {
    store.recordVisit({"http://old.test/", "旧", "j"});
    SqliteDatabase otherDb;
    HistoryStore other(otherDb);
    other.useSuggestionIndex(false);
    other.openFile(store.path(), store.password());
    ASSERT_TRUE(otherDb.execute("BEGIN IMMEDIATE; DELETE FROM bglist"));
    std::thread deletion([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otherDb.execute("COMMIT");
    });
    for (const char* url : {"http://old.test/", "http://new.test/"}) {
        store.recordVisit({url, "页", "y"});
    }
    deletion.join();
    otherDb.close();
    std::vector<std::string> urls;
    for (const Row& row : rows()) {
        urls.push_back(row.url);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"http://old.test/", "http://new.test/"}));
}

}  // namespace
}  // namespace tarvel
