#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// The 32 lower-case hexadecimal digits of the MD5 digest; empty when the digest cannot be made.
std::string md5Hex(std::string_view data);

}  // namespace tarvel
