/*
 * Passes typed addresses through urlOfAddress and compares the resulting URL as text. An address
 * with a scheme of its own is kept, an absolute path becomes a file URL, the other texts get http,
 * and empty input stays empty.
 */
#include "browser/navigation/typed_address.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(TypedAddress, FullAddressesStayAndTheOthersAreReadAsTyped) {
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"http://a.com/x?q=1#f", "http://a.com/x?q=1#f"},
        {"https://新闻.cn/", "https://新闻.cn/"},
        {"about:blank", "about:blank"},
        {"javascript:void(0)", "javascript:void(0)"},
        {"data:text/html,hi", "data:text/html,hi"},
        {"mailto:a@b.cn", "mailto:a@b.cn"},
        {"www.baidu.com", "http://www.baidu.com"},
        {"www.baidu.com/s?wd=视频", "http://www.baidu.com/s?wd=视频"},
        {"127.0.0.1:8765/b.html", "http://127.0.0.1:8765/b.html"},
        {"localhost:8080/a", "http://localhost:8080/a"},
        {"localhost", "http://localhost"},
        {"ftp.example.com", "http://ftp.example.com"},
        {"/tmp/a.html", "file:///tmp/a.html"},
        {"", ""},
    };
    for (const auto& [address, url] : cases) {
        EXPECT_EQ(urlOfAddress(QString::fromUtf8(address)).toString().toStdString(), url)
            << address;
    }
}

}  // namespace
}  // namespace tarvel
