#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tarvel {

// The version information a library carries in its ".tarvel.version" section ("Name=value"
// lines in GBK), read from the file without loading it. Empty for a file without that section
// or one that is no ELF library. Values are UTF-8.
std::map<std::string, std::string> readVersionInfo(const std::filesystem::path& library);

}  // namespace tarvel
