/*
 * Keeps the home page as one enciphered INI value. Saving turns the address from UTF-8 to GBK,
 * enciphers it and wraps it in base64; reading undoes those steps in reverse order. Both sides
 * must use the same key, and an empty key argument stands for machineKey().
 */
#include "browser/settings/home_page.h"

#include "browser/settings/machine_key.h"
#include "common/crypto/base64.h"
#include "common/crypto/data_cipher.h"
#include "common/text/gbk.h"
#include "common/text/ini_file.h"

namespace tarvel {

std::filesystem::path homePageFile(const std::filesystem::path& runDirectory) {
    return runDirectory / "cnn" / "cc.ini";
}

std::string readHomePage(const std::filesystem::path& runDirectory, std::string_view key) {
    const std::string machine = key.empty() ? machineKey() : std::string(key);
    const std::string value = readProfileString(homePageFile(runDirectory), "eee", "sy");
    if (value.empty()) {
        return {};
    }
    std::string plain = decryptData(base64Decode(value), machine);
    // Cuts at the first NUL; with none, find gives npos and substr keeps the whole text.
    plain = plain.substr(0, plain.find('\0'));
    return plain.empty() ? std::string(kDefaultHomePage) : gbkToUtf8(plain);
}

void saveHomePage(const std::filesystem::path& runDirectory, std::string_view address,
                  std::string_view key) {
    const std::string machine = key.empty() ? machineKey() : std::string(key);
    writeProfileString(homePageFile(runDirectory), "eee", "sy",
                       base64Encode(encryptData(utf8ToGbk(address), machine)));
}

// Covers the case readHomePage leaves empty, where nothing is stored.
std::string resolveHomeAddress(const std::filesystem::path& runDirectory) {
    const std::string home = readHomePage(runDirectory);
    return home.empty() ? std::string(kDefaultHomePage) : home;
}

}  // namespace tarvel
