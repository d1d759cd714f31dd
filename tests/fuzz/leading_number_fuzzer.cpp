// readLeadingNumber takes any text; a short run of ASCII digits reads as its value.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text/leading_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tarvel::readLeadingNumber(text);
    const std::string_view digits = text.substr(0, std::min<std::size_t>(9, text.size()));
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
        tarvel::readLeadingNumber(digits) != std::stoi(std::string(digits))) {
        std::abort();
    }
    return 0;
}
