/*
 * Enciphers and deciphers byte strings as whole DES blocks with a key folded from a password.
 * encryptData() puts a length field before the data and pads with zeros; decryptData() uses that
 * field to cut the padding off and to refuse input whose length does not fit it. Both go through
 * runDes(), which treats every eight bytes independently. An empty result means refusal, since
 * empty data is not enciphered either.
 */
#include "common/crypto/data_cipher.h"

// The single-DES primitives of libcrypto itself: unlike the legacy provider they need no
// library context, allocate nothing and leave nothing behind in a plug-in that is unloaded.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvel {
namespace {

// A ninth character is XORed onto the first key byte, and so on round. Then the bits of each byte
// are mirrored: 0x41 (01000001) becomes 0x82 (10000010).
std::array<unsigned char, 8> keyFor(std::string_view password) {
    std::array<unsigned char, 8> key{};
    for (std::size_t i = 0; i < password.size(); ++i) {
        key[i % 8] ^= static_cast<unsigned char>(password[i]);
    }
    for (auto& b : key) {
        unsigned char reversed = 0;
        for (int bit = 0; bit < 8; ++bit) {
            reversed = static_cast<unsigned char>((reversed << 1) | ((b >> bit) & 1));
        }
        b = reversed;
    }
    return key;
}

// Runs whole blocks through DES-ECB without padding.
std::string runDes(std::string_view in, std::string_view password, bool encrypt) {
    auto key = keyFor(password);
    DES_cblock block;
    std::copy(key.begin(), key.end(), block);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&block, &schedule);  // the all-zero key of an empty password included
    std::string out(in.size(), '\0');
    // Bytes after the last whole block would stay zero in the output, so callers pass multiples of
    // eight.
    for (std::size_t i = 0; i + 8 <= in.size(); i += 8) {
        DES_cblock input;
        DES_cblock output;
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(i),
                  in.begin() + static_cast<std::ptrdiff_t>(i + 8), input);
        DES_ecb_encrypt(&input, &output, &schedule, encrypt ? DES_ENCRYPT : DES_DECRYPT);
        std::copy(output, output + 8, out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

}  // namespace

std::string encryptData(std::string_view data, std::string_view password) {
    if (data.empty() || data.size() > 0x7FFFFFF0u) {
        return {};
    }
    const auto n = static_cast<std::uint32_t>(data.size());
    std::string plain;
    plain.reserve((data.size() + 4 + 7) / 8 * 8);
    for (int i = 0; i < 4; ++i) {
        plain.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    plain.append(data);
    // Five bytes of data make 9 with the length field and are padded to 16.
    plain.resize((plain.size() + 7) / 8 * 8, '\0');
    return runDes(plain, password, true);
}

std::string decryptData(std::string_view data, std::string_view password) {
    const std::size_t length = data.size();
    if (length == 0 || length % 8 != 0 || length > 0x7FFFFFF0u) {
        return {};
    }
    const std::string plain = runDes(data, password, false);
    if (plain.size() != length) {
        return {};
    }
    std::uint64_t n = 0;
    for (int i = 3; i >= 0; --i) {
        n = (n << 8) | static_cast<unsigned char>(plain[static_cast<std::size_t>(i)]);
    }
    // Accepts just the n that encryptData() would pad to this length: 1 to 4 for 8 bytes, 5 to 12
    // for 16.
    if (n < 1 || n > length - 4 || length >= n + 12) {
        return {};
    }
    return plain.substr(4, n);
}

}  // namespace tarvel
