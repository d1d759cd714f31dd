#include "browser/filtering/url_pattern.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tarvel {
namespace {

constexpr std::size_t kNoMatch = std::string_view::npos;
// What a character costs, beside one gone past by a plain text's search (memchr, memmem): one
// compared in place, and one taken through a word of a piece's masks.
constexpr std::size_t kCompareCost = 4;
constexpr std::size_t kScanCost = 32;

// Matches one piece of a pattern (no "*" in it) at address[at]; where the match ends, or
// kNoMatch. A "^" matches the address's end without taking a character.
std::size_t matchPieceAt(std::string_view piece, std::string_view address, std::size_t at) {
    std::size_t i = at;
    for (const char p : piece) {
        if (i == address.size()) {
            if (p != '^') {
                return kNoMatch;
            }
            continue;
        }
        if (p == '^' ? !isSeparator(address[i]) : p != address[i]) {
            return kNoMatch;
        }
        ++i;
    }
    return i;
}

// Where a piece was found: [start, end).
struct Found {
    std::size_t start = kNoMatch;
    std::size_t end = kNoMatch;
    explicit operator bool() const { return start != kNoMatch; }
};

// The piece as bit masks, one bit a place of it (Shift-And): what each character may stand in
// and where "^" stands. A piece is found in one pass over the address, whatever it holds. A
// piece of at most 64 characters (nearly all) is held without allocating.
class PieceMasks {
public:
    explicit PieceMasks(std::string_view piece) : words_((piece.size() + 63) / 64) {
        slot_.fill(0);
        if (words_ > 1) {
            long_.assign(words_ * (std::min<std::size_t>(piece.size(), 256) + 1), 0);
        }
        rows_ = words_ > 1 ? long_.data() : short_.data();
        std::fill_n(rows_, words_, 0);  // row 0: the separators' places
        std::size_t rows = 1;
        for (std::size_t j = 0; j < piece.size(); ++j) {
            const auto c = static_cast<unsigned char>(piece[j]);
            std::size_t row = 0;
            if (piece[j] != '^') {
                if (slot_[c] == 0) {
                    slot_[c] = static_cast<std::uint16_t>(rows);
                    std::fill_n(rows_ + rows * words_, words_, 0);
                    ++rows;
                }
                row = slot_[c];
            }
            rows_[row * words_ + j / 64] |= 1ull << (j % 64);
        }
    }
    std::size_t words() const { return words_; }
    // The places character c may stand in, word by word.
    std::uint64_t of(char c, std::size_t word) const {
        const auto u = static_cast<unsigned char>(c);
        const std::uint64_t literal = slot_[u] != 0 ? rows_[slot_[u] * words_ + word] : 0;
        return literal | (isSeparator(c) ? rows_[word] : 0);
    }

private:
    std::size_t words_;
    std::array<std::uint16_t, 256> slot_;  // 0: in no place; else its row
    std::array<std::uint64_t, 65> short_;  // one word a row, for a piece of up to 64
    std::vector<std::uint64_t> long_;
    std::uint64_t* rows_;
};

// The first match of piece starting in [from, lastStart] that accept(start, end) takes. One
// pass over the address (each character once, a word of masks for each 64 places of the piece),
// never going back: the work is linear in the address.
template <typename Accept>
Found scanFor(std::string_view piece, std::string_view address, std::size_t from,
              std::size_t lastStart, PatternWork& work, Accept accept) {
    const std::size_t m = piece.size();
    const std::size_t n = address.size();
    if (m == 0) {
        for (std::size_t at = from; at <= std::min(lastStart, n); ++at) {
            if (accept(at, at)) {
                return {at, at};
            }
        }
        return {};
    }
    const PieceMasks masks(piece);
    const std::size_t words = masks.words();
    // Bit j: the piece's first j + 1 characters end here.
    std::uint64_t shortState = 0;
    std::vector<std::uint64_t> longState(words > 1 ? words : 0, 0);
    std::uint64_t* const state = words > 1 ? longState.data() : &shortState;
    const std::size_t top = m - 1;
    const bool literalLead = piece[0] != '^';
    bool empty = true;
    std::size_t i = from;
    for (; i < n; ++i) {
        if (i >= m && i - m + 1 > lastStart) {
            break;
        }
        if (empty && literalLead) {
            // Nothing begun: on to the next place the piece's first character stands.
            const void* next = memchr(address.data() + i, piece[0], n - i);
            if (next == nullptr) {
                work.passed(n - i, 1);
                i = n;
                break;
            }
            const auto at =
                static_cast<std::size_t>(static_cast<const char*>(next) - address.data());
            work.passed(at - i, 1);
            i = at;
            if (i > lastStart) {
                break;
            }
        }
        work.passed(words, kScanCost);
        if (work.cost >= work.limit) {
            return {};  // given up: taken as no match
        }
        std::uint64_t carry = 1;
        empty = true;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t shifted = (state[w] << 1) | carry;
            carry = state[w] >> 63;
            state[w] = shifted & masks.of(address[i], w);
            empty = empty && state[w] == 0;
        }
        if ((state[top / 64] >> (top % 64)) & 1) {
            const std::size_t start = i + 1 - m;
            if (accept(start, i + 1)) {
                return {start, i + 1};
            }
        }
    }
    if (i < n) {
        return {};
    }
    // At the address's end the piece's last "^"s match without taking a character: the longest
    // beginning of the piece that ends here and leaves only "^" after it.
    for (std::size_t length = m; length-- > 0;) {
        if (piece[length] != '^') {
            break;
        }
        const bool ends =
            length == 0 || ((state[(length - 1) / 64] >> ((length - 1) % 64)) & 1) != 0;
        const std::size_t start = n - length;
        if (ends && start >= from && start <= lastStart && accept(start, n)) {
            return {start, n};
        }
    }
    return {};
}

