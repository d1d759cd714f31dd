#include "browser/startup/run_lock.h"

namespace tarvel {

std::unique_ptr<QLockFile> lockRunDirectory(const std::filesystem::path& runDirectory) {
    auto lock =
        std::make_unique<QLockFile>(QString::fromStdString((runDirectory / ".lock").string()));
    // Held for the whole run, however long: only a holder that no longer runs lets it go.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

}  // namespace tarvel
