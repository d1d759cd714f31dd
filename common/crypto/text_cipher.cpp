/*
 * Writes text as masked hexadecimal digits followed by a check, and reads it back. The key decides
 * the check and the fixed mask decides the digits. decipherText() compares the check before it
 * decodes a digit, and gives an empty string for a failure as well as for an empty text.
 */
#include "common/crypto/text_cipher.h"

#include "common/crypto/md5.h"

namespace tarvel {
namespace {

std::string checkFor(std::string_view key) {
    const std::string digest = md5Hex(key);
    // md5Hex() gives 32 digits or none, so this catches its failure before substr().
    if (digest.size() < kCheckOffset + kCheckLength) {
        return {};
    }
    std::string check = digest.substr(kCheckOffset, kCheckLength);
    for (char& c : check) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return check;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string decipherText(std::string_view enciphered, std::string_view key) {
    if (enciphered.size() < kCheckLength) {
        return {};
    }
    const std::string_view digits = enciphered.substr(0, enciphered.size() - kCheckLength);
    const std::string check = checkFor(key);
    // The check must match in capitals, while the digits are taken in either case. An odd count is
    // refused because the loop reads pairs.
    if (check.empty() || enciphered.substr(digits.size()) != check || digits.size() % 2 != 0) {
        return {};
    }
    std::string plain;
    plain.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexValue(digits[i]);
        const int low = hexValue(digits[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        // "1C" is 0x1C, and 0x1C ^ 0x5D is 0x41, "A".
        const auto byte = static_cast<char>(((high << 4) | low) ^ kTextCipherMask);
        if (byte == '\0') {
            break;
        }
        plain.push_back(byte);
    }
    return plain;
}

std::string encipherText(std::string_view plain, std::string_view key) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(plain.size() * 2 + kCheckLength);
    for (char c : plain) {
        const auto byte = static_cast<unsigned char>(c) ^ kTextCipherMask;
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    return out + checkFor(key);
}

}  // namespace tarvel