// The first place from `from` on where a plain text stands: a short one compared at each
// place its first character stands (at most kShortText characters a place), a longer one by
// memmem, linear (two-way) whatever the text and the address hold.
Found findText(std::string_view text, std::string_view address, std::size_t from,
               PatternWork& work) {
    constexpr std::size_t kShortText = 16;
    std::size_t start = kNoMatch;
    if (text.size() <= kShortText) {
        start = address.find(text, from);
    } else if (const void* at =
                   memmem(address.data() + from, address.size() - from, text.data(), text.size());
               at != nullptr) {
        start = static_cast<std::size_t>(static_cast<const char*>(at) - address.data());
    }
    work.passed((start == kNoMatch ? address.size() : start) - from, 1);
    return start == kNoMatch ? Found{} : Found{start, start + text.size()};
}

// The first place from `from` on where the piece matches.
Found findPiece(std::string_view piece, std::string_view address, std::size_t from,
                PatternWork& work) {
    if (from > address.size()) {
        return {};
    }
    if (piece.find('^') == std::string_view::npos) {
        return findText(piece, address, from, work);
    }
    // Most pieces are not there at all, or where their text first stands: the masks only
    // for the others.
    const std::string_view lead = piece.substr(0, piece.find('^'));
    if (!lead.empty()) {
        const Found first = findText(lead, address, from, work);
        if (!first) {
            return {};
        }
        work.passed(piece.size(), kCompareCost);
        if (const std::size_t end = matchPieceAt(piece, address, first.start); end != kNoMatch) {
            return {first.start, end};
        }
        from = first.start + 1;
    }
    return scanFor(piece, address, from, address.size(), work,
                   [](std::size_t, std::size_t) { return true; });
}

// The first place from `from` on where the piece matches and ends with the address.
Found findPieceAtEnd(std::string_view piece, std::string_view address, std::size_t from,
                     PatternWork& work) {
    const std::size_t n = address.size();
    if (from > n) {
        return {};
    }
    // A piece that ends with the address starts at most its length before the end.
    const std::size_t window = n > piece.size() ? std::max(from, n - piece.size()) : from;
    return scanFor(piece, address, window, n, work,
                   [n](std::size_t, std::size_t end) { return end == n; });
}

// The first place where the piece matches starting with the host or one of its labels (and
// ends with the address when endAnchor).
Found findAtHost(std::string_view piece, std::string_view address, HostSpan host, bool endAnchor,
                 PatternWork& work) {
    const std::size_t n = address.size();
    const auto labelStart = [&](std::size_t at) {
        return at == host.start || (at > host.start && at < host.end && address[at - 1] == '.');
    };
    // A host of a few labels: each one's start tried in turn.
    constexpr int kFewLabels = 8;
    int labels = 0;
    std::size_t at = host.start;
    for (; at <= host.end && labels < kFewLabels; ++at) {
        if (!labelStart(at)) {
            continue;
        }
        ++labels;
        work.passed(piece.size(), kCompareCost);
        const std::size_t end = matchPieceAt(piece, address, at);
        if (end != kNoMatch && (!endAnchor || end == n)) {
            return {at, end};
        }
    }
    if (at > host.end) {
        return {};
    }
    return scanFor(piece, address, at, host.end, work, [&](std::size_t start, std::size_t end) {
        return labelStart(start) && (!endAnchor || end == n);
    });
}

}  // namespace

bool patternMatches(std::string_view pattern, std::string_view address, HostSpan host,
                    bool hostAnchor, bool startAnchor, bool endAnchor, PatternWork* given) {
    PatternWork counted;
    PatternWork& work = given != nullptr ? *given : counted;
    // The pieces between "*" are fixed in length (a "^" at the address's end takes none), so
    // each one's first place after the one before is the best there is: greedy, leftmost, and
    // never tried again. Only the last one is held to the end by endAnchor.
    std::size_t star = pattern.find('*');
    const bool starred = star != std::string_view::npos;
    std::string_view piece = pattern.substr(0, star);
    const bool lastPiece = !starred;
    Found found;
    if (startAnchor) {
        work.passed(piece.size(), kCompareCost);
        const std::size_t end = matchPieceAt(piece, address, 0);
        if (end != kNoMatch && (!lastPiece || !endAnchor || end == address.size())) {
            found = {0, end};
        }
    } else if (hostAnchor) {
        found = findAtHost(piece, address, host, lastPiece && endAnchor, work);
    } else {
        found = lastPiece && endAnchor ? findPieceAtEnd(piece, address, 0, work)
                                       : findPiece(piece, address, 0, work);
    }
    while (found && starred) {
        pattern.remove_prefix(star + 1);
        star = pattern.find('*');
        piece = pattern.substr(0, star);
        const bool last = star == std::string_view::npos;
        found = last && endAnchor ? findPieceAtEnd(piece, address, found.end, work)
                                  : findPiece(piece, address, found.end, work);
        if (last) {
            break;
        }
    }
    return static_cast<bool>(found);
}

}  // namespace tarvel
