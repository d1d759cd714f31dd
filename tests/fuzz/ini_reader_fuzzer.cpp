// The INI reader takes any file contents and any section and key names.
#include <cstdint>

#include "common/text/ini_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvel::fuzz::FuzzInput input(data, size);
    const std::string_view section = input.piece();
    const std::string_view key = input.piece();
    (void)tarvel::readProfileValue(input.rest(), section, key, "fallback");
    return 0;
}
