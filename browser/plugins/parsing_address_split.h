#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// Cuts a GBK parsing address at every "[p&p]", never inside a double-byte character. Each
// piece in front of a separator is a part, even an empty one; the rest after the last one is
// a part only when it is not empty.
std::vector<std::string> splitParsingAddress(std::string_view gbk);

}  // namespace tarvel
