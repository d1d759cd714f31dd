#include "browser/navigation/dropped_text.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// A drop opens a web address and nothing else: every other scheme, a local path and words are
// searched for as the text they are.
TEST(DroppedText, OnlyAWebAddressOpensAnythingElseIsSearched) {
    constexpr auto opens = DroppedText::Address;
    constexpr auto searched = DroppedText::Search;
    const struct {
        const char* dropped;
        DroppedText::Kind kind;
        const char* text;
    } cases[] = {
        {"http://127.0.0.1:8080/a", opens, "http://127.0.0.1:8080/a"},
        {"HTTPS://www.163.com/", opens, "HTTPS://www.163.com/"},
        {"ftp://ftp.example.com/pub", opens, "ftp://ftp.example.com/pub"},
        {"  www.baidu.com ", opens, "www.baidu.com"},
        {"localhost:8080/x", opens, "localhost:8080/x"},
        {"intranet:8080", opens, "intranet:8080"},
        {"https://例子.中国", opens, "https://例子.中国"},
        // What a page put in its drag to open what it could not.
        {"file:///etc/passwd", searched, "file:///etc/passwd"},
        {"FILE:///etc/passwd", searched, "FILE:///etc/passwd"},
        {"/etc/passwd", searched, "/etc/passwd"},
        {"~/.ssh/id_rsa", searched, "~/.ssh/id_rsa"},
        {"data:text/html,<script>x()</script>", searched, "data:text/html,<script>x()</script>"},
        {"chrome://gpu", searched, "chrome://gpu"},
        {"chrome://inducebrowsercrashforrealz", searched, "chrome://inducebrowsercrashforrealz"},
        {"Chrome://Crash", searched, "Chrome://Crash"},
        {"chrome:kill", searched, "chrome:kill"},
        {"about:gpu", searched, "about:gpu"},
        {"about:blank", searched, "about:blank"},
        {"devtools://devtools/bundled/inspector.html", searched,
         "devtools://devtools/bundled/inspector.html"},
        {"view-source:http://a.test/", searched, "view-source:http://a.test/"},
        {"qrc:/page/passwords.js", searched, "qrc:/page/passwords.js"},
        {"blob:http://a.test/1234", searched, "blob:http://a.test/1234"},
        {"mailto:a@b.cn", searched, "mailto:a@b.cn"},
        {"ws://a.test/", searched, "ws://a.test/"},
        {"http:a.test", searched, "http:a.test"},
        {"javascript:alert(1)", searched, "alert(1)"},
        {"javascript:chrome://crash", searched, "chrome://crash"},
        {" JavaScript:javascript:http://a.test/", opens, "http://a.test/"},
        // Words, and a search's mark.
        {"天气预报", searched, "天气预报"},
        {"天气 预报", searched, "天气 预报"},
        {"?www.baidu.com", searched, "www.baidu.com"},
        {"", DroppedText::Nothing, ""},
        {"   ", DroppedText::Nothing, ""},
        {"javascript:", DroppedText::Nothing, ""},
        {"?", DroppedText::Nothing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        const DroppedText read = readDroppedText(QString::fromUtf8(c.dropped));
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.text.toStdString(), c.text);
    }
}

}  // namespace
}  // namespace tarvel
