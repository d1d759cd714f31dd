#pragma once

#include <cstdint>
#include <string_view>

namespace tarvel {

// Reads the number a text begins with, as version numbers and remote numbers are written.
// Full-width characters count as their half-width forms; leading blanks and one sign are
// skipped and the decimal digits that follow are read up to the first other character.
// A text that does not begin with a number (a byte-order mark in front included) gives 0;
// a number beyond 32 bits saturates.
std::int32_t readLeadingNumber(std::string_view utf8);

}  // namespace tarvel
