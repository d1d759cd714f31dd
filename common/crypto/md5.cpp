/*
 * Makes the MD5 digest of a byte string with one call to OpenSSL and writes it as hexadecimal
 * text, with an empty string standing for failure.
 */
#include "common/crypto/md5.h"

#include <openssl/evp.h>

namespace tarvel {

std::string md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1 ||
        length != 16) {
        return {};
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x0A becomes "0a".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace tarvel
