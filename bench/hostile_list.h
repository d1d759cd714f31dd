#pragma once

#include <cstddef>
#include <string>

namespace tarvel::bench {

// What a hostile list server sends: regexes by the 200 000, many of them needing no text at
// all, patterns of many "^" anchored at the host or at the end, and rules by the 100 000 under
// one word ("images") that addresses hold.
std::string hostileList();

// An address of 60 KB a page could make (n makes it its own), under "/images/".
std::string longAddress(std::size_t n);

}  // namespace tarvel::bench
