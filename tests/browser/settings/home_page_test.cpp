#include "browser/settings/home_page.h"

#include <gtest/gtest.h>

#include <regex>

#include "browser/settings/machine_key.h"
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
    const std::string stored = readProfileString(homePageFile(dir.path()), "eee", "sy");
    EXPECT_TRUE(std::regex_match(stored, std::regex("[A-Za-z0-9+/]+=*"))) << stored;
}

TEST_F(HomePageTest, ValueFromAnotherMachineOrDamagedGivesTheDefault) {
    saveHomePage(dir.path(), "http://elsewhere/", "00000000-00000000-00000000-00000000");
    EXPECT_EQ(readHomePage(dir.path()), kDefaultHomePage);
    EXPECT_EQ(resolveHomeAddress(dir.path()), kDefaultHomePage);
    writeProfileString(homePageFile(dir.path()), "eee", "sy", "这不是密文!!");
    EXPECT_EQ(readHomePage(dir.path()), kDefaultHomePage);
}

}  // namespace
}  // namespace tarvel
