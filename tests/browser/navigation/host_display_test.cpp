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

}  // namespace
}  // namespace tarvel
