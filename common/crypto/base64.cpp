/*
 * Turns bytes into base64 text and back. Encoding packs three bytes into a 24-bit group and cuts
 * it into four 6-bit characters; decoding strips blanks, looks the characters up in a reverse
 * table and cuts each group back into bytes. Decoding reports no error: malformed input just gives
 * fewer bytes.
 */
#include "common/crypto/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvel {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character's byte value to its 6-bit value, with -1 for everything outside the alphabet.
constexpr std::array<std::int8_t, 256> decodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

std::string withoutBlanks(std::string_view text) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            continue;
        }
        // Only the pair goes; a lone CR or LF is kept, and in base64Decode() it ends its group.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
            i += kIdeographicSpace.size() - 1;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string base64Encode(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto byte = k < n ? static_cast<unsigned char>(data[i + k]) : 0u;
            group = (group << 8) | byte;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes fill n + 1 characters, and "=" makes up the rest. The single byte "M" (77)
            // gives 19 and 16, so "TQ==".
            out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
        }
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    static constexpr auto kTable = decodeTable();
    const std::string clean = withoutBlanks(text);
    std::string out;
    out.reserve(clean.size() / 4 * 3 + 3);
    // Advances by four whatever a group held, so padding in the middle of the text does not stop
    // the groups after it.
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        std::uint32_t group = 0;
        std::size_t valid = 0;
        while (valid < 4 && i + valid < clean.size()) {
            const auto v = kTable[static_cast<unsigned char>(clean[i + valid])];
            if (v < 0) {
                break;
            }
            group = (group << 6) | static_cast<std::uint32_t>(v);
            ++valid;
        }
        // Moves a short group to where a full one has its bits: "TQ" gives 1232, which shifted by
        // 12 has 77, "M", as its top byte.
        group <<= 6 * (4 - valid);
        // Characters c give floor(6c / 8) whole bytes: 4 -> 3, 3 -> 2, 2 -> 1, 1 or 0 -> 0.
        const std::size_t bytes = valid * 6 / 8;
        for (std::size_t k = 0; k < bytes; ++k) {
            out.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xFF));
        }
    }
    return out;
}

}  // namespace tarvel
