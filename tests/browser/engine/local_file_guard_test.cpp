/*
 * Runs a table of requests through refusedFromLocalFile() and compares each answer with the
 * expected one.
 */
#include "browser/engine/local_file_guard.h"

#include <gtest/gtest.h>

namespace tarvel::test {
namespace {

TEST(LocalFileGuard, ALocalPageReachesNothingOutsideButWhatTheUserClicks) {
    // The page's folder, /home/u/doc/, bounds what may be read: data/list.json lies below it,
    // while /home/u/doc/data/../../.ssh/id_rsa resolves to /home/u/.ssh/id_rsa and is refused.
    const QUrl page("file:///home/u/doc/page.html");
    // This origin has no path, so the folder can only come from the third URL, the page.
    const QUrl fileOrigin("file:///");
    const struct {
        const char* name;
        // The flags after the three URLs stand, going by the rows, for a navigation, a link, the
        // user acting and a read of the content. A row that stops early leaves the rest at their
        // defaults: "true, true" is a link without the user, refused, and a third true lets it
        // through.
        LocalRequest request;
        bool refused;
    } cases[] = {
        {"its own image", {QUrl("file:///home/u/doc/a.png"), fileOrigin, page}, false},
        {"a data frame", {QUrl("data:text/html,x"), fileOrigin, page}, false},
        {"fetch out", {QUrl("http://127.0.0.1:8000/?d=x"), fileOrigin, page}, true},
        {"a WebSocket", {QUrl("ws://127.0.0.1:9000/"), fileOrigin, page}, true},
        {"an https frame", {QUrl("https://example.com/"), fileOrigin, page}, true},
        {"from a frame with an opaque origin", {QUrl("http://evil/"), QUrl("null"), page}, true},
        {"a scripted navigation", {QUrl("http://evil/?d=x"), fileOrigin, page, true}, true},
        {"a link without the user", {QUrl("http://evil/"), fileOrigin, page, true, true}, true},
        {"a link the user clicked",
         {QUrl("https://www.debian.org/"), fileOrigin, page, true, true, true},
         false},
        {"the user's acting lets no subresource out",
         {QUrl("http://evil/"), fileOrigin, page, false, true, true},
         true},
        {"a typed address (the browser's own)",
         {QUrl("https://www.baidu.com/"), QUrl(), QUrl("https://www.baidu.com/"), true},
         false},
        {"a web page's request", {QUrl("http://b/"), QUrl("http://a/"), QUrl("http://a/")}, false},
        {"reading a file beside it",
         {QUrl("file:///home/u/doc/data/list.json"), fileOrigin, page, false, false, false, true},
         false},
        {"reading a file elsewhere",
         {QUrl("file:///home/u/.ssh/id_rsa"), fileOrigin, page, false, false, false, true},
         true},
        {"reading up and out by dots",
         {QUrl("file:///home/u/doc/data/../../.ssh/id_rsa"), fileOrigin, page, false, false, false,
          true},
         true},
        {"a picture from elsewhere", {QUrl("file:///usr/share/a.png"), fileOrigin, page}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusedFromLocalFile(c.request), c.refused) << c.name;
    }
}

}  // namespace
}  // namespace tarvel::test
