#include "browser/history/page_use.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "browser/history/history_store.h"

namespace tarvel::page_use {
namespace {

// Keys count half-lives from 2020-01-01, so that a float keeps them to the second or so.
constexpr std::int64_t kEpoch = 1577836800;

// Days since 1970-01-01 of a date of the Gregorian calendar.
std::int64_t daysOfDate(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

double weightAt(double weight, std::int64_t last, std::int64_t now) {
    const double since = static_cast<double>(std::max<std::int64_t>(0, now - last));
    return weight * std::exp2(-since / kHalfLifeSeconds);
}

double weightAfterVisit(double weight, std::int64_t last, std::int64_t now, bool typed) {
    return weightAt(weight, last, now) + (typed ? kTypedVisitWeight : kVisitWeight);
}

float key(double weight, std::int64_t last) {
    if (weight <= 0) {
        return -1e30f;
    }
    return static_cast<float>(std::log2(weight) +
                              static_cast<double>(last - kEpoch) / kHalfLifeSeconds);
}

std::optional<std::int64_t> secondsOfTimeText(std::string_view text) {
    const std::optional<std::tm> t = parseTimeText(text);
    if (!t || t->tm_mon < 0 || t->tm_mon > 11 || t->tm_mday < 1 || t->tm_mday > 31) {
        return std::nullopt;
    }
    // Read as local time with today's offset from UTC (mktime for each of a million rows
    // would take seconds; an hour off at a change of summer time does not matter here).
    static const long offset = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_gmtoff;
    }();
    return daysOfDate(t->tm_year + 1900, static_cast<unsigned>(t->tm_mon + 1),
                      static_cast<unsigned>(t->tm_mday)) *
               86400 +
           t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec - offset;
}

float keyOfStoredPage(std::int64_t revisits, std::string_view timeText, std::int64_t now) {
    const std::int64_t at = secondsOfTimeText(timeText).value_or(now);
    return key(static_cast<double>(std::max<std::int64_t>(0, revisits) + 1), std::min(at, now));
}

int points(float key, std::int64_t now) {
    const double log2Weight =
        static_cast<double>(key) - static_cast<double>(now - kEpoch) / kHalfLifeSeconds;
    // 100 * log2(1 + weight): 100 for a weight of 1, about 100 more for each doubling.
    const double weight = std::exp2(std::min(log2Weight, 16.0));
    return static_cast<int>(
        std::clamp(100.0 * std::log2(1.0 + weight), 0.0, static_cast<double>(kMostPoints)));
}

}  // namespace tarvel::page_use
