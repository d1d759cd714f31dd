/*
 * Makes the run directory's working folders at start, with errors swallowed rather than thrown.
 */
#include "browser/startup/working_folders.h"

#include "browser/startup/private_stores.h"

namespace tarvel {

bool ensureDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Asked of the path itself, since create_directories also returns false for a folder that
    // already existed.
    return std::filesystem::is_directory(path, ec);
}

void ensureWorkingFolders(const std::filesystem::path& runDirectory) {
    // Goes first so that a missing cnn is made 0700 at once, not with the umask's mode by the
    // loop.
    keepStoresPrivate(runDirectory);
    for (const char* folder : {"cnn", "plugin", "Files"}) {
        std::error_code ec;
        const std::filesystem::path path = runDirectory / folder;
        if (!std::filesystem::is_directory(path, ec)) {
            ensureDirectory(path);
        }
    }
}

}  // namespace tarvel
