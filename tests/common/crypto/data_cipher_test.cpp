#include "common/crypto/data_cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

struct KnownAnswer {
    std::string data;
    std::string password;
    std::string cipherHex;  // computed with the openssl command and the bit-reversed key
};

class DataCipherKnownAnswer : public testing::TestWithParam<KnownAnswer> {};

TEST_P(DataCipherKnownAnswer, EncryptsAndDecrypts) {
    const auto& [data, password, cipherHex] = GetParam();
    EXPECT_EQ(encryptData(data, password), fromHex(cipherHex));
    EXPECT_EQ(decryptData(fromHex(cipherHex), password), data);
}

INSTANTIATE_TEST_SUITE_P(
    OpenSslCommand, DataCipherKnownAnswer,
    testing::Values(KnownAnswer{"abc", "xyz", "326a0d4ce0f3b47f"},
                    // empty password: the all-zero key
                    KnownAnswer{"Tarvel", "", "cd00e9094d1e158aadf637c5395f76f6"},
                    // a password longer than eight bytes folds back onto the key
                    KnownAnswer{"http://www.example.com/", "hjdusnb702981",
                                "b8d9e49552f2c6dabc8522d2d5e019593e3d625e89d68e3b2a9068098d268cdd"},
                    // length field and data fill exactly one block
                    KnownAnswer{"1234", "k", "bfa4cc613e57efcd"}));

TEST(DataCipher, EmptyDataGivesEmptyOutput) {
    EXPECT_EQ(encryptData("", "xyz"), "");
    EXPECT_EQ(decryptData("", "xyz"), "");
}

TEST(DataCipher, RoundTripsBinaryData) {
    const std::string data("\0\x01\xff zero \0 inside", 16);
    EXPECT_EQ(decryptData(encryptData(data, "pw"), "pw"), data);
}

// Encrypts block-aligned plain text as it is, one block at a time: the framed form of
// "xxxx" + block is the length block followed by exactly that block.
std::string encryptRaw(const std::string& plain, const std::string& password) {
    std::string out;
    for (std::size_t i = 0; i < plain.size(); i += 8) {
        out += encryptData("xxxx" + plain.substr(i, 8), password).substr(8, 8);
    }
    return out;
}

std::string plainWithLength(std::uint32_t n, std::size_t length) {
    std::string plain(length, 'd');
    for (std::size_t i = 0; i < 4; ++i) {
        plain[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return plain;
}

TEST(DataCipher, DecryptKeepsOnlyPlausibleLengthFields) {
    struct Case {
        std::size_t length;  // L
        std::uint32_t n;     // the decrypted length field
        bool accepted;       // 1 <= n <= L - 4 and L < n + 12
    };
    const Case cases[] = {
        {8, 4, true},   {8, 1, true},    {8, 0, false},           {8, 5, false},
        {16, 5, true},  {16, 12, true},  {16, 4, false},          {16, 13, false},
        {24, 13, true}, {24, 12, false}, {8, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L=" << c.length << " n=" << c.n);
        const std::string plain = plainWithLength(c.n, c.length);
        const std::string out = decryptData(encryptRaw(plain, "pw"), "pw");
        EXPECT_EQ(out, c.accepted ? plain.substr(4, c.n) : "");
    }
}

TEST(DataCipher, LengthThatIsNotAPositiveMultipleOfEightGivesEmpty) {
    const std::string cipher = encryptData("abc", "xyz");
    EXPECT_EQ(decryptData(cipher.substr(0, 7), "xyz"), "");
    EXPECT_EQ(decryptData(cipher + "x", "xyz"), "");
}

TEST(DataCipher, WrongPasswordGivesEmptyOrOtherText) {
    EXPECT_NE(decryptData(encryptData("abc", "xyz"), "xyy"), "abc");
}

}  // namespace
}  // namespace tarvel
