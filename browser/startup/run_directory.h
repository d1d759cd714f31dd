#pragma once

#include <filesystem>

namespace tarvel {

// The folder of the running program's executable: everything the browser keeps lies in it.
std::filesystem::path runDirectory();

// The executable of this process, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path ownExecutable();

}  // namespace tarvel
