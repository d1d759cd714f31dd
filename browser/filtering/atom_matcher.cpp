/*
 * Builds a trie over the atoms' bytes, flattens it into contiguous arrays of states and edges,
 * then links every state to its longest proper suffix that is also a state. Searching walks those
 * arrays one byte at a time, following suffix links on a mismatch, so the text is never re-read.
 * State 0 is the root throughout, and a search changes only its own locals and the caller's
 * vector.
 */
#include "browser/filtering/atom_matcher.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

namespace tarvel {

AtomMatcher::AtomMatcher(const std::vector<std::string>& atoms) : atomCount_(atoms.size()) {
    // The trie, with its edges in maps while it grows.
    std::vector<std::map<unsigned char, std::int32_t>> children(1);
    std::vector<std::int32_t> atomAt(1, -1);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        std::int32_t state = 0;
        for (const char ch : atoms[i]) {
            const auto c = static_cast<unsigned char>(ch);
            auto it = children[state].find(c);
            if (it == children[state].end()) {
                it = children[state].emplace(c, static_cast<std::int32_t>(children.size())).first;
                children.emplace_back();
                atomAt.push_back(-1);
            }
            state = it->second;
        }
        // Of equal atoms the first keeps the state, so a search reports that one's index and never
        // the later ones'.
        if (atomAt[state] < 0) {
            atomAt[state] = static_cast<std::int32_t>(i);
        }
    }
    states_.resize(children.size());
    for (std::size_t s = 0; s < children.size(); ++s) {
        states_[s].firstEdge = static_cast<std::uint32_t>(edges_.size());
        states_[s].edgeCount = static_cast<std::uint32_t>(children[s].size());
        states_[s].atom = atomAt[s];
        // The map yields its bytes in ascending unsigned order, which the binary search in step()
        // relies on.
        for (const auto& [c, to] : children[s]) {
            edges_.push_back({c, to});
        }
    }
    // No edge leads back to the root, so 0 can stand for "no edge" in this table.
    for (std::uint32_t e = 0; e < states_[0].edgeCount; ++e) {
        fromRoot_[edges_[states_[0].firstEdge + e].c] = edges_[states_[0].firstEdge + e].to;
    }
    // Each state's suffix link, breadth first: a parent's is known before its children's.
    std::deque<std::int32_t> queue;
    for (std::uint32_t e = 0; e < states_[0].edgeCount; ++e) {
        queue.push_back(edges_[states_[0].firstEdge + e].to);
    }
    while (!queue.empty()) {
        const std::int32_t s = queue.front();
        queue.pop_front();
        const State& state = states_[s];
        for (std::uint32_t e = 0; e < state.edgeCount; ++e) {
            const Edge edge = edges_[state.firstEdge + e];
            std::int32_t fail = state.fail;
            std::int32_t next = 0;
            // Shortens the parent's suffix until one continues with this byte. With atoms "ads"
            // and "ds", "ad" links to "d"; from there 's' leads to "ds", so "ads" links to "ds"
            // and, an atom ending there, has it as further too.
            for (;;) {
                next = step(fail, edge.c);
                if (next >= 0 || fail == 0) {
                    break;
                }
                fail = states_[fail].fail;
            }
            State& child = states_[edge.to];
            child.fail = next >= 0 && next != edge.to ? next : 0;
            const State& suffix = states_[child.fail];
            child.further = suffix.atom >= 0 ? child.fail : suffix.further;
            queue.push_back(edge.to);
        }
    }
}

// Gives -1 when the state has no edge for c, for the root as well; suffix links are left to the
// callers.
std::int32_t AtomMatcher::step(std::int32_t state, unsigned char c) const {
    const State& from = states_[state];
    const auto begin = edges_.begin() + from.firstEdge;
    const auto end = begin + from.edgeCount;
    const auto it = std::lower_bound(begin, end, c,
                                     [](const Edge& edge, unsigned char x) { return edge.c < x; });
    return it != end && it->c == c ? it->to : -1;
}

void AtomMatcher::find(std::string_view text, std::vector<int>& found) const {
    found.clear();
    if (empty()) {
        return;
    }
    // Which atoms are known, in bits: on the stack for the usual few.
    std::array<std::uint64_t, 16> few{};
    // The stack array covers 1024 atoms; 1025 would take 17 words on the heap.
    std::vector<std::uint64_t> many(atomCount_ > few.size() * 64 ? (atomCount_ + 63) / 64 : 0);
    std::uint64_t* const seen = many.empty() ? few.data() : many.data();
    std::int32_t state = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        std::int32_t next = -1;
        // Each fall lands on a shallower state and each byte deepens by one at most, which keeps
        // the whole pass linear.
        while (state != 0 && (next = step(state, c)) < 0) {
            state = states_[state].fail;
        }
        state = state != 0 ? next : fromRoot_[c];
        // The atoms ending here: once one is known, so are those along its suffixes.
        for (std::int32_t s = states_[state].atom >= 0 ? state : states_[state].further; s >= 0;
             s = states_[s].further) {
            const std::int32_t atom = states_[s].atom;
            const std::uint64_t bit = 1ull << (atom % 64);
            // An atom belongs to one state, so whoever set this bit has already followed the same
            // chain from here on.
            if ((seen[atom / 64] & bit) != 0) {
                break;
            }
            seen[atom / 64] |= bit;
            found.push_back(atom);
        }
    }
}

}  // namespace tarvel
