/*
 * Checks how the home address is saved, read back and resolved, using a fresh directory for each
 * stored file. Reading has three outcomes: nothing stored gives an empty string, a value that
 * cannot be deciphered gives the default page, and a good value gives the address.
 * resolveHomeAddress turns the empty case into the default as well.
 */
#include "browser/settings/home_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "browser/settings/machine_key.h"
#include "common/crypto/base64.h"
#include "common/crypto/data_cipher.h"
#include "common/text/ini_file.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

class HomePageTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir / "cnn"); }
    test::TempDir dir;
};

TEST(MachineKey, FourGroupsOfEightCapitalHexDigits) {
    const std::string key = machineKey();
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9A-F]{8}(-[0-9A-F]{8}){3}"))) << key;
    // The key must repeat from call to call, since a saved address can be read only under the key
    // that enciphered it.
    EXPECT_EQ(machineKey(), key);
}

TEST_F(HomePageTest, NothingStoredGivesEmptyAndTheDefaultHome) {
    EXPECT_EQ(readHomePage(dir.path()), "");
    EXPECT_EQ(resolveHomeAddress(dir.path()), kDefaultHomePage);
}

TEST_F(HomePageTest, SavedAddressReadsBackOnThisMachine) {
    saveHomePage(dir.path(), "http://127.0.0.1/首页?q=1");
    EXPECT_EQ(readHomePage(dir.path()), "http://127.0.0.1/首页?q=1");
    EXPECT_EQ(resolveHomeAddress(dir.path()), "http://127.0.0.1/首页?q=1");
    // Reads the raw value past the decoding. An address left in clear would fail the pattern, as
    // ":" and "." are not base64 characters.
    const std::string stored = readProfileString(homePageFile(dir.path()), "eee", "sy");
    EXPECT_TRUE(std::regex_match(stored, std::regex("[A-Za-z0-9+/]+=*"))) << stored;
}

TEST_F(HomePageTest, ValueFromAnotherMachineOrDamagedGivesTheDefault) {
    // Saves under an explicit key, while the read below uses this machine's own.
    saveHomePage(dir.path(), "http://elsewhere/", "00000000-00000000-00000000-00000000");
    EXPECT_EQ(readHomePage(dir.path()), kDefaultHomePage);
    EXPECT_EQ(resolveHomeAddress(dir.path()), kDefaultHomePage);
    // These characters are outside the base64 alphabet, so this damage differs from the wrong key
    // above.
    writeProfileString(homePageFile(dir.path()), "eee", "sy", "这不是密文!!");
    EXPECT_EQ(readHomePage(dir.path()), kDefaultHomePage);
}

// The stored form, byte for byte: files written by earlier releases must keep reading. The
// address goes as its GBK bytes, enciphered under the machine key, in base64; the vector was
// checked against DES-ECB computed apart (openssl) from the reversed-bit folded key.
TEST_F(HomePageTest, StoredFormIsAFixedVector) {
    const std::string key = "0123ABCD-4567EF01-89ABCDEF-00FF00FF";
    const std::string address = "http://www.新闻.cn/首页";
    const std::string vector = "GCDPXgoARqzKWmTllftqMUUHkcF3Ritj7vYixwtM6tY=";
    saveHomePage(dir.path(), address, key);
    std::ifstream in(homePageFile(dir.path()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "[eee]\r\nsy=" + vector + "\r\n");
    const std::string plain = decryptData(base64Decode(vector), key);
    // The address is 23 bytes in GBK, which does not fill whole 8-byte DES blocks, so the
    // deciphered text is cut at its first zero byte.
    EXPECT_EQ(plain.substr(0, plain.find('\0')),
              "http://www.\xD0\xC2\xCE\xC5.cn/\xCA\xD7\xD2\xB3");  // GBK
    EXPECT_EQ(readHomePage(dir.path(), key), address);
}

}  // namespace
}  // namespace tarvel
