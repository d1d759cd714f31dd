#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// Texts that the program keeps enciphered (notice addresses, the favourites key) are
// hexadecimal digits of the text's bytes XORed with a mask byte, followed by a nine-character
// check: nine digits of the MD5 digest of the key, in capitals.
inline constexpr unsigned char kTextCipherMask = 0x5D;
inline constexpr std::size_t kCheckOffset = 11;  // first digest digit of the check
inline constexpr std::size_t kCheckLength = 9;

// The plain text, up to its first zero byte; empty when the check does not match the key
// or the digits are malformed.
std::string decipherText(std::string_view enciphered, std::string_view key);

// The reverse: what decipherText turns back into text.
std::string encipherText(std::string_view plain, std::string_view key);

}  // namespace tarvel
