#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace tarvel::fuzz {

// The fuzzer's bytes as a text, cut into pieces at the first bytes' counts.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // A piece of at most the length the next byte gives (0 when nothing is left).
    std::string_view piece() {
        if (rest_.empty()) {
            return {};
        }
        const std::size_t length = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        const std::string_view out = rest_.substr(0, length);
        rest_.remove_prefix(out.size());
        return out;
    }
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// A property of the target: the run stops as a finding when it does not hold.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Whether text is well-formed UTF-8.
inline bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace tarvel::fuzz
