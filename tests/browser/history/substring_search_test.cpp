#include "browser/history/substring_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tarvel {
namespace {

// Every needle length against every place in texts around the sixteen-byte blocks, and random
// texts of few letters where partial matches are many: the same answers as std::string_view.
TEST(SubstringSearch, FindsWhatStringViewFinds) {
    for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t at = 0; at + length <= size; ++at) {
                std::string text(size, 'a');
                std::string needle(length, 'b');
                needle.front() = 'c';
                text.replace(at, length, needle);
                ASSERT_EQ(findSubstring(text, needle), at) << size << " " << length << " " << at;
            }
            ASSERT_EQ(findSubstring(std::string(size, 'a'), std::string(length, 'b')),
                      std::string_view::npos);
        }
    }
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 80, ' ');
        for (char& c : text) {
            c = static_cast<char>("ab\0c"[random() % 4]);
        }
        std::string needle(1 + random() % 6, ' ');
        for (char& c : needle) {
            c = static_cast<char>("ab\0c"[random() % 4]);
        }
        ASSERT_EQ(findSubstring(text, needle), std::string_view(text).find(needle));
    }
    EXPECT_EQ(findSubstring("abc", ""), 0u);
    EXPECT_EQ(findSubstring("ab", "abc"), std::string_view::npos);
}

}  // namespace
}  // namespace tarvel
