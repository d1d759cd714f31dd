#include "browser/shell/link_bubble.h"

#include <gtest/gtest.h>

#include "common/ui/theme.h"

namespace tarvel {
namespace {

// How an address is written in the bubble's width: whole when it fits; otherwise the scheme
// and host stay whole and the rest gives way in its middle, the host alone cut at the end only
// when the bubble is too narrow even for it.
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
    EXPECT_TRUE(narrow.startsWith("http://www.")) << narrow.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(narrow), 100);
}

}  // namespace
}  // namespace tarvel
