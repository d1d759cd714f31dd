#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvel {

// How much a page is used, as one number that falls with time: each visit weighs 1 (2 when the
// user typed or chose the address in the address box) and half as much with every 30 days
// since. A page is kept as its weight at its last visit and that visit's time (table bgpage);
// useKey() orders pages as their weights today would, whenever today is, so an order made once
// stays right.
namespace page_use {

constexpr double kHalfLifeSeconds = 30.0 * 24 * 60 * 60;
constexpr double kVisitWeight = 1.0;
constexpr double kTypedVisitWeight = 2.0;

// The weight of visits worth weight at last, as of now.
double weightAt(double weight, std::int64_t last, std::int64_t now);
// The weight after a visit at now.
double weightAfterVisit(double weight, std::int64_t last, std::int64_t now, bool typed);
// log2 of the weight as of a fixed day, in half-lives: the larger, the more used today.
float key(double weight, std::int64_t last);
// What a page stored before its uses were kept weighs: its visits (revisits + 1), all at the
// time of the last one (the time text of bglist, read as local time; now when unreadable).
float keyOfStoredPage(std::int64_t revisits, std::string_view timeText, std::int64_t now);
// Seconds since 1970 of a time text of bglist, read as local time; nothing when unreadable.
std::optional<std::int64_t> secondsOfTimeText(std::string_view text);

// A suggestion's points for use: 0 for none, 100 for one visit today, 100 more each time the
// weight doubles, at most kMostPoints.
constexpr int kMostPoints = 500;
int points(float key, std::int64_t now);

}  // namespace page_use
}  // namespace tarvel
