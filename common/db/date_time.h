#pragma once

#include <string_view>

namespace tarvel {

// A calendar date and time of day as stored in a text column.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Reads "2024年5月6日13时5分7秒" (hour, minute and second each optional, as the history
// writes them), "2024-05-06 13:05:07" and "2024/5/6 13:05" (the time part optional).
// False, with out all zero, for any other text or an impossible date or time.
bool parseDateTime(std::string_view text, DateTime& out);

}  // namespace tarvel
