#include "plugin/handshake.h"

#include "common/crypto/base64.h"
#include "common/crypto/data_cipher.h"
#include "common/crypto/handshake_keys.h"

namespace zelq {

std::string answerChallenge(std::string_view challenge) {
    const std::string bytes =
        tarvel::decryptData(tarvel::base64Decode(challenge), tarvel::kChallengeKey);
    return tarvel::base64Encode(tarvel::encryptData(bytes, tarvel::kAnswerKey));
}

}  // namespace zelq
