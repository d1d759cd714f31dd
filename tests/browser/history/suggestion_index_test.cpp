#include "browser/history/suggestion_index.h"

#include <gtest/gtest.h>

#include "browser/history/pinyin_match.h"

namespace tarvel {
namespace {

TEST(SuggestionIndex, LiteralPartIsTheLongestRunWithoutWildcards) {
    const std::pair<const char*, const char*> cases[] = {
        {"XwZx", "xwzx"}, {"ab%cde_f", "cde"}, {"%", ""}, {"_%_", ""},
        {"新闻", "新闻"}, {"a_bc", "bc"},      {"", ""},  {"O'Brien", "o'brien"}};
    for (const auto& [typed, part] : cases) {
        EXPECT_EQ(SuggestionIndex::literalPart(typed), part) << typed;
    }
}

// An index large enough to be searched in parts finds exactly the rows a plain search finds,
// in row order, rows at the parts' edges included, and gives up past the limit.
TEST(SuggestionIndex, SearchInPartsFindsWhatAPlainSearchFinds) {
    SuggestionIndex index;
    std::vector<std::string> texts;
    for (int i = 1; i <= 200000; ++i) {
        const std::string url = "https://www.example.com/article/" + std::to_string(i) + ".html";
        const std::string title =
            "新闻中心 " + std::to_string(i % 977) + (i % 50000 == 0 ? " RARE" : "");
        index.add(i, url, title, "xwzx");
        texts.push_back(url + "\n" + title + "\nxwzx");
    }
    ASSERT_GT(index.bytes(), 16u << 20);  // searched in parts where there are processors
    const auto plain = [&](const std::string& needle) {
        std::vector<std::int64_t> rows;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string folded = texts[i];
            for (char& c : folded) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (folded.find(needle) != std::string::npos) {
                rows.push_back(static_cast<std::int64_t>(i) + 1);
            }
        }
        return rows;
    };
    for (const char* typed : {"rare", "/100000.html", "/1.html", "/200000.", "nowhere"}) {
        SCOPED_TRACE(typed);
        const auto found = index.candidates(typed, 4096);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, plain(SuggestionIndex::literalPart(typed)));
    }
    EXPECT_FALSE(index.candidates("xwzx", 4096).has_value());  // every row: past the limit
    EXPECT_FALSE(index.candidates("%", 4096).has_value());     // no literal part
}

// A text typed on from one asked before is looked for among that one's rows and the rows added
// since; what it finds is what a fresh index finds.
TEST(SuggestionIndex, TextTypedOnFindsWhatAFreshSearchFinds) {
    SuggestionIndex index;
    std::vector<std::pair<std::string, std::string>> rows;
    const auto add = [&](const std::string& url, const std::string& title) {
        rows.emplace_back(url, title);
        index.add(static_cast<std::int64_t>(rows.size()), url, title, "");
    };
    const auto check = [&](const char* typed) {
        SCOPED_TRACE(typed);
        SuggestionIndex fresh;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            fresh.add(static_cast<std::int64_t>(i + 1), rows[i].first, rows[i].second, "");
        }
        EXPECT_EQ(index.candidates(typed, 4096), fresh.candidates(typed, 4096));
        EXPECT_EQ(index.pinyinCandidates(PinyinPattern(typed), 4096),
                  fresh.pinyinCandidates(PinyinPattern(typed), 4096));
    };
    for (int i = 1; i <= 3000; ++i) {
        add("https://example.com/" + std::to_string(i), i % 7 == 0 ? "行高" : "新闻中心");
    }
    for (const char* typed : {"/1", "/12", "/123", "h", "hg", "hang", "x", "xw", "xwz", "xwzx"}) {
        check(typed);
    }
    add("https://example.com/12345", "行高调整");
    for (const char* typed : {"/1234", "/12345", "hanggao", "hanggaot", "xwzxz", "e.com/123"}) {
        check(typed);
    }
}

}  // namespace
}  // namespace tarvel
