#include "browser/filtering/url_pattern.h"

namespace tarvel {
namespace {

constexpr std::size_t kNoMatch = std::string_view::npos;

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

// The first place from `from` on where the piece matches: [start, end) in found.
bool findPiece(std::string_view piece, std::string_view address, std::size_t from,
               std::size_t& start, std::size_t& end) {
    const std::size_t literal = piece.find('^');
    const std::string_view lead = piece.substr(0, literal);
    for (std::size_t at = from; at <= address.size(); ++at) {
        if (!lead.empty()) {
            at = address.find(lead, at);
            if (at == std::string_view::npos) {
                return false;
            }
        }
        const std::size_t stop = matchPieceAt(piece, address, at);
        if (stop != kNoMatch) {
            start = at;
            end = stop;
            return true;
        }
    }
    return false;
}

// The pieces after the first one ("rest", what follows its "*"; none when there was no "*"),
// each as early as it can from `from` on; the last one at the very end when endAnchor.
bool restMatches(std::string_view rest, bool starred, std::string_view address, std::size_t from,
                 bool endAnchor) {
    if (!starred) {
        return !endAnchor || from == address.size();
    }
    for (;;) {
        const std::size_t star = rest.find('*');
        const std::string_view piece = rest.substr(0, star);
        if (star == std::string_view::npos) {
            if (!endAnchor) {
                std::size_t start = 0;
                return findPiece(piece, address, from, start, from);
            }
            for (std::size_t at = from; at <= address.size(); ++at) {
                if (matchPieceAt(piece, address, at) == address.size()) {
                    return true;
                }
            }
            return false;
        }
        std::size_t start = 0;
        if (!findPiece(piece, address, from, start, from)) {
            return false;
        }
        rest.remove_prefix(star + 1);
    }
}

}  // namespace

bool patternMatches(std::string_view pattern, std::string_view address, HostSpan host,
                    bool hostAnchor, bool startAnchor, bool endAnchor) {
    const std::size_t star = pattern.find('*');
    const bool starred = star != std::string_view::npos;
    const std::string_view first = pattern.substr(0, star);
    const std::string_view rest = starred ? pattern.substr(star + 1) : std::string_view{};
    if (startAnchor || hostAnchor) {
        // Anchored: the first piece at the address's start, or at each label of the host.
        for (std::size_t at = startAnchor ? 0 : host.start; at <= (startAnchor ? 0 : host.end);
             ++at) {
            if (hostAnchor && at != host.start && (at >= host.end || address[at - 1] != '.')) {
                continue;
            }
            const std::size_t end = matchPieceAt(first, address, at);
            if (end != kNoMatch && restMatches(rest, starred, address, end, endAnchor)) {
                return true;
            }
        }
        return false;
    }
    for (std::size_t from = 0; from <= address.size();) {
        std::size_t start = 0;
        std::size_t end = 0;
        if (!findPiece(first, address, from, start, end)) {
            return false;
        }
        if (restMatches(rest, starred, address, end, endAnchor)) {
            return true;
        }
        // Only an end anchor can make a later place of the first piece match where this one
        // did not.
        if (!endAnchor || starred) {
            return false;
        }
        from = start + 1;
    }
    return false;
}

}  // namespace tarvel
