#pragma once

#include <filesystem>

namespace tarvel {

// Moves a damaged database file aside, with its write-ahead log and shared-memory files beside
// it under the same new name (file.damaged-wal, file.damaged-shm), so that a new one can take
// its place and the old one still opens whole with what its log holds: to file.damaged, or,
// when that is taken by an earlier damage, file.damaged-2, -3 and so on (none is overwritten,
// and nothing is deleted). The new name, or an empty path when the file could not be moved.
std::filesystem::path setDamagedFileAside(const std::filesystem::path& file);

}  // namespace tarvel
