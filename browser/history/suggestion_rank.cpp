/*
 * Scores a history page for one typed text. The constructor derives the literal part and, when the
 * text has letters, a pinyin pattern; score() takes the better of the two matches and adds the
 * points for use. Several matches do not add up: only the best place counts. mostFor() gives the
 * upper bound by which a walk through pages in order of use can end early.
 */
#include "browser/history/suggestion_rank.h"

#include <algorithm>

#include "browser/history/page_use.h"
#include "browser/history/suggestion_index.h"

namespace tarvel {
namespace {

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a match at `at` of the text begins a word: the text's start, after a character that
// is not a letter or digit, or where ASCII and other characters meet (新闻ABC: ABC).
bool beginsWord(std::string_view text, std::size_t at, char first) {
    if (at == 0) {
        return true;
    }
    const auto before = static_cast<unsigned char>(text[at - 1]);
    if (before < 0x80) {
        return !isAlnum(static_cast<char>(before)) || static_cast<unsigned char>(first) >= 0x80;
    }
    // After a non-ASCII byte only an ASCII match begins a word: 中心 in 新闻中心 counts as the middle.
    return static_cast<unsigned char>(first) < 0x80;
}

}  // namespace

std::string foldedForRanking(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

SuggestionRanking::SuggestionRanking(std::string_view typed, std::int64_t now)
    : literal_(SuggestionIndex::literalPart(typed)), now_(now) {
    // The size is in bytes: a single Chinese character takes three in UTF-8 and so is not short.
    short_ = literal_.size() <= 2;
    if (hasLetter(typed)) {
        pattern_.emplace(typed);
    }
}

int SuggestionRanking::literalPoints(std::string_view url, std::string_view title,
                                     std::string_view initials) const {
    if (literal_.empty()) {
        return 0;
    }
    const int middle = short_ ? kShortMiddle : kMiddle;
    int best = 0;
    const std::size_t scheme = url.find("://");
    const std::size_t host = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t afterWww = url.substr(host).starts_with("www.") ? host + 4 : host;
    std::size_t hostEnd = url.find_first_of("/?#", host);
    if (hostEnd == std::string_view::npos) {
        hostEnd = url.size();
    }
    // Steps on by one byte, not by the match's length, so an overlapping place that scores more is
    // still seen.
    for (std::size_t at = url.find(literal_); at != std::string_view::npos && best < kHostPrefix;
         at = url.find(literal_, at + 1)) {
        int points = middle;
        if (at == 0 || at == host || at == afterWww) {
            // The first branch has taken position 0, so reading the byte before is in range. Dots
            // and hyphens behind hostEnd, in the path, earn only kWordStart.
            points = kHostPrefix;
        } else if (at < hostEnd && (url[at - 1] == '.' || url[at - 1] == '-')) {
            points = kPartStart;
        } else if (beginsWord(url, at, literal_[0])) {
            points = kWordStart;
        }
        best = std::max(best, points);
    }
    // A title earns at most kPartStart, so it is not searched once the address has that much.
    for (std::size_t at = title.find(literal_); at != std::string_view::npos && best < kPartStart;
         at = title.find(literal_, at + 1)) {
        best = std::max(best, at == 0                              ? kPartStart
                              : beginsWord(title, at, literal_[0]) ? kWordStart
                                                                   : middle);
    }
    if (best == 0 && initials.find(literal_) != std::string_view::npos) {
        best = kInitialsOnly;
    }
    return best;
}

int SuggestionRanking::pinyinPoints(std::string_view title) const {
    if (!pattern_) {
        return 0;
    }
    const std::optional<PinyinMatchKind> kind = pattern_->bestMatch(title);
    if (!kind) {
        return 0;
    }
    // Checked before the place, so a rare reading gets 150 even at the start of a word.
    if (!kind->commonReadings) {
        return kRareReading;
    }
    if (kind->atWordStart) {
        return kind->wholeSyllables ? kPinyinWholeAtStart : kPinyinInitialsAtStart;
    }
    if (short_) {
        return kind->wholeSyllables ? kShortPinyinWholeInside : kShortPinyinInitialsInside;
    }
    return kind->wholeSyllables ? kPinyinWholeInside : kPinyinInitialsInside;
}

int SuggestionRanking::mostPinyinPoints() const {
    if (!pattern_) {
        return 0;
    }
    return pattern_->canBeWholeSyllables() ? kPinyinWholeAtStart : kPinyinInitialsAtStart;
}

int SuggestionRanking::matchPoints(std::string_view url, std::string_view title,
                                   std::string_view initials) const {
    int best = literalPoints(url, title, initials);
    // Pinyin gives at most 800, so matching the title's readings is skipped when the letters
    // already earned that.
    if (best < kPinyinWholeAtStart) {
        best = std::max(best, pinyinPoints(title));
    }
    return best == 0 ? kOtherwise : best;
}

int SuggestionRanking::usePoints(float useKey, bool typedBefore) const {
    return page_use::points(useKey, now_) + (typedBefore ? kTypedBefore : 0);
}

int SuggestionRanking::score(const RankedPage& page) const {
    return matchPoints(page.url, page.title, page.initials) +
           usePoints(page.useKey, page.typedBefore);
}

// Assumes the best match and the typed bonus whether or not the page has them; raising any match
// constant above kHostPrefix would break this bound.
int SuggestionRanking::mostFor(float useKey) const {
    return kHostPrefix + page_use::points(useKey, now_) + kTypedBefore;
}

}  // namespace tarvel
