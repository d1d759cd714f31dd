#pragma once

#include <string>
#include <string_view>

namespace vuzaziz {

// The favourites database key, deciphered from the two stored constants at the moment of use
// (at most 8 bytes; empty when the check does not match).
std::string buildStoreKey(std::string_view encipheredKey, std::string_view checkPassword);

// The key the library opens its database with: the environment variable VUZAZIZ_KEY, or the
// built-in one, which existing files were made with.
std::string storeKey();

}  // namespace vuzaziz
