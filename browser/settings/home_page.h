#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvel {

// The home page when none is configured, and the address box's first text.
inline constexpr std::string_view kDefaultHomePage = "https://www.baidu.com/";

// The home page lives in cnn/cc.ini (section "eee", key "sy"), enciphered under the machine
// key: base64 of encryptData of the address's GBK bytes.
std::filesystem::path homePageFile(const std::filesystem::path& runDirectory);

// The stored home page; the default one when the stored value cannot be deciphered here;
// empty when none is stored.
std::string readHomePage(const std::filesystem::path& runDirectory, std::string_view key = {});
void saveHomePage(const std::filesystem::path& runDirectory, std::string_view address,
                  std::string_view key = {});
// The address to open as home page.
std::string resolveHomeAddress(const std::filesystem::path& runDirectory);

}  // namespace tarvel
