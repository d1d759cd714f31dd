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

}  // namespace tarvel
