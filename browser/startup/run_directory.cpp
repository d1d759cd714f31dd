/*
 * Resolves the /proc/self/exe link without throwing; a failed read gives an empty path, whose
 * parent is empty too.
 */
#include "browser/startup/run_directory.h"

namespace tarvel {

std::filesystem::path ownExecutable() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

std::filesystem::path runDirectory() {
    return ownExecutable().parent_path();
}

}  // namespace tarvel
