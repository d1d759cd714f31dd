#pragma once

#include <cstddef>
#include <string_view>

namespace tarvel {

// Where needle first stands in text, or std::string_view::npos. Made for the suggestion index's
// scan of a hundred megabytes for a short text: it compares sixteen positions at a time on the
// needle's first and last byte, where the C library's memmem reads a byte at a time.
std::size_t findSubstring(std::string_view text, std::string_view needle);

}  // namespace tarvel
