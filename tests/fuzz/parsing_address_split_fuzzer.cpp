// The "[p&p]" split takes any GBK answer; its parts never hold more than the answer.
#include <cstdint>
#include <cstdlib>

#include "browser/plugins/parsing_address_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& part : tarvel::splitParsingAddress(answer)) {
        total += part.size();
    }
    if (total > answer.size()) {
        std::abort();
    }
    return 0;
}
