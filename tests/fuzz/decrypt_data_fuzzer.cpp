// decryptData takes any bytes under any password; what encryptData made comes back.
#include <cstdint>
#include <cstdlib>

#include "common/crypto/data_cipher.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvel::fuzz::FuzzInput input(data, size);
    const std::string_view password = input.piece();
    const std::string_view bytes = input.rest();
    (void)tarvel::decryptData(bytes, password);
    const std::string sealed = tarvel::encryptData(bytes, password);
    if (!sealed.empty() && tarvel::decryptData(sealed, password) != bytes) {
        std::abort();
    }
    return 0;
}
