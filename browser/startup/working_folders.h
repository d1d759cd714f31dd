#pragma once

#include <filesystem>

namespace tarvel {

// Makes the folders cnn, plugin and Files in the run directory where they are missing, and keeps
// cnn/ and Userdata/ the user's alone (keepStoresPrivate). Failures are silent: what needs a
// folder fails on its own later.
void ensureWorkingFolders(const std::filesystem::path& runDirectory);

// Creates every missing folder along path; true when it is a folder afterwards.
bool ensureDirectory(const std::filesystem::path& path);

}  // namespace tarvel
