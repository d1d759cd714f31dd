/*
 * Cuts each list into lines, parses them and sorts the rules into the network and hiding halves,
 * counting what was taken and what was left out. The rules refer to the list's text, so each text
 * sits in its own heap string, which stays where it is when texts_ grows. Add every list first and
 * then call build(), which makes the network rules findable.
 */
#include "browser/filtering/filter_set.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace tarvel {

ListCount FilterSet::addList(std::string list) {
    texts_.push_back(std::make_unique<const std::string>(std::move(list)));
    std::string_view text = *texts_.back();
    network_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    ListCount count;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        FilterLine line = parseFilterLine(text.substr(0, end));
        // The cap covers a last line without a newline: for "ab", end is 2, and removing 3
        // characters would overrun the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        std::visit(
            [&](auto& rule) {
                using Kind = std::decay_t<decltype(rule)>;
                if constexpr (std::is_same_v<Kind, Unsupported>) {
                    ++count.unsupported;
                } else if constexpr (std::is_same_v<Kind, NetworkRule>) {
                    ++count.rules;
                    if (rule.exception &&
                        (rule.wholePage || rule.elementHiding || rule.genericHiding)) {
                        // Must come before the move below, which may leave rule without its
                        // contents.
                        hiding_.addPageException(rule);
                    }
                    network_.add(std::move(rule));
                } else if constexpr (std::is_same_v<Kind, HidingRule>) {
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
