#include "common/text/leading_number.h"

#include <cstddef>
#include <limits>

namespace tarvel {
namespace {

// The half-width character of the UTF-8 sequence at text[i] and its length.
// U+3000 (ideographic space) is a blank; U+FF01 to U+FF5E map to 0x21 to 0x7E.
char halfWidthAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
        length = 3;
        return ' ';
    }
    if (byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD)) {
        const unsigned code = 0xFF00u + ((byte(1) & 0x03u) << 6) + (byte(2) & 0x3Fu);
        if (code >= 0xFF01 && code <= 0xFF5E && (byte(2) & 0xC0u) == 0x80) {
            length = 3;
            return static_cast<char>(code - 0xFF01 + 0x21);
        }
    }
    length = 1;
    return text[i];
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t readLeadingNumber(std::string_view utf8) {
    std::size_t i = 0;
    std::size_t length = 1;
    char c = 0;
    const auto next = [&] {
        c = i < utf8.size() ? halfWidthAt(utf8, i, length) : '\0';
        return c;
    };

    while (isBlank(next())) {
        i += length;
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        i += length;
        next();
    }
    // Accumulate as a negative number so that the 32-bit minimum fits too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 - (c - '0');
        if (value < lowest) {
            value = lowest;
        }
        i += length;
        next();
    }
    if (!negative) {
        value = value == lowest ? std::numeric_limits<std::int32_t>::max() : -value;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace tarvel
