/*
 * Checks the helpers that interpret typed text: isSearchText tells a search from an address,
 * searchWords takes off the question mark that forces a search, and searchAddress puts the encoded
 * words into an engine's template. The other tests cover which templates a user may enter, the
 * completion of a bare name and the removal of script schemes. The tests share no state.
 */
#include "browser/navigation/typed_text.h"

#include <gtest/gtest.h>

#include "browser/navigation/search_engines.h"

namespace tarvel {
namespace {

// Address or search, as Chromium's address box reads a typed text.
TEST(TypedText, AddressOrSearch) {
    // A port or a path can turn a name that would otherwise be searched into an address, as in
    // "foo.invalid/x", and a blank is allowed once the path has begun, as in the Wikipedia row.
    const char* const addresses[] = {"www.baidu.com",
                                     "127.0.0.1:8765/b",
                                     "localhost:8080",
                                     "/tmp/a.html",
                                     "en.wikipedia.org/wiki/Jim Beam",
                                     "http://xw/",
                                     "https://例子.中国",
                                     "localhost",
                                     "dev.localhost",
                                     "[::1]:8080",
                                     "[2001:db8::1]",
                                     "intranet:8080",
                                     "wiki/page",
                                     "foo.invalid/x",
                                     "中国.cn",
                                     "about:blank",
                                     "file:///tmp/a.html",
                                     "  www.163.com  ",
                                     "user@example.com",
                                     "Sina.COM.cn"};
    for (const char* text : addresses) {
        EXPECT_FALSE(isSearchText(QString::fromUtf8(text))) << text;
    }
    // Several rows sit just past a limit: 256 is one more than an IPv4 part can hold, and ports 0
    // and 65536 lie on either side of the range 1 to 65535. "foo.invalid" is searched here because
    // it lacks the path it has above.
    const char* const searches[] = {"天气预报",    "jim beam",      "hello",
                                    "1.2",         "192.168.0.256", "foo.invalid",
                                    "foo.com:abc", "新闻/体育",     "? www.baidu.com",
                                    "what is c++", "foo.com:0",     "foo.com:65536",
                                    "[::zz]",      "a.b",           "1.2.3.4.5"};
    for (const char* text : searches) {
        EXPECT_TRUE(isSearchText(QString::fromUtf8(text))) << text;
    }
    // Empty text counts as no search, so a caller cannot take a false result to mean that there is
    // an address to open.
    EXPECT_FALSE(isSearchText(""));
    EXPECT_EQ(searchWords(" ? www.baidu.com "), "www.baidu.com");
}

TEST(TypedText, SearchWordsArePercentEncodedUtf8) {
    // Both places marked %s are filled. The "&" of the words must become %26, or it would end the
    // parameter and start another.
    EXPECT_EQ(searchAddress("http://127.0.0.1:1/s?q=%s&x=%s", "天气 a&b"),
              "http://127.0.0.1:1/s?q=%E5%A4%A9%E6%B0%94%20a%26b&x=%E5%A4%A9%E6%B0%94%20a%26b");
    EXPECT_EQ(searchEngines().front().name, "百度");
}

// Only an http or https address with a host and %s is a template: never a script or a file.
TEST(TypedText, SearchTemplatesAreWebAddressesWithAPlaceForTheWords) {
    // The place for the words must come after the host: %s in the host name or as the port is
    // refused. A template without a scheme is completed with https, and blanks around it are
    // dropped.
    const struct {
        const char* text;
        const char* taken;  // nullptr: refused
    } cases[] = {
        {"https://www.baidu.com/s?wd=%s", "https://www.baidu.com/s?wd=%s"},
        {"  http://127.0.0.1:8080/find?q=%s&n=%s \n", "http://127.0.0.1:8080/find?q=%s&n=%s"},
        {"https://%s.example.com/", nullptr},
        {"https://example.com:%s/", nullptr},
        {"www.so.com/s?q=%s", "https://www.so.com/s?q=%s"},
        {"https://www.baidu.com/s?wd=", nullptr},
        {"javascript:alert(%s)", nullptr},
        {"file:///etc/passwd?%s", nullptr},
        {"data:text/html,%s", nullptr},
        {"http:///path?q=%s", nullptr},
        {"%s", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto taken = searchTemplateOf(QString::fromUtf8(c.text));
        // Compares acceptance first, so that the text is compared only when there is one on both
        // sides.
        EXPECT_EQ(taken.has_value(), c.taken != nullptr) << c.text;
        if (taken && c.taken != nullptr) {
            EXPECT_EQ(*taken, QString::fromUtf8(c.taken));
        }
    }
}

// Ctrl+Enter completes a single name only.
TEST(TypedText, CtrlEnterCompletesASingleName) {
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"baidu", "www.baidu.com"},
        {" qq ", "www.qq.com"},
        {"sina-news", "www.sina-news.com"},
        {"www.baidu", "www.baidu"},
        {"baidu.com", "baidu.com"},
        {"天气", "天气"},
        {"two words", "two words"},
        {"-bad", "-bad"},
        {"a/b", "a/b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withCommonEnding(QString::fromUtf8(c.typed)).toStdString(), c.sent);
    }
}

// What is pasted and sent, or dropped, never runs as script in the page shown.
TEST(TypedText, TextFromElsewhereLosesAScriptScheme) {
    // The scheme is matched in any letter case and removed until none is left in front; taking off
    // one alone would turn the second row into a working script address. Further inside an address
    // it is ordinary text and stays.
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"javascript:alert(1)", "alert(1)"},
        {" JavaScript: javascript:alert(1)", "alert(1)"},
        {"javascript:", ""},
        {"http://a.test/javascript:x", "http://a.test/javascript:x"},
        {"  天气预报 ", "天气预报"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutScriptScheme(QString::fromUtf8(c.text)).toStdString(), c.kept);
    }
}

}  // namespace
}  // namespace tarvel
