#include "plugin/run_directory.h"

namespace zelq {

std::filesystem::path hostRunDirectory() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

}  // namespace zelq
