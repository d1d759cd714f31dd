/*
 * Checks parseDateTime against tables of accepted and rejected texts, comparing both the returned
 * flag and the DateTime left in the output argument.
 */
#include "common/db/date_time.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(ParseDateTime, TextForms) {
    // Time parts that the text leaves out come back as 0: 2024年5月6日13时 gives 13, 0, 0.
    const std::pair<std::string, DateTime> good[] = {
        {"2024年5月6日13时5分7秒", {2024, 5, 6, 13, 5, 7}},
        {"2024年5月6日13时5分", {2024, 5, 6, 13, 5, 0}},
        {"2024年5月6日13时", {2024, 5, 6, 13, 0, 0}},
        {"2024年5月6日", {2024, 5, 6, 0, 0, 0}},
        {"2024年5月6日0时5分", {2024, 5, 6, 0, 5, 0}},
        {"2024-05-06 13:05:07", {2024, 5, 6, 13, 5, 7}},
        {"2024/5/6 13:05", {2024, 5, 6, 13, 5, 0}},
        {"2024-02-29", {2024, 2, 29, 0, 0, 0}},
    };
    for (const auto& [text, expected] : good) {
        DateTime t;
        EXPECT_TRUE(parseDateTime(text, t)) << text;
        EXPECT_EQ(t, expected) << text;
    }
    for (const std::string bad : {"", "soon", "2024年13月1日", "2023-02-29", "2024年5月6日25时",
                                  "2024-05-06 13", "2024年5月6日13时5分7秒x", "2024-05/06"}) {
        // Starting with 1 in each field shows that a failed parse resets the output to DateTime{}
        // instead of leaving old or half-read values.
        DateTime t{1, 1, 1, 1, 1, 1};
        EXPECT_FALSE(parseDateTime(bad, t)) << bad;
        EXPECT_EQ(t, DateTime{}) << bad;
    }
}

}  // namespace
}  // namespace tarvel
