#include "browser/history/suggestion_rank.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

constexpr std::int64_t kNow = 1797206400;  // 2026-12-15
constexpr std::int64_t kDay = 24 * 60 * 60;

struct Page {
    std::string url;
    std::string title;
    int visits = 1;
    int typed = 0;    // of the visits, those typed in the address box
    int daysAgo = 0;  // of the last visit; the others one day apart before it
};

struct Case {
    const char* typed;
    std::vector<Page> pages;
    std::vector<std::string> first;  // the first suggestions, in this order
};

// The pages of Debian's site a user reads, fifteen of them.
std::vector<Page> debianPages() {
    std::vector<Page> pages;
    const char* const parts[] = {"doc",      "intro",  "News",   "support", "releases",
                                 "security", "ports",  "devel",  "CD",      "distrib",
                                 "mirror",   "blends", "events", "contact", "donations"};
    int n = 0;
    for (const char* part : parts) {
        pages.push_back({"https://www.debian.org/" + std::string(part) + "/",
                         "Debian -- " + std::string(part), 1 + n % 3, 0, 2 + n});
        ++n;
    }
    return pages;
}

std::vector<Page> with(std::vector<Page> pages, const std::vector<Page>& more) {
    pages.insert(pages.end(), more.begin(), more.end());
    return pages;
}

std::vector<std::string> suggestedFor(const Case& c) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "cnn");
    SqliteDatabase db;
    std::vector<std::string> urls;
    {
        HistoryStore store(db);
        store.open(dir.path());
        for (const Page& page : c.pages) {
            for (int visit = 0; visit < page.visits; ++visit) {
                HistoryEntry entry{page.url, page.title, {}};
                entry.initials = pinyinInitials(entry.title);
                VisitDetails details;
                details.typed = visit < page.typed;
                details.at = kNow - (page.daysAgo + page.visits - 1 - visit) * kDay;
                store.recordVisit(entry, details);
            }
        }
        store.setRankingTime(kNow);
        EXPECT_TRUE(store.waitForSuggestionIndex());
        std::vector<HistorySuggestion> list;
        store.suggest(c.typed, list);
        for (const HistorySuggestion& s : list) {
            urls.push_back(s.url);
        }
        // The whole table ranked gives the same first five.
        const auto all = store.rankedMatches(c.typed);
        for (std::size_t i = 0; i < urls.size() && i < all.size(); ++i) {
            EXPECT_EQ(urls[i], all[i].url) << c.typed << " #" << i;
        }
    }
    db.close();
    return urls;
}

TEST(SuggestionRanking, TheExpectedPagesComeFirst) {
    const Case cases[] = {
        // A host's start beats 的 read "de" in the middle of a title and "de" inside a word,
        // however often those were visited.
        {"de",
         with(debianPages(),
              {{"http://localhost:8000/long.html", "很长的页面：中文排版测试", 20, 0, 0},
               {"http://localhost:8000/index.html", "Index of /", 20, 0, 0},
               {"http://localhost:8000/guide.html", "User guide", 20, 0, 0}}),
         // the most used of them: three visits, the latest days ago
         {"https://www.debian.org/News/", "https://www.debian.org/security/",
          "https://www.debian.org/CD/", "https://www.debian.org/blends/",
          "https://www.debian.org/donations/"}},
        // The same match: the page visited often first.
        {"xw",
         {{"http://b.test/", "新闻联播", 1, 0, 1}, {"http://a.test/", "新闻中心", 12, 0, 1}},
         {"http://a.test/", "http://b.test/"}},
        // A host typed before beats a title with 给 followed by "i", visited far more.
        {"gi",
         {{"http://shop.test/case", "买给iPad的保护壳", 30, 0, 0},
          {"https://gitee.com/", "Gitee - 基于 Git 的代码托管", 1, 1, 30}},
         {"https://gitee.com/", "http://shop.test/case"}},
        // Of two pages on one host visited as often, the one typed before.
        {"git",
         {{"https://gitee.com/explore", "Gitee 探索", 2, 0, 1},
          {"https://gitee.com/mine", "我的 Gitee", 2, 1, 1}},
         {"https://gitee.com/mine", "https://gitee.com/explore"}},
        // A whole syllable beats initials.
        {"ma",
         {{"http://b.test/", "明岸花园", 1, 0, 0}, {"http://a.test/", "马拉松报名", 1, 0, 0}},
         {"http://a.test/", "http://b.test/"}},
        // The start of a host beats its name's pinyin and the word anywhere else.
        {"baidu",
         {{"http://search.test/?q=baidu", "搜索结果", 30, 0, 0},
          {"http://portal.test/", "百度一下，你就知道", 30, 5, 0},
          {"https://www.baidu.com/", "百度", 1, 0, 60}},
         {"https://www.baidu.com/"}},
        // A reading only an old dictionary lists (排 read bai) comes last, however used.
        {"bai",
         {{"http://typesetting.test/", "排版指南", 30, 0, 0},
          {"http://theme.test/", "白色主题", 1, 0, 10}},
         {"http://theme.test/", "http://typesetting.test/"}},
        // One or two letters: a word's start beats initials inside a title.
        {"gu",
         {{"http://a.test/", "中国古代史", 10, 0, 0}, {"http://b.test/guide", "Guide", 1, 0, 5}},
         {"http://b.test/guide", "http://a.test/"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = suggestedFor(c);
        ASSERT_GE(found.size(), c.first.size()) << c.typed;
        EXPECT_EQ(std::vector<std::string>(found.begin(), found.begin() + c.first.size()), c.first)
            << c.typed;
    }
}

// How a run of a title is named: at a word's start or inside, whole syllables or not, common
// readings or not.
TEST(SuggestionRanking, PinyinMatchKinds) {
    struct KindCase {
        const char* title;
        const char* typed;
        bool start, whole, common;
    };
    const KindCase cases[] = {
        {"新闻中心", "xinwen", true, true, true},    {"新闻中心", "xw", true, false, true},
        {"新闻中心", "zhongxin", false, true, true}, {"新闻中心", "zx", false, false, true},
        {"新闻中心", "zhongx", false, true, true},    // an unfinished last syllable
        {"新浪 - 新闻", "xinwen", true, true, true},  // the better of two runs
        {"排版", "bai", true, true, false},          {"排版", "paiban", true, true, true},
        {"买给iPad", "gi", false, false, true},      {"Debian新闻", "xw", true, false, true},
    };
    for (const KindCase& c : cases) {
        const auto kind = PinyinPattern(c.typed).bestMatch(c.title);
        ASSERT_TRUE(kind.has_value()) << c.title << " " << c.typed;
        EXPECT_EQ(kind->atWordStart, c.start) << c.title << " " << c.typed;
        EXPECT_EQ(kind->wholeSyllables, c.whole) << c.title << " " << c.typed;
        EXPECT_EQ(kind->commonReadings, c.common) << c.title << " " << c.typed;
    }
    EXPECT_FALSE(PinyinPattern("xyz").bestMatch("新闻中心").has_value());
}

}  // namespace
}  // namespace tarvel
