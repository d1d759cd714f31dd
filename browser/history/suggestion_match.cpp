/*
 * Finds the byte ranges of an address and a title to draw in bold. Both are searched for the typed
 * letters first; the title's pinyin is tried only when neither holds them, so literal and pinyin
 * ranges never mix.
 */
#include "browser/history/suggestion_match.h"

#include <algorithm>

#include "browser/history/pinyin_match.h"

namespace tarvel {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every place typed stands in text, not overlapping, the first first.
std::vector<SuggestionMatch::Range> places(std::string_view text, std::string_view typed) {
    std::vector<SuggestionMatch::Range> found;
    const auto same = [](char a, char b) { return lower(a) == lower(b); };
    for (auto at = text.begin();;) {
        at = std::search(at, text.end(), typed.begin(), typed.end(), same);
        if (at == text.end()) {
            return found;
        }
        const auto first = static_cast<std::size_t>(at - text.begin());
        found.emplace_back(first, first + typed.size());
        // Goes on behind the match, so ranges cannot overlap: aa in aaa gives only [0, 2).
        at += static_cast<std::ptrdiff_t>(typed.size());
    }
}

}  // namespace

SuggestionMatch suggestionMatch(std::string_view url, std::string_view title,
                                std::string_view typed) {
    SuggestionMatch match;
    // places() would loop forever on an empty text, since std::search then matches without moving
    // on.
    if (typed.empty()) {
        return match;
    }
    match.url = places(url, typed);
    match.title = places(title, typed);
    if (match.url.empty() && match.title.empty()) {
        if (const auto run = pinyinMatchedRun(title, typed)) {
            match.title.push_back(*run);
        }
    }
    return match;
}

}  // namespace tarvel
