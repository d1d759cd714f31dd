#include "browser/history/pinyin_match.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tarvel {
namespace {

#include "browser/history/pinyin_readings.inc"

// The code points of a UTF-8 text; a malformed byte stands for itself as U+FFFD.
void decode(std::string_view text, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : 0xFFFD);
        i += valid ? length : 1;
    }
}

char lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
}

char lowerTyped(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::vector<std::string_view> pinyinReadings(char32_t character) {
    std::uint16_t set = 0;
    if (character >= 0x3400 && character <= 0x4DBF) {
        set = pinyin_readings::kExtensionA[character - 0x3400];
    } else if (character >= 0x4E00 && character <= 0x9FFF) {
        set = pinyin_readings::kUnified[character - 0x4E00];
    }
    std::vector<std::string_view> readings;
    std::string_view text = pinyin_readings::kSets[set];
    while (!text.empty()) {
        const auto blank = text.find(' ');
        readings.push_back(text.substr(0, blank));
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    return readings;
}

bool matchesPinyin(std::string_view titleUtf8, std::string_view typed) {
    const std::size_t n = typed.size();
    if (n == 0) {
        return false;
    }
    std::u32string title;
    decode(titleUtf8, title);
    // reached[k]: typed[0, k) names the characters just before the current one, from some
    // starting character on.
    std::vector<char> reached(n + 1, 0);
    std::vector<char> next(n + 1, 0);
    for (const char32_t c : title) {
        reached[0] = 1;  // a run may begin at this character
        std::fill(next.begin(), next.end(), 0);
        const std::vector<std::string_view> readings = pinyinReadings(c);
        for (std::size_t k = 0; k < n; ++k) {
            if (!reached[k]) {
                continue;
            }
            if (readings.empty()) {
                if (c < 0x80 && lower(c) == lowerTyped(typed[k])) {
                    next[k + 1] = 1;
                }
                continue;
            }
            for (const std::string_view reading : readings) {
                for (std::size_t used = 0; used < reading.size() && k + used < n &&
                                           lowerTyped(typed[k + used]) == reading[used];
                     ++used) {
                    next[k + used + 1] = 1;
                }
            }
        }
        if (next[n]) {
            return true;
        }
        reached.swap(next);
    }
    return false;
}

}  // namespace tarvel
