#pragma once

#include <filesystem>
#include <string>

namespace tarvel {

// Writes bytes beside file, then renames the copy over it: a reader sees the old file or the
// new one, never half of one. False (and the old file kept) when it cannot be written.
bool replaceFileAtomically(const std::filesystem::path& file, const std::string& bytes);

}  // namespace tarvel
