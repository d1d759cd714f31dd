#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// Which of a set of texts occur in an address, all found in one pass over it (Aho–Corasick):
// the texts ("atoms") without which the lists' regexes cannot match. Made once, then only read.
class AtomMatcher {
public:
    AtomMatcher() = default;
    explicit AtomMatcher(const std::vector<std::string>& atoms);

    // The atoms text holds, by their place in the list given, each once and in no order; found
    // is cleared first. Linear in text, plus the atoms found.
    void find(std::string_view text, std::vector<int>& found) const;
    bool empty() const { return states_.size() <= 1; }

private:
    struct State {
        std::uint32_t firstEdge = 0;
        std::uint32_t edgeCount = 0;
        std::int32_t fail = 0;      // the longest proper suffix that is a state
        std::int32_t atom = -1;     // the atom that ends here
        std::int32_t further = -1;  // the next state along the suffixes where an atom ends
    };
    struct Edge {
        unsigned char c;
        std::int32_t to;
    };
    std::int32_t step(std::int32_t state, unsigned char c) const;

    std::vector<State> states_;
    std::vector<Edge> edges_;                   // of each state, sorted by character
    std::array<std::int32_t, 256> fromRoot_{};  // the root's edges, by character (0: none)
    std::size_t atomCount_ = 0;
};

}  // namespace tarvel
