// pinyinInitials takes any title, well-formed or not.
#include <cstdint>

#include "browser/history/pinyin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string title(reinterpret_cast<const char*>(data), size);
    (void)tarvel::pinyinInitials(title);
    return 0;
}
