#include "browser/history/suggestion_index.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarvel
