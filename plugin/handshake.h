#pragma once

#include <string>
#include <string_view>

namespace zelq {

// The plug-in's half of the handshake: the challenge deciphered with the challenge key and
// enciphered again with the answer key, as base64; empty when it does not decipher.
std::string answerChallenge(std::string_view challenge);

}  // namespace zelq
