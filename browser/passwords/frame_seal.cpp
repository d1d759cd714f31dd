/*
 * Seals and unseals texts with AES-256-GCM through OpenSSL's EVP calls. seal lays the tag straight
 * behind the ciphertext and unseal cuts it off there again, so the two must keep the same layout.
 * A step that fails gives an empty Sealed or no value, never part of a text.
 */
#include "browser/passwords/frame_seal.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tarvel {
namespace {

constexpr int kTag = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}
const unsigned char* bytes(const QByteArray& array) {
    return reinterpret_cast<const unsigned char*>(array.constData());
}

}  // namespace

// Made on the first call and kept until the program ends, so a later run cannot open what this one
// sealed.
const QByteArray& frameSealKey() {
    static const QByteArray key = [] {
        QByteArray random(32, '\0');
        RAND_bytes(bytes(random), static_cast<int>(random.size()));
        return random;
    }();
    return key;
}

Sealed seal(const QByteArray& plain, const QByteArray& key) {
    Sealed sealed;
    sealed.iv = QByteArray(12, '\0');
    Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Each seal draws a new iv, since GCM must not use one twice under the same key.
    if (key.size() != 32 || context == nullptr || RAND_bytes(bytes(sealed.iv), 12) != 1 ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key),
                           bytes(sealed.iv)) != 1) {
        return {};
    }
    // GCM does not pad: 20 bytes of plain text give 20 of ciphertext and 16 of tag, 36 in all.
    sealed.data = QByteArray(plain.size() + kTag, '\0');
    int length = 0;
    int tail = 0;
    if (EVP_EncryptUpdate(context.get(), bytes(sealed.data), &length, bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(sealed.data) + length, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTag,
                            bytes(sealed.data) + length + tail) != 1) {
        return {};
    }
    sealed.data.resize(length + tail + kTag);
    return sealed;
}

std::optional<QByteArray> unseal(const Sealed& sealed, const QByteArray& key) {
    // Sizes come first: the cipher reads 32 and 12 bytes unasked, and cipherLength must not fall
    // below zero.
    if (key.size() != 32 || sealed.iv.size() != 12 || sealed.data.size() < kTag) {
        return std::nullopt;
    }
    Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const int cipherLength = static_cast<int>(sealed.data.size()) - kTag;
    QByteArray plain(cipherLength, '\0');
    QByteArray tag = sealed.data.right(kTag);
    int length = 0;
    int tail = 0;
    // EVP_DecryptUpdate writes plain text before the tag is compared; only the final call does
    // that, so the tag is set before it and plain is not handed out until it agrees.
    if (context == nullptr ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key),
                           bytes(sealed.iv)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(sealed.data), cipherLength) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTag, bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &tail) != 1) {
        return std::nullopt;
    }
    plain.resize(length + tail);
    return plain;
}

}  // namespace tarvel
