#include "common/text/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace tarvel {
namespace {

// Length of the malformed or unconvertible sequence at the front of the input, so that it
// can be replaced by a single "?".
using SequenceLength = std::size_t (*)(const unsigned char* p, std::size_t left);

std::size_t utf8SequenceLength(const unsigned char* p, std::size_t left) {
    std::size_t n = 1;
    if (*p >= 0xF0 && *p <= 0xF4) {
        n = 4;
    } else if (*p >= 0xE0) {
        n = 3;
    } else if (*p >= 0xC2 && *p <= 0xDF) {
        n = 2;
    } else {
        return 1;
    }
    // A lead byte followed by too few continuation bytes only swallows the ones present.
    std::size_t i = 1;
    while (i < n && i < left && (p[i] & 0xC0) == 0x80) {
        ++i;
    }
    return i;
}

std::size_t gbkSequenceLength(const unsigned char* p, std::size_t left) {
    const bool lead = *p >= 0x81 && *p <= 0xFE;
    const bool trail = left > 1 && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F;
    return lead && trail ? 2 : 1;
}

std::size_t gb18030SequenceLength(const unsigned char* p, std::size_t left) {
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
    if (left >= 4 && lead(p[0]) && digit(p[1]) && lead(p[2]) && digit(p[3])) {
        return 4;
    }
    return gbkSequenceLength(p, left);
}

// One converter per conversion: a descriptor keeps state, and a thread-local one would keep a
// library that carries this code (a plug-in) from being unloaded.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The GBK form of one character, empty when there is none.
    std::string convertOne(std::string_view character) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(character.data());
        std::size_t srcLeft = character.size();
        char out[8];
        char* dst = out;
        std::size_t dstLeft = sizeof out;
        if (cd_ == reinterpret_cast<iconv_t>(-1) ||
            iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
            srcLeft != 0) {
            return {};
        }
        return std::string(out, sizeof out - dstLeft);
    }

    std::string convert(std::string_view in, SequenceLength badLength) {
        std::string out;
        if (in.empty() || cd_ == reinterpret_cast<iconv_t>(-1)) {
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        out.resize(in.size() * 2 + 16);
        std::size_t written = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + written;
            std::size_t dstLeft = out.size() - written;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            written = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace the offending sequence by "?" and go on.
            // (A sequence cut short may be followed by more text: only its own bytes go.)
            const std::size_t skip = badLength(reinterpret_cast<unsigned char*>(src), srcLeft);
            if (written == out.size()) {
                out.resize(out.size() * 2);
            }
            out[written++] = '?';
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(written);
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    Converter converter("GBK", "UTF-8");
    return converter.convert(utf8, utf8SequenceLength);
}

std::vector<GbkCharacter> gbkCharacters(std::string_view utf8) {
    Converter converter("GBK", "UTF-8");
    std::vector<GbkCharacter> characters;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data() + i);
        const std::size_t length = utf8SequenceLength(p, utf8.size() - i);
        const std::string_view character = utf8.substr(i, length);
        characters.push_back({std::string(character), converter.convertOne(character)});
        i += length;
    }
    return characters;
}

std::string gbkToUtf8(std::string_view gbk) {
    Converter converter("UTF-8", "GBK");
    return converter.convert(gbk, gbkSequenceLength);
}

std::string utf8ToGb18030(std::string_view utf8) {
    Converter converter("GB18030", "UTF-8");
    return converter.convert(utf8, utf8SequenceLength);
}

std::string gb18030ToUtf8(std::string_view gb18030) {
    Converter converter("UTF-8", "GB18030");
    return converter.convert(gb18030, gb18030SequenceLength);
}

std::optional<std::string> exactGbk(std::string_view utf8) {
    std::string gbk = utf8ToGbk(utf8);
    if (gbkToUtf8(gbk) != utf8) {
        return std::nullopt;
    }
    return gbk;
}

}  // namespace tarvel
