#include "plugin/result_slot.h"

namespace zelq {

const char* ResultSlot::keep(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    return text_.c_str();
}

}  // namespace zelq
