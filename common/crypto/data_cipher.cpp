#include "common/crypto/data_cipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstdint>
#include <memory>

namespace tarvel {
namespace {

// Single DES lives in OpenSSL's legacy provider. It is loaded into a library context of our
// own so that the rest of the process keeps OpenSSL's defaults.
class DesEcb {
public:
    DesEcb() {
        context_ = OSSL_LIB_CTX_new();
        provider_ = context_ != nullptr ? OSSL_PROVIDER_load(context_, "legacy") : nullptr;
        if (provider_ != nullptr) {
            cipher_ = EVP_CIPHER_fetch(context_, "DES-ECB", nullptr);
        }
    }
    ~DesEcb() {
        EVP_CIPHER_free(cipher_);
        if (provider_ != nullptr) {
            OSSL_PROVIDER_unload(provider_);
        }
        OSSL_LIB_CTX_free(context_);
    }
    DesEcb(const DesEcb&) = delete;
    DesEcb& operator=(const DesEcb&) = delete;

    const EVP_CIPHER* cipher() const { return cipher_; }

private:
    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* provider_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

const EVP_CIPHER* desEcb() {
    // Freed when the program ends or the library that carries this code is unloaded.
    static DesEcb des;
    return des.cipher();
}

std::array<unsigned char, 8> keyFor(std::string_view password) {
    std::array<unsigned char, 8> key{};
    for (std::size_t i = 0; i < password.size(); ++i) {
        key[i % 8] ^= static_cast<unsigned char>(password[i]);
    }
    for (auto& b : key) {
        unsigned char reversed = 0;
        for (int bit = 0; bit < 8; ++bit) {
            reversed = static_cast<unsigned char>((reversed << 1) | ((b >> bit) & 1));
        }
        b = reversed;
    }
    return key;
}

// Runs whole blocks through DES-ECB without padding; empty on any failure.
std::string runDes(std::string_view in, std::string_view password, bool encrypt) {
    const EVP_CIPHER* cipher = desEcb();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (cipher == nullptr || !ctx) {
        return {};
    }
    const auto key = keyFor(password);
    std::string out(in.size(), '\0');
    int written = 0;
    if (EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        static_cast<std::size_t>(written) != in.size()) {
        return {};
    }
    return out;
}

}  // namespace

std::string encryptData(std::string_view data, std::string_view password) {
    if (data.empty() || data.size() > 0x7FFFFFF0u) {
        return {};
    }
    const auto n = static_cast<std::uint32_t>(data.size());
    std::string plain;
    plain.reserve((data.size() + 4 + 7) / 8 * 8);
    for (int i = 0; i < 4; ++i) {
        plain.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    plain.append(data);
    plain.resize((plain.size() + 7) / 8 * 8, '\0');
    return runDes(plain, password, true);
}

std::string decryptData(std::string_view data, std::string_view password) {
    const std::size_t length = data.size();
    if (length == 0 || length % 8 != 0 || length > 0x7FFFFFF0u) {
        return {};
    }
    const std::string plain = runDes(data, password, false);
    if (plain.size() != length) {
        return {};
    }
    std::uint64_t n = 0;
    for (int i = 3; i >= 0; --i) {
        n = (n << 8) | static_cast<unsigned char>(plain[static_cast<std::size_t>(i)]);
    }
    if (n < 1 || n > length - 4 || length >= n + 12) {
        return {};
    }
    return plain.substr(4, n);
}

}  // namespace tarvel
