#pragma once

#include <string_view>

namespace tarvel {

// The plug-in handshake: the browser enciphers its challenge with the challenge key, the
// plug-in answers with the same bytes enciphered with the answer key. Both sides compile this
// one header.
inline constexpr std::string_view kChallengeKey = "Zq7";
inline constexpr std::string_view kAnswerKey = "p4X";

}  // namespace tarvel
