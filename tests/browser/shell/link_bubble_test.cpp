#include "browser/shell/link_bubble.h"

#include <gtest/gtest.h>

#include "common/ui/theme.h"

namespace tarvel {
namespace {

// How an address is written in the bubble's width: whole when it fits; otherwise the scheme
// and host stay whole and the rest gives way in its middle, a host too long even for the bubble
// cut at its start, so that its end, which names the site, stays in sight.
TEST(LinkBubble, KeepsTheHostOfALongAddress) {
    const QFontMetrics metrics(ui::uiFont(9));
    const QString longAddress =
        "http://www.example.com/%E6%96%B0%E9%97%BB/2026/12/15/a-very-long-path/with/many/parts"
        "?x=1&y=2&more=parameters-that-go-on";
    EXPECT_EQ(LinkBubble::elided("http://127.0.0.1:8765/a.html", metrics, 400),
              "http://127.0.0.1:8765/a.html");
    // Shown as people read it: the path's Chinese decoded.
    const QString shown = LinkBubble::elided(longAddress, metrics, 300);
    EXPECT_TRUE(shown.startsWith("http://www.example.com/新闻/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("go-on")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(metrics.horizontalAdvance(shown), 300);
    const QString narrow = LinkBubble::elided(longAddress, metrics, 100);
    EXPECT_TRUE(narrow.startsWith(QStringLiteral("http://…"))) << narrow.toStdString();
    EXPECT_TRUE(narrow.endsWith("le.com")) << narrow.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(narrow), 100);
}

// A hostile link: what comes before its host (a user-info, long or turning the text round) is
// not shown, and a host that begins with another site's name shows the end that names its own.
TEST(LinkBubble, NoUserInfoOrLongHostHidesTheSite) {
    const QFontMetrics metrics(ui::uiFont(9));
    const QString user =
        "https://www.icbc.com.cn.personal." + QString(300, 'x') + "@evil.localhost:8443/login";
    EXPECT_EQ(LinkBubble::elided(user, metrics, 240), "https://evil.localhost:8443/login");
    EXPECT_EQ(
        LinkBubble::elided("https://%E2%80%AEmoc.cbci.www@evil.localhost:8443/", metrics, 240),
        "https://evil.localhost:8443/");
    const QString host = "https://www.icbc.com.cn.personal-banking-" + QString(200, 'x') +
                         ".evil.localhost:8443/login";
    const QString shown = LinkBubble::elided(host, metrics, 240);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("https://…"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".evil.localhost:8443")) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), 240);
}

}  // namespace
}  // namespace tarvel
