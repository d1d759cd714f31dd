#include "browser/navigation/inline_completion.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(InlineCompletion, FillsTheHostThenTheAddress) {
    struct Case {
        const char* typed;
        const char* url;
        const char* fill;  // nullptr: nothing filled in
        const char* target;
    };
    const Case cases[] = {
        {"deb", "https://www.debian.org/doc/", "ian.org", "https://www.debian.org/"},
        {"DEB", "https://www.debian.org/doc/", "ian.org", "https://www.debian.org/"},
        {"www.d", "https://www.debian.org/doc/", "ebian.org", "https://www.debian.org/"},
        {"https://www.d", "https://www.debian.org/", "ebian.org", "https://www.debian.org/"},
        {"debian.org/d", "https://www.debian.org/doc/", "oc/", "https://www.debian.org/doc/"},
        {"gitee.com/mi", "https://gitee.com/mine", "ne", "https://gitee.com/mine"},
        {"127.0", "http://127.0.0.1:8000/a", ".0.1:8000", "http://127.0.0.1:8000/"},
        {"debian.org", "https://www.debian.org/doc/", nullptr, nullptr},  // the host is typed
        {"ebian", "https://www.debian.org/", nullptr, nullptr},    // not the start of the host
        {"de bian", "https://www.debian.org/", nullptr, nullptr},  // a search
        {"?deb", "https://www.debian.org/", nullptr, nullptr},
        {"新闻", "https://新闻.example/", nullptr, nullptr},
        {"fi", "file:///home/a.html", nullptr, nullptr},  // no host
        {"https://www.debian.org/doc/", "https://www.debian.org/doc/", nullptr, nullptr},
        // A user-info is never filled in, nor matched as though it were the host.
        {"www.icbc.com.cn", "https://www.icbc.com.cn.personal.x@evil.localhost:8443/", nullptr,
         nullptr},
        {"https://www.i", "https://www.icbc.com.cn@evil.localhost:8443/", nullptr, nullptr},
        {"evil", "https://www.icbc.com.cn@evil.localhost:8443/a", ".localhost:8443",
         "https://evil.localhost:8443/"},
        {"evil.localhost:8443/a", "https://u:p@evil.localhost:8443/ab", "b",
         "https://evil.localhost:8443/ab"},
        // What is filled in is shown as the box shows addresses: a turning character escaped.
        {"a.com/", "https://a.com/%E2%80%AEx", "%E2%80%AEx", "https://a.com/\u202Ex"},
    };
    for (const Case& c : cases) {
        const auto completion = inlineCompletion(QString::fromUtf8(c.typed), QString(c.url));
        if (c.fill == nullptr) {
            EXPECT_FALSE(completion.has_value()) << c.typed << " " << c.url;
            continue;
        }
        ASSERT_TRUE(completion.has_value()) << c.typed << " " << c.url;
        EXPECT_EQ(completion->fill, QString(c.fill)) << c.typed;
        EXPECT_EQ(completion->target, QString(c.target)) << c.typed;
    }
}

}  // namespace
}  // namespace tarvel
