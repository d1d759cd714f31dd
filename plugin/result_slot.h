#pragma once

#include <mutex>
#include <string>

namespace zelq {

// The last result of one export: it stays valid until the same export produces the next one,
// and goes when the library is unloaded.
class ResultSlot {
public:
    const char* keep(std::string text);

private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace zelq
