#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {

// What of a suggested page the typed text matched, to be drawn in bold: byte ranges
// [first, second) of its UTF-8 address and title. Every place the text stands in either (ASCII
// letters in either case, as the suggestion statement compares them); when it stands in
// neither, the title's characters whose readings it named (新闻 in 新闻中心 for "xinw").
struct SuggestionMatch {
    using Range = std::pair<std::size_t, std::size_t>;
    std::vector<Range> url;
    std::vector<Range> title;
};

SuggestionMatch suggestionMatch(std::string_view url, std::string_view title,
                                std::string_view typed);

}  // namespace tarvel
