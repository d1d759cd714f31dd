#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// Standard base64 with "=" padding and no line breaks.
std::string base64Encode(std::string_view data);

// Removes every blank (space, tab, the ideographic space U+3000) and every CR LF pair, then
// decodes groups of four characters. A character outside the alphabet ("=" included) ends its
// group, which then gives only the bytes its characters before it complete.
std::string base64Decode(std::string_view text);

}  // namespace tarvel
