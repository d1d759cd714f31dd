#pragma once

#include <filesystem>
#include <memory>

namespace tarvel {

// The run directory taken by this process for as long as the lock lives, before any store in
// it opens: two Tarvels on one run directory would share cnn/ and Userdata/ and undo each
// other's saves. The lock is the system's own on the file `.lock` in the run directory, so it
// goes with the process however that ends (a kill, a crash), and the engine's helper
// processes never hold it.
class RunLock {
public:
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Null when another live process holds the run directory.
    static std::unique_ptr<RunLock> take(const std::filesystem::path& runDirectory);

private:
    explicit RunLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace tarvel
