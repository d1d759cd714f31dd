#include "browser/plugins/parsing_address_split.h"

namespace tarvel {

std::vector<std::string> splitParsingAddress(std::string_view gbk) {
    constexpr std::string_view kSeparator = "[p&p]";
    std::vector<std::string> parts;
    std::size_t pieceStart = 0;
    std::size_t i = 0;
    while (i < gbk.size()) {
        if (gbk.substr(i, kSeparator.size()) == kSeparator) {
            parts.emplace_back(gbk.substr(pieceStart, i - pieceStart));
            i += kSeparator.size();
            pieceStart = i;
        } else {
            // A lead byte takes its trail byte with it.
            i += static_cast<unsigned char>(gbk[i]) >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
        }
    }
    if (pieceStart < gbk.size()) {
        parts.emplace_back(gbk.substr(pieceStart));
    }
    return parts;
}

}  // namespace tarvel
