#include "browser/navigation/host_display.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// After Chromium's IDN display cases: names that can pass for others show in ASCII, honest ones
// in their own letters.
TEST(HostDisplay, LookAlikesShowInAsciiAndHonestNamesInTheirOwnLetters) {
    showHostsAsAscii();
    const struct {
        const char* host;
        const char* shown;  // null: in ASCII
    } cases[] = {
        {"xn--80ak6aa92e.com", nullptr},  // аррӏе.com, all Cyrillic letters that look Latin
        {"xn--pypal-4ve.cn", nullptr},    // pаypal.cn, one Cyrillic а
        {"p\u0430ypal.cn", nullptr},      // the same, given in Unicode
        {"xn--fiq228c5hs.cn", "中文网.cn"},  {"xn--55qx5d.xn--fiqs8s", "公司.中国"},
        {"xn--a-lq6a406e.cn", "a中文.cn"},  // Latin with Han, as Chinese is written
        {"xn--mnchen-3ya.de", "münchen.de"}, {"xn--e1afmkfd.xn--p1ai", "пример.рф"},
        {"xn--80ak6aa92e.ru", "аррӏе.ru"},    // where Cyrillic is written
        {"xn--e1afmkfd.com", "пример.com"},   // Cyrillic that passes for no Latin name
        {"\u0430b\u0441.com", nullptr},       // Cyrillic and Latin in one label
        {"\u4e2d\u6587\u0441.cn", nullptr},   // Han and Cyrillic
        {"\u03bf\u03ba\u03bf.com", nullptr},  // Greek that looks Latin (οκο)
        {"goo\u01c3gle.com", nullptr},        // a click letter that looks like "!"
        {"\u0661\u0662three3.com", nullptr},  // digits of two systems
        {"xn--0zwm56d.com", "测试.com"},     {"xn--zckzah.jp", "テスト.jp"},
        {"www.baidu.com", "www.baidu.com"},  {"127.0.0.1", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        const QString host = QString::fromUtf8(c.host);
        const QString expected = c.shown != nullptr ? QString::fromUtf8(c.shown)
                                                    : QString::fromLatin1(QUrl::toAce(host));
        EXPECT_EQ(displayedHost(host).toStdString(), expected.toStdString()) << c.host;
        if (c.shown == nullptr) {
            EXPECT_TRUE(expected.contains("xn--")) << c.host;
        }
    }
    EXPECT_EQ(displayedAddress(QUrl("http://xn--80ak6aa92e.com/login?a=1")),
              "http://xn--80ak6aa92e.com/login?a=1");
    EXPECT_EQ(displayedAddress(QUrl("https://xn--fiq228c5hs.cn/新闻")), "https://中文网.cn/新闻");
}

// An address is shown as Chromium's display formatting shows it: no user-info, the host whole
// and first, and no character decoded that could turn or hide what is read.
TEST(HostDisplay, AddressesShowNoUserInfoAndNoHiddenOrTurningCharacters) {
    showHostsAsAscii();
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        // The attack: a right-to-left override in the user-info turns the real host around.
        {"https://%E2%80%AEmoc.cbci.www@evil.localhost:8443/", "https://evil.localhost:8443/"},
        {"https://www.icbc.com.cn.personal.login@evil.localhost:8443/a",
         "https://evil.localhost:8443/a"},
        {"https://user:secret@example.com/", "https://example.com/"},
        {"https://%E2%80%AE@example.com/", "https://example.com/"},
        // Bidi controls, invisible and blank characters stay escaped in the path, the query and
        // the fragment; Chinese is decoded.
        {"https://example.com/%E2%80%AEgpj.exe", "https://example.com/%E2%80%AEgpj.exe"},
        {"https://example.com/a?q=%E2%81%A6x%E2%81%A9",
         "https://example.com/a?q=%E2%81%A6x%E2%81%A9"},
        {"https://example.com/#%E2%80%8F%D8%9C", "https://example.com/#%E2%80%8F%D8%9C"},
        {"https://example.com/%E2%80%8B%E2%80%8D%EF%BB%BF%C2%AD",
         "https://example.com/%E2%80%8B%E2%80%8D%EF%BB%BF%C2%AD"},
        {"https://example.com/%E3%85%A4%E2%A0%80%E3%80%80%C2%A0",  // fillers and blanks
         "https://example.com/%E3%85%A4%E2%A0%80%E3%80%80%C2%A0"},
        {"https://example.com/%F0%9F%94%92secure", "https://example.com/%F0%9F%94%92secure"},
        {"https://example.com/%F3%A0%80%81tag", "https://example.com/%F3%A0%80%81tag"},
        {"https://example.com/%E6%96%B0%E9%97%BB?%E5%85%B3=%E9%94%AE",
         "https://example.com/新闻?关=键"},
        {"https://example.com/中文 页", "https://example.com/中文%20页"},
        // A raw right-to-left override given in the text is escaped, too.
        {"https://example.com/a\u202Eb", "https://example.com/a%E2%80%AEb"},
        // What parts an address, and broken UTF-8, stay escaped.
        {"https://example.com/a%2Fb%3Fc%23d%25e%26f%3Dg%2Bh%40i%20j",
         "https://example.com/a%2Fb%3Fc%23d%25e%26f%3Dg%2Bh%40i%20j"},
        {"https://example.com/%E6%96?%FF%C0%AF%ED%A0%80",
         "https://example.com/%E6%96?%FF%C0%AF%ED%A0%80"},
        {"https://example.com/%0A%00%7F", "https://example.com/%0A%00%7F"},
        // Look-alike hosts stay in ASCII, honest ones in their letters, with the port.
        {"https://a:b@xn--pypal-4ve.cn:8443/", "https://xn--pypal-4ve.cn:8443/"},
        {"http://u@xn--fiq228c5hs.cn/%E6%96%B0", "http://中文网.cn/新"},
        {"http://[::1]:8080/x", "http://[::1]:8080/x"},
        {"file:///tmp/a%20b%E2%80%AE.html", "file:///tmp/a%20b%E2%80%AE.html"},
        {"about:blank", "about:blank"},
        {"javascript:%E2%80%AEalert(1)", "javascript:%E2%80%AEalert(1)"},
        // An address inside another is shown as that address is.
        {"view-source:https://www.icbc.com.cn@evil.localhost/",
         "view-source:https://evil.localhost/"},
        {"blob:https://a:b@example.com/1f0e", "blob:https://example.com/1f0e"},
        {"filesystem:https://u@example.com/temporary/%E2%80%AEa",
         "filesystem:https://example.com/temporary/%E2%80%AEa"},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(displayedAddress(address).toStdString(), std::string(c.shown)) << c.address;
        EXPECT_EQ(displayedAddress(QUrl(address)).toStdString(), std::string(c.shown)) << c.address;
    }
    // A text that is no address is left as it is.
    EXPECT_EQ(displayedAddress(QStringLiteral("天气 预报")), "天气 预报");
    // What the browser keeps still has everything.
    EXPECT_EQ(keptAddress(QUrl("https://user@xn--fiq228c5hs.cn/a")), "https://user@中文网.cn/a");
}

}  // namespace
}  // namespace tarvel
