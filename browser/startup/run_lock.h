#pragma once

#include <QLockFile>
#include <filesystem>
#include <memory>

namespace tarvel {

// The run directory taken by this process for as long as the lock lives, before any store in
// it opens: two Tarvels on one run directory would share cnn/ and Userdata/ and undo each
// other's saves. Null when another live process holds it (a lock left by a killed one is
// taken over).
std::unique_ptr<QLockFile> lockRunDirectory(const std::filesystem::path& runDirectory);

}  // namespace tarvel
