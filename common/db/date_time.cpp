/*
 * Reads a date with an optional time of day in Chinese or numeric notation. parseDateTime() trims
 * the text and tries the two parsers in turn; each runs a Scanner from left to right and must use
 * up the whole text. The parsers check only the shape, and isValid() then checks the ranges and
 * the calendar.
 */
#include "common/db/date_time.h"

#include <array>

namespace tarvel {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Takes at most maxDigits digits and leaves the rest: with a limit of 4, "20245" gives 2024,
    // and the 5 left over makes the caller's next literal fail. Without a digit it returns false
    // and sets out to 0.
    bool number(int& out, int maxDigits) {
        int digits = 0;
        int value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' &&
               digits < maxDigits) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        out = value;
        return digits > 0;
    }
    // Moves on only when the word matches, so a caller can try another at the same place.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }
    bool atEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isValid(const DateTime& t) {
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it serves as an index. February has 29 days here; the next test
    // refuses that day in common years such as 2100.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > kDays[static_cast<std::size_t>(t.month - 1)]) {
        return false;
    }
    if (t.month == 2 && t.day == 29 && !isLeapYear(t.year)) {
        return false;
    }
    return t.hour < 24 && t.minute < 60 && t.second < 60;
}

// "2024年5月6日" followed by "13时", "13时5分" or "13时5分7秒", or by nothing.
bool parseChinese(std::string_view text, DateTime& t) {
    Scanner s(text);
    if (!(s.number(t.year, 4) && s.literal("年") && s.number(t.month, 2) && s.literal("月") &&
          s.number(t.day, 2) && s.literal("日"))) {
        return false;
    }
    if (s.atEnd()) {
        return true;
    }
    if (!(s.number(t.hour, 2) && s.literal("时"))) {
        return false;
    }
    if (s.atEnd()) {
        return true;
    }
    if (!(s.number(t.minute, 2) && s.literal("分"))) {
        return false;
    }
    if (s.atEnd()) {
        return true;
    }
    return s.number(t.second, 2) && s.literal("秒") && s.atEnd();
}

// "2024-05-06", "2024/5/6", optionally followed by " 13:05" or " 13:05:07" ("T" also parts).
bool parseNumeric(std::string_view text, DateTime& t) {
    Scanner s(text);
    if (!s.number(t.year, 4)) {
        return false;
    }
    // The second separator must repeat the first, so "2024-05/06" is refused.
    const std::string_view separator = s.literal("-") ? "-" : (s.literal("/") ? "/" : "");
    if (separator.empty() || !s.number(t.month, 2) || !s.literal(separator) ||
        !s.number(t.day, 2)) {
        return false;
    }
    if (s.atEnd()) {
        return true;
    }
    // An hour needs its minutes here, unlike in the Chinese form, which may end after the hour.
    if (!(s.literal(" ") || s.literal("T")) || !s.number(t.hour, 2) || !s.literal(":") ||
        !s.number(t.minute, 2)) {
        return false;
    }
    if (s.atEnd()) {
        return true;
    }
    return s.literal(":") && s.number(t.second, 2) && s.atEnd();
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

bool parseDateTime(std::string_view text, DateTime& out) {
    text = trimmed(text);
    DateTime t;
    // The first parser may have filled fields before it failed, as with the year of "2024-05-06",
    // so t is reset before the second one runs.
    if ((parseChinese(text, t) || (t = DateTime{}, parseNumeric(text, t))) && isValid(t)) {
        out = t;
        return true;
    }
    // A failure overwrites out as well, so the caller's earlier value is not kept.
    out = DateTime{};
    return false;
}

}  // namespace tarvel
