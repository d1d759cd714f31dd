#pragma once

#include <filesystem>
#include <vector>

namespace tarvel {

// The lists the filter starts with: EasyList and EasyPrivacy as Debian ships them (package
// webext-ublock-origin-chromium), with the package's copyright file.
inline const std::filesystem::path kDebianListFolder =
    "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist";
inline const std::filesystem::path kDebianListCopyright =
    "/usr/share/doc/webext-ublock-origin-chromium/copyright";

std::vector<std::filesystem::path> defaultListFiles();
// The user's own rules (我的规则), in the run directory.
std::filesystem::path myRulesFile(const std::filesystem::path& runDirectory);
// Every list the browser filters with: the default ones, then the user's rules.
std::vector<std::filesystem::path> browserListFiles(const std::filesystem::path& runDirectory);

}  // namespace tarvel
