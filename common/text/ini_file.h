#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvel {

// Private-profile INI files, kept in GBK on disk. Names and values are UTF-8 here.
// Section and key names match regardless of ASCII case; values are trimmed; LF and CR LF
// line ends both read.

// The value of key in section, or fallback when the file, section or key is missing.
std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback = {});

// The same, read from the bytes of a file's contents.
std::string readProfileValue(std::string_view contents, std::string_view section,
                             std::string_view key, std::string_view fallback = {});

// Sets key in section to value. Every other line stays as it was; the file and the section
// are created when missing. The file is replaced as a whole (written beside it, then renamed),
// so a reader never sees half of it. False when the file cannot be written.
bool writeProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

}  // namespace tarvel
