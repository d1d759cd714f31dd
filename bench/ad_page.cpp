/*
 * Builds the text of an ad-heavy news page and gives the browser harness the answers to what that
 * page loads. The two halves must agree on paths: what lies under /own/ is the site's own, what
 * lies under /r/ belongs to the ad hosts. The proxy setting goes into the process's environment,
 * so it outlasts the call.
 */
#include "bench/ad_page.h"

#include <QByteArray>
#include <iterator>

#include "tests/e2e/browser_harness.h"

namespace tarvel::bench {
namespace {

// Ad and statistics services of Chinese pages, named by EasyList and EasyPrivacy.
const char* const kAdHosts[] = {"hm.baidu.com",
                                "pos.baidu.com",
                                "cpro.baidustatic.com",
                                "s.cnzz.com",
                                "js.users.51.la",
                                "googleads.g.doubleclick.net",
                                "www.google-analytics.com",
                                "pagead2.googlesyndication.com",
                                "tanx.com",
                                "log.mmstat.com"};

}  // namespace

std::string adPage(int round) {
    const std::string r = "?round=" + std::to_string(round);
    std::string html = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>新闻中心</title>";
    for (int i = 0; i < 4; ++i) {
        html += "<link rel='stylesheet' href='/own/c" + std::to_string(i) + ".css" + r + "'>";
    }
    html += "</head><body><h1>今日要闻</h1>";
    for (int i = 0; i < 30; ++i) {
        html += "<p>第" + std::to_string(i) + "条新闻 <img src='/own/i" + std::to_string(i) +
                ".png" + r + "' width=40 height=20></p>";
        // Ten boxes in all, after items 0, 3, 6 up to 27.
        if (i % 3 == 0) {
            html += "<div class='ad-banner-box'>广告</div>";
        }
    }
    for (int i = 0; i < 6; ++i) {
        html += "<script src='/own/s" + std::to_string(i) + ".js" + r + "'></script>";
    }
    for (int i = 0; i < 40; ++i) {
        // Ten hosts and an even-odd choice below: a host at an even place gets only scripts, one
        // at an odd place only pictures. hm.baidu.com has scripts 0, 10, 20 and 30. An odd number
        // of hosts would mix the two.
        const std::string host = kAdHosts[i % std::size(kAdHosts)];
        html += i % 2 == 0 ? "<script src='http://" + host + "/r/" + std::to_string(i) + ".js" + r +
                                 "'></script>"
                           : "<img src='http://" + host + "/r/" + std::to_string(i) + ".gif" + r +
                                 "' width=1 height=1>";
    }
    for (int i = 0; i < 6; ++i) {
        html += "<iframe width=300 height=250 src='http://googleads.g.doubleclick.net/r/frame" +
                std::to_string(i) + ".html" + r + "'></iframe>";
    }
    return html + "</body></html>";
}

void serveAdSite(test::BrowserHarness& browser) {
    // Just the eight signature bytes of a PNG, with no picture behind them: the requests count,
    // not the drawing.
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    browser.file("/own/i.*", png, "image/png");
    browser.file("/own/c.*", "p{margin:1px}", "text/css");
    browser.file("/own/s.*", "window.n=(window.n||0)+1;", "text/javascript");
    browser.file("/own/f.html", "<!DOCTYPE html><p>框架</p>", "text/html");
    // The ad services' hosts reach the server as its proxy: their requests name the whole
    // address ("GET http://hm.baidu.com/r/0.js"); the loopback server's own go straight.
    browser.file("(?:http://[^/]+)?/r/.*\\.js", "window.ad=1;", "text/javascript");
    browser.file("(?:http://[^/]+)?/r/.*\\.gif", png, "image/gif");
    // The picture's path has no host, so each frame asks its own ad host for it.
    browser.file("(?:http://[^/]+)?/r/.*\\.html", "<!DOCTYPE html><p>广告</p><img src='/r/x.gif'>",
                 "text/html");
    // An address ending in ":4321/" leaves "4321/" here; chopped(1) below takes the slash off.
    const std::string port = browser.url("/").substr(browser.url("/").rfind(':') + 1);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QByteArray("--proxy-server=127.0.0.1:") + QByteArray::fromStdString(port).chopped(1));
}

}  // namespace tarvel::bench
