#include "browser/startup/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace tarvel {

std::unique_ptr<RunLock> RunLock::take(const std::filesystem::path& runDirectory) {
    const std::filesystem::path file = runDirectory / ".lock";
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        // No lock can be had where nothing may be written: the stores will say so.
        return std::unique_ptr<RunLock>(new RunLock(-1));
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    // Who holds it, for a person looking.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(descriptor, 0) == 0) {
        static_cast<void>(::pwrite(descriptor, pid.data(), pid.size(), 0));
    }
    return std::unique_ptr<RunLock>(new RunLock(descriptor));
}

RunLock::~RunLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

}  // namespace tarvel
