#pragma once

#include <filesystem>

namespace zelq {

// The folder of the executable that loaded the plug-in (the browser's run directory), not the
// plug-in's own folder.
std::filesystem::path hostRunDirectory();

}  // namespace zelq
