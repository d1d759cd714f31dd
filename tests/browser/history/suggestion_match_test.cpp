#include "browser/history/suggestion_match.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/history/pinyin_match.h"

namespace tarvel {
namespace {

// The ranges as the texts they cover, joined by "|".
std::string covered(std::string_view text, const std::vector<SuggestionMatch::Range>& ranges) {
    std::string joined;
    for (const auto& [first, second] : ranges) {
        joined += (joined.empty() ? "" : "|") + std::string(text.substr(first, second - first));
    }
    return joined;
}

TEST(SuggestionMatch, WhatMatchedInTheAddressTitleOrReadings) {
    const struct {
        const char* url;
        const char* title;
        const char* typed;
        const char* boldUrl;
        const char* boldTitle;
    } cases[] = {
        // the typed text itself, everywhere it stands, in either case
        {"http://news.example/", "News 新闻", "news", "news", "News"},
        {"http://a.cn/x/xx", "标题", "x", "x|x|x", ""},
        {"http://a.cn/", "ABC abc", "B", "", "B|b"},
        {"http://a.cn/新闻", "新闻中心", "新闻", "新闻", "新闻"},
        // pinyin, only where the text stands nowhere: initials, syllables, an unfinished one
        {"http://a.cn/", "新闻中心", "xwzx", "", "新闻中心"},
        {"http://a.cn/", "今日新闻中心", "xinwenz", "", "新闻中"},
        {"http://a.cn/", "今日新闻中心", "zx", "", "中心"},
        {"http://a.cn/", "页面B", "ymb", "", "页面B"},
        {"http://a.cn/", "银行 行高", "hg", "", "行高"},  // a polyphone's other reading
        {"http://xw.cn/", "新闻", "xw", "xw", ""},        // the address match alone is shown
        // nothing typed (the empty box asks for "http" on its own) or nothing found
        {"http://a.cn/", "新闻", "", "", ""},
        {"http://a.cn/", "新闻", "qq", "", ""},
    };
    for (const auto& c : cases) {
        const SuggestionMatch match = suggestionMatch(c.url, c.title, c.typed);
        EXPECT_EQ(covered(c.url, match.url), c.boldUrl) << c.typed << " in " << c.url;
        EXPECT_EQ(covered(c.title, match.title), c.boldTitle) << c.typed << " in " << c.title;
    }
}

TEST(PinyinMatchedRun, AgreesWithTheMatcherOnWhetherARunExists) {
    for (const char* title : {"新闻中心", "行高 abc", "绿色", "a新b闻", ""}) {
        for (const char* typed : {"xw", "xwzx", "hg", "lvs", "lus", "anb", "abc", "x", "zz"}) {
            EXPECT_EQ(pinyinMatchedRun(title, typed).has_value(), matchesPinyin(title, typed))
                << typed << " in " << title;
        }
    }
}

}  // namespace
}  // namespace tarvel
