#pragma once

#include <filesystem>
#include <string>

namespace tarvel {

// Writes bytes beside file, then renames the copy over it: a reader sees the old file or the
// new one, never half of one. False (and the old file kept) when it cannot be written.
bool replaceFileAtomically(const std::filesystem::path& file, const std::string& bytes);

// The same for a file only its owner may read (mode 0600 from its making on), synchronised to
// the disk with its folder before it returns: a key or an export of secrets.
bool replacePrivateFileAtomically(const std::filesystem::path& file, const std::string& bytes);

}  // namespace tarvel
