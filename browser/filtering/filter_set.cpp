/*
 * Turns the text of filter lists into one indexed set of request rules and hiding rules, within
 * fixed limits. addList parses a list line by line, hands what it keeps to network_ or hiding_ and
 * returns the counts; build, called after the last list, indexes both. The regex total runs on
 * from one list to the next.
 */
#include "browser/filtering/filter_set.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace tarvel {

ListCount FilterSet::addList(std::string list) {
    ListCount count;
    // Past kMostBytes (from the end of a line on), the lines are only counted, and not kept.
    std::string past;
    if (list.size() > kMostBytes) {
        // Searching back from the limit for a line break keeps whole lines only. With a limit of
        // 10 and breaks at 4 and 12, cut is 4 and 5 bytes stay; with no break before the limit,
        // none do.
        const std::size_t cut = list.rfind('\n', kMostBytes - 1);
        const std::size_t keep = cut == std::string::npos ? 0 : cut + 1;
        past = list.substr(keep);
        list.resize(keep);
    }
    for (std::string_view rest = past; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const FilterLine line = parseFilterLine(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        count.overLimit +=
            std::holds_alternative<NetworkRule>(line) || std::holds_alternative<HidingRule>(line);
    }
    // Request rules hold views into this text, so it is stored before parsing. Each string has its
    // own allocation, so growth of texts_ moves no characters.
    texts_.push_back(std::make_unique<const std::string>(std::move(list)));
    std::string_view text = *texts_.back();
    network_.reserve(std::min<std::size_t>(
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, kMostRules));
    std::size_t regexes = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        FilterLine line = parseFilterLine(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        std::visit(
            [&](auto& rule) {
                using Kind = std::decay_t<decltype(rule)>;
                if constexpr (std::is_same_v<Kind, Unsupported>) {
                    ++count.unsupported;
                } else if constexpr (std::is_same_v<Kind, NetworkRule>) {
                    // Tested before the counters move, so a rule left out takes no place from
                    // later ones.
                    if (count.rules >= kMostRules ||
                        (!rule.regex && rule.pattern.size() > kLongestPattern) ||
                        (rule.regex &&
                         (regexes >= kMostRegexes || regexes_ >= kMostRegexesInAll))) {
                        ++count.overLimit;
                        return;
                    }
                    regexes += rule.regex ? 1 : 0;
                    regexes_ += rule.regex ? 1 : 0;
                    ++count.rules;
                    if (rule.exception &&
                        (rule.wholePage || rule.elementHiding || rule.genericHiding)) {
                        // Must read the rule before the move below; it goes to network_ as well.
                        hiding_.addPageException(rule);
                    }
                    network_.add(std::move(rule));
                } else if constexpr (std::is_same_v<Kind, HidingRule>) {
                    if (count.rules >= kMostRules) {
                        ++count.overLimit;
                        return;
                    }
                    ++count.rules;
                    hiding_.add(std::move(rule));
                }
            },
            line);
    }
    return count;
}

void FilterSet::build() {
    network_.build();
    hiding_.build();
}

}  // namespace tarvel
