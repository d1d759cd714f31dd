#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "browser/history/pinyin_match.h"

namespace tarvel {

// What the ranking knows of a visited page: its texts as the suggestion index keeps them
// (ASCII letters in lower case, the title folded), how much it is used (page_use::key) and
// whether the user ever typed or chose its address in the address box.
struct RankedPage {
    std::string_view url;
    std::string_view title;
    std::string_view initials;
    float useKey = 0;
    bool typedBefore = false;
};

// The order of the address box's suggestions for one typed text, in the spirit of Chromium's
// history providers: points for where and how the text matched, plus points for use, plus a
// bonus for a page the user typed before. Where it matched, best first: the start of the address
// or of its host (past "www."); the start of a part of the host, or of the title; the start of a
// word of the address or title; the middle of a word. How: the letters themselves, whole pinyin
// syllables, initials; a short text (one or two letters) found in the middle of a word or of a
// title weighs little, and a reading only an old dictionary lists weighs least.
class SuggestionRanking {
public:
    static constexpr int kHostPrefix = 1600;
    static constexpr int kPartStart = 900;
    static constexpr int kWordStart = 800;
    static constexpr int kMiddle = 500;
    static constexpr int kShortMiddle = 300;
    static constexpr int kPinyinWholeAtStart = 800;
    static constexpr int kPinyinInitialsAtStart = 750;
    static constexpr int kPinyinWholeInside = 600;
    static constexpr int kPinyinInitialsInside = 500;
    static constexpr int kShortPinyinWholeInside = 350;
    static constexpr int kShortPinyinInitialsInside = 250;
    static constexpr int kInitialsOnly = 200;
    static constexpr int kRareReading = 150;
    static constexpr int kOtherwise = 100;  // found by the statement's wildcards alone
    static constexpr int kTypedBefore = 100;

    SuggestionRanking(std::string_view typed, std::int64_t now);

    // The points of a page (found by the suggestion condition).
    int score(const RankedPage& page) const;
    // No page of this use, or less, scores more.
    int mostFor(float useKey) const;
    // The points for where and how the text matched (kOtherwise when it did not here).
    int matchPoints(std::string_view url, std::string_view title, std::string_view initials) const;
    // Its parts: the letters in the address and title (kInitialsOnly for the initials alone;
    // 0: nowhere), the pinyin of the title (0: no run named), and the points for use.
    int literalPoints(std::string_view url, std::string_view title,
                      std::string_view initials) const;
    int pinyinPoints(std::string_view title) const;
    // The most pinyinPoints() gives any title for this text.
    int mostPinyinPoints() const;
    int usePoints(float useKey, bool typedBefore) const;
    // The text every matching page holds (the longest part without LIKE wildcards, lower case).
    const std::string& literal() const { return literal_; }
    // The pattern for the title's pinyin; nothing for a text without letters.
    const PinyinPattern* pattern() const { return pattern_ ? &*pattern_ : nullptr; }

private:
    std::string literal_;
    bool short_ = false;
    std::optional<PinyinPattern> pattern_;
    std::int64_t now_;
};

// ASCII letters of a text in lower case, as the suggestion index keeps them.
std::string foldedForRanking(std::string_view text);

}  // namespace tarvel
