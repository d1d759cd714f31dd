#pragma once

#include <filesystem>

namespace tarvel {

// What the browser keeps for its user in the run directory (cnn/, and Userdata/, the engine's
// profile) is that user's alone, as Chromium keeps its profile: every folder 0700, every file
// 0600. The program and its data files beside them stay as they are.

// Makes cnn/ and Userdata/ where they are missing, and mends what earlier runs left readable by
// others: a folder not yet 0700 becomes so, with each folder in it, and each file in it 0600. A
// link is not followed (the top folder itself may be one the user made); what is not the user's
// is left alone. Failures are silent.
void keepStoresPrivate(const std::filesystem::path& runDirectory);

}  // namespace tarvel
