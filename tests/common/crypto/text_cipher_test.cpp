/*
 * Checks encipherText and decipherText against each other and against the form they share: the
 * text's bytes XORed with a mask, as hex digits, followed by a check cut from the key's MD5.
 * Deciphering answers with an empty string when the digits or the check do not fit.
 */
#include "common/crypto/text_cipher.h"

#include <gtest/gtest.h>

#include "common/crypto/md5.h"

namespace tarvel {
namespace {

TEST(TextCipher, RoundTripsUnderTheSameKey) {
    for (const std::string text : {"", "http://127.0.0.1:8080/notice.txt", "新版本已发布"}) {
        EXPECT_EQ(decipherText(encipherText(text, "key"), "key"), text);
    }
}

TEST(TextCipher, EncipheredFormIsCapitalHexAndTheKeysCheck) {
    const std::string enciphered = encipherText("A", "abc");
    // "A" XOR mask, then nine digits of md5("abc") = 900150983cd24fb0d6963f7d28e17f72.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", 'A' ^ kTextCipherMask);
    std::string check = md5Hex("abc").substr(kCheckOffset, kCheckLength);
    for (char& c : check) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(enciphered, std::string(hex) + check);
}

TEST(TextCipher, RejectsWhatTheKeyDidNotMake) {
    const std::string enciphered = encipherText("secret", "key");
    EXPECT_EQ(decipherText(enciphered, "other"), "");
    EXPECT_EQ(decipherText(enciphered.substr(1), "key"), "");  // odd digit count
    EXPECT_EQ(decipherText("", "key"), "");
    std::string damaged = enciphered;
    // "G" is no hex digit; the check at the end is untouched, so the digit alone causes the
    // refusal.
    damaged[0] = 'G';
    EXPECT_EQ(decipherText(damaged, "key"), "");
}

TEST(TextCipher, DigitsReadInEitherCaseAndStopAtZeroByte) {
    std::string enciphered = encipherText(std::string("ab\0cd", 5), "key");
    // Only the digits of the text are put in lower case; the check stays in capitals.
    const std::size_t digits = enciphered.size() - kCheckLength;
    for (std::size_t i = 0; i < digits; ++i) {
        enciphered[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(enciphered[i])));
    }
    // Of the five bytes, the two before the zero byte come back.
    EXPECT_EQ(decipherText(enciphered, "key"), "ab");
}

}  // namespace
}  // namespace tarvel
