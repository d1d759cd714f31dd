#pragma once

#include <cstddef>
#include <string_view>

namespace tarvel {

// Where the host stands in an address: [start, end).
struct HostSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Whether an address matches a filter pattern of the Adblock Plus syntax, its anchors taken
// off: "*" any run of characters, "^" one separator (anything but a letter, a digit or one of
// "_-.%") or the address's end. hostAnchor ("||"): the pattern starts where the host or one of
// its labels does; startAnchor ("|"): at the address's start; endAnchor: it ends with it.
// Linear in the address, whatever the pattern: each piece between "*" is looked for once, in
// one pass. scanned, when given, grows by the characters gone through (a word of the piece's
// masks each).
bool patternMatches(std::string_view pattern, std::string_view address, HostSpan host,
                    bool hostAnchor, bool startAnchor, bool endAnchor,
                    std::size_t* scanned = nullptr);

// A character that "^" matches.
constexpr bool isSeparator(char c) {
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '_' || c == '-' || c == '.' || c == '%' || static_cast<unsigned char>(c) >= 0x80);
}

}  // namespace tarvel
