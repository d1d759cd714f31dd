// base64Decode takes any text; what base64Encode made comes back unchanged.
#include <cstdint>
#include <cstdlib>

#include "common/crypto/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tarvel::base64Decode(bytes);
    if (tarvel::base64Decode(tarvel::base64Encode(bytes)) != bytes) {
        std::abort();
    }
    return 0;
}
