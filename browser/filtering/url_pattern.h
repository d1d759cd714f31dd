#pragma once

#include <cstddef>
#include <string_view>

namespace tarvel {

// Where the host stands in an address: [start, end).
struct HostSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

// What matching went through: the address's characters (in a scan, each once for every 64
// places of the piece), and what they cost, each kind weighed by how long it takes beside a
// character gone past by a plain text's search.
struct PatternWork {
    std::size_t scanned = 0;
    std::size_t cost = 0;
    // Past this cost a scan gives up, and the pattern is taken as not matching.
    std::size_t limit = static_cast<std::size_t>(-1);
    void passed(std::size_t characters, std::size_t each) {
        scanned += characters;
        cost += characters * each;
    }
};

// Whether an address matches a filter pattern of the Adblock Plus syntax, its anchors taken
// off: "*" any run of characters, "^" one separator (anything but a letter, a digit or one of
// "_-.%") or the address's end. hostAnchor ("||"): the pattern starts where the host or one of
// its labels does; startAnchor ("|"): at the address's start; endAnchor: it ends with it.
// Linear in the address, whatever the pattern: each piece between "*" is looked for once, in
// one pass. work, when given, grows by what the match went through.
bool patternMatches(std::string_view pattern, std::string_view address, HostSpan host,
                    bool hostAnchor, bool startAnchor, bool endAnchor, PatternWork* work = nullptr);

// A character that "^" matches.
constexpr bool isSeparator(char c) {
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '_' || c == '-' || c == '.' || c == '%' || static_cast<unsigned char>(c) >= 0x80);
}

}  // namespace tarvel
