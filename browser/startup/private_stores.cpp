#include "browser/startup/private_stores.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Gives path the mode when it is the user's own and has another.
void restrict(const std::filesystem::path& path, const struct stat& info, mode_t mode) {
    if (info.st_uid == ::getuid() && (info.st_mode & 07777) != mode) {
        ::chmod(path.c_str(), mode);
    }
}

}  // namespace

void keepStoresPrivate(const std::filesystem::path& runDirectory) {
    for (const char* name : {"cnn", "Userdata"}) {
        const std::filesystem::path top = runDirectory / name;
        ::mkdir(top.c_str(), kFolderMode);
        struct stat info{};
        if (::stat(top.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            continue;
        }
        if (info.st_uid != ::getuid() || (info.st_mode & 07777) == kFolderMode) {
            // Not the user's to change, or kept so already: all made in it since is the user's
            // alone, and walking the engine's cache at every start would cost it.
            continue;
        }
        ::chmod(top.c_str(), kFolderMode);
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 top, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (::lstat(it->path().c_str(), &info) != 0) {
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                restrict(it->path(), info, kFolderMode);
            } else if (S_ISREG(info.st_mode)) {
                restrict(it->path(), info, kFileMode);
            }
        }
    }
}

}  // namespace tarvel
