/*
 * Checks readLeadingNumber, which skips blanks, takes at most one sign and reads digits up to the
 * first other character, giving 0 if there are none.
 */
#include "common/text/leading_number.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(ReadLeadingNumber, Cases) {
    // Values beyond 32 bits stop at the nearer limit. The lowest is written as -2147483647 - 1
    // because 2147483648 does not fit an int before the minus applies.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"27.0.0.187", 27},
        {"", 0},
        {"abc", 0},
        {"\xEF\xBB\xBF"
         "12",
         0},  // byte-order mark in front
        {"  42abc", 42},
        {"\t\r\n7", 7},
        {"-15", -15},
        {"+8", 8},
        {"--1", 0},  // one sign only
        {"- 1", 0},
        {"１２３", 123},  // full-width digits
        {"－４５", -45},  // full-width sign
        {"\xE3\x80\x80"
         "9",
         9},  // full-width blank
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},  // saturates
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
        {"007", 7},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(readLeadingNumber(text), number) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace tarvel
