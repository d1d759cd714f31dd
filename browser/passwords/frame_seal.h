#pragma once

#include <QByteArray>
#include <optional>

namespace tarvel {

// What passes between the browser and its scripts in frames below the top one, through the top
// frame, sealed with AES-256-GCM under a key of this run that only the browser and its own
// scripts know: the page around a frame can neither read it nor make it.
struct Sealed {
    QByteArray iv;    // 12 bytes
    QByteArray data;  // the ciphertext and its 16-byte tag, as WebCrypto gives them
};

// The run's key (32 random bytes), the same for every window.
const QByteArray& frameSealKey();
Sealed seal(const QByteArray& plain, const QByteArray& key = frameSealKey());
// The plain text, or nothing when the seal is not the key's (changed, or made otherwise).
std::optional<QByteArray> unseal(const Sealed& sealed, const QByteArray& key = frameSealKey());

}  // namespace tarvel
