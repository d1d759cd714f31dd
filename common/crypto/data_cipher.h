#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// The data cipher of the plug-in handshake and the home-page setting: DES in ECB mode with
// the bits of every key byte reversed (as in VNC authentication). The password is folded into
// the eight key bytes by XOR. The plain text is the data's length (4 bytes, little-endian),
// the data, and zero bytes up to a multiple of eight.
std::string encryptData(std::string_view data, std::string_view password);

// The reverse. Empty when the length is not a positive multiple of eight, or when the length
// field n does not satisfy 1 <= n <= L - 4 and L < n + 12.
std::string decryptData(std::string_view data, std::string_view password);

}  // namespace tarvel
