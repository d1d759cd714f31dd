// GBK and UTF-8 conversions take any bytes and give well-formed UTF-8 back.
#include <cstdint>
#include <cstdlib>

#include "common/text/gbk.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fromGbk = tarvel::gbkToUtf8(bytes);
    if (!tarvel::fuzz::isUtf8(fromGbk)) {
        std::abort();
    }
    const std::string toGbk = tarvel::utf8ToGbk(bytes);
    if (!tarvel::fuzz::isUtf8(tarvel::gbkToUtf8(toGbk))) {
        std::abort();
    }
    (void)tarvel::gbkCharacters(bytes);
    return 0;
}
