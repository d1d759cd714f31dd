#include "collect/store/store_key.h"

#include <cstdlib>

#include "common/crypto/text_cipher.h"

namespace vuzaziz {
namespace {

// Made with tools/encipher: the key's bytes, then the check of the password.
constexpr std::string_view kEncipheredKey = "0B277E6936640C3C13927E54C";
constexpr std::string_view kCheckPassword = "520713";

}  // namespace

std::string buildStoreKey(std::string_view encipheredKey, std::string_view checkPassword) {
    return tarvel::decipherText(encipheredKey, checkPassword).substr(0, 8);
}

std::string storeKey() {
    const char* setting = std::getenv("VUZAZIZ_KEY");
    return setting != nullptr && *setting != '\0' ? setting
                                                  : buildStoreKey(kEncipheredKey, kCheckPassword);
}

}  // namespace vuzaziz
