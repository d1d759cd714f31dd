#include "browser/passwords/password_csv.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(PasswordCsvTest, OriginsOfAddresses) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://Passport.Example.CN/login?x=1#y", "https://passport.example.cn"},
        {"http://a.cn:80/", "http://a.cn"},
        {"https://a.cn:443/", "https://a.cn"},
        {"https://a.cn:8443/p", "https://a.cn:8443"},
        {"http://127.0.0.1:5000/login", "http://127.0.0.1:5000"},
        {"https://[::1]:9000/", "https://[::1]:9000"},
        {"https://例子.中国/", "https://xn--fsqu00a.xn--fiqs8s"},
        {"ftp://a.cn/", ""},
        {"chrome://FirefoxAccounts", ""},
        {"android://abc@com.example/", ""},
        {"not an address", ""},
        {"", ""},
    };
    for (const auto& [address, origin] : cases) {
        EXPECT_EQ(loginOrigin(address), origin) << address;
    }
}

// Chromium's columns, with a note column and quoted fields holding commas, quotes, line breaks
// and blanks that are part of the password.
TEST(PasswordCsvTest, ReadsChromiumsFile) {
    const auto read = readPasswordsCsv(
        "\xEF\xBB\xBFname,url,username,password,note\r\n"
        "a.cn,https://a.cn/login,张三,\"p,1\"\"x\",\r\n"
        "b.cn,https://b.cn/,li,\"line\nbreak\",\"a note\"\r\n"
        "c.cn,https://c.cn/, sp , p 3 ,\r\n"
        "app,android://x@com.app/,u,p,\r\n"
        "d.cn,https://d.cn/,nopassword,,\r\n");
    ASSERT_TRUE(read.understood);
    ASSERT_EQ(read.logins.size(), 3u);
    EXPECT_EQ(read.logins[0].origin, "https://a.cn");
    EXPECT_EQ(read.logins[0].username, "张三");
    EXPECT_EQ(read.logins[0].password, "p,1\"x");
    EXPECT_EQ(read.logins[1].password, "line\nbreak");
    EXPECT_EQ(read.logins[2].username, " sp ");
    EXPECT_EQ(read.logins[2].password, " p 3 ");
    EXPECT_EQ(read.skipped, 2);
}

// Firefox's columns in its order; a login for HTTP authentication (httpRealm) is left out.
TEST(PasswordCsvTest, ReadsFirefoxsFileByItsHeader) {
    const auto read = readPasswordsCsv(
        "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
        "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"
        "\"https://a.cn\",\"wang\",\"pw\",,\"https://a.cn\",\"{1}\",\"1\",\"1\",\"1\"\n"
        "\"https://r.cn\",\"x\",\"y\",\"Realm\",,\"{2}\",\"1\",\"1\",\"1\"\n");
    ASSERT_TRUE(read.understood);
    ASSERT_EQ(read.logins.size(), 1u);
    EXPECT_EQ(read.logins[0].origin, "https://a.cn");
    EXPECT_EQ(read.logins[0].username, "wang");
    EXPECT_EQ(read.skipped, 1);
}

TEST(PasswordCsvTest, AFileWithoutTheColumnsIsNotUnderstood) {
    for (const char* text :
         {"", "a,b,c\n1,2,3\n", "url,username\nhttps://a.cn,u\n", "\"unclosed"}) {
        const auto read = readPasswordsCsv(text);
        EXPECT_FALSE(read.understood) << text;
        EXPECT_TRUE(read.logins.empty());
    }
}

// What is written is read back the same, whatever the fields hold.
TEST(PasswordCsvTest, WrittenFileReadsBack) {
    std::vector<SavedLogin> logins(3);
    logins[0].origin = "https://a.cn";
    logins[0].username = "张三";
    logins[0].password = "p,\"q\"\r\nr";
    logins[1].origin = "http://127.0.0.1:8080";
    logins[1].username = "";
    logins[1].password = " x ";
    logins[2].origin = "https://b.cn";
    logins[2].username = "=1+2";
    logins[2].password = "密码";
    const std::string text = writePasswordsCsv(logins);
    EXPECT_EQ(text.rfind("name,url,username,password\r\n", 0), 0u);
    const auto read = readPasswordsCsv(text);
    ASSERT_EQ(read.logins.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.logins[i].origin, logins[i].origin);
        EXPECT_EQ(read.logins[i].username, logins[i].username);
        EXPECT_EQ(read.logins[i].password, logins[i].password);
    }
}

}  // namespace
}  // namespace tarvel
