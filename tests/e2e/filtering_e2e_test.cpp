// 广告过滤 on the real engine, with Debian's EasyList and the user's own rules: ad requests are
// never made, ad elements are hidden in the page and its frames, the content stays, and a site
// the user switches the filter off on gets its ads back.
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include "browser/filtering/content_filter.h"
#include "browser/filtering/page_filter.h"
#include "browser/safety/page_safety.h"
#include "browser/safety/popup_blocker.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/support/loopback_server.h"

namespace tarvel::test {
namespace {

// An ad the user's own rules name, beside EasyList's "-ad-sidebar.$image" and
// "##.ad-banner-box".
constexpr char kMyRules[] =
    "! 我的规则\n||127.0.0.1^*/my-ad/$image\n##.my-ad\n/pop-ad^$popup\n127.0.0.1##.site-ad\n"
    "127.0.0.1,~example.com##div[data-ad]\nexample.com##.content\n##div[data-probe]\n##.probe-k\n";

class FilteringE2E : public KeyboardE2E {
protected:
    void SetUp() override {
        const std::string ads =
            "<div class='ad-banner-box' id='banner'>横幅广告</div><div class='my-ad' "
            "id='mine'>我的广告</div><div class='site-ad' id='site'>本站广告</div>"
            "<div data-ad='1' id='spared'>另一种广告</div>";
        browser.page("/news", titled("新闻中心", "<p id='content'>正文保留</p>" + ads +
                                                     "<img id='side' src='/x-ad-sidebar.png'>"
                                                     "<img id='mine-img' src='/my-ad/1.png'>"
                                                     "<img id='photo' src='/photo.png'>"
                                                     "<iframe id='frame' src='/frame'></iframe>"
                                                     "<iframe id='blank'></iframe><script>"
                                                     "document.getElementById('blank')"
                                                     ".contentDocument.body.innerHTML = "
                                                     "\"<div class='ad-banner-box' "
                                                     "id='filled'>填入的广告</div>\";</script>"
                                                     "<a id='pop' href='/pop-ad' "
                                                     "target='_blank'>点我</a>"
                                                     "<script>setTimeout(() => { const d = "
                                                     "document.createElement('div'); d.id = "
                                                     "'late'; d.className = 'ad-banner-box'; "
                                                     "document.body.append(d); }, 200);"
                                                     "</script>"));
        browser.page("/frame", titled("框架", ads));
        // A page whose content policy allows no style sheet but its own.
        browser.page("/strict",
                     "<!DOCTYPE html><html><head><meta charset='utf-8'><meta "
                     "http-equiv='Content-Security-Policy' content=\"default-src 'self'\">"
                     "<title>严格</title></head><body><p id='content'>正文保留</p>" +
                         ads + "</body></html>");
        for (const char* image : {"/x-ad-sidebar.png", "/my-ad/1.png", "/photo.png"}) {
            browser.file(image, "png", "image/png");
        }
        browser.page("/pop-ad", titled("弹窗广告"));
        KeyboardE2E::SetUp();
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return filter().isReady(); }));
        filter().setMyRules(kMyRules);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !filter().isReading(); }));
    }
    ContentFilter& filter() { return browser.window()->contentFilter(); }
    // The address of path on the test server under another name of the loopback host.
    std::string under(const std::string& host, const std::string& path) const {
        std::string address = browser.url(path);
        return address.replace(address.find("127.0.0.1"), 9, host);
    }
    // 在此网站上停用广告过滤 from the mark of window's current tab (its page filtered), once the
    // page came again without its filter.
    void switchOff(MainWindow* window) {
        PageFilter& marks = window->pageFilter();
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return marks.mark()->isVisible(); }));
        const int before = requestsFor("/x-ad-sidebar.png");
        QMenu* menu = marks.markMenu();
        ASSERT_FALSE(menu->actions().isEmpty());
        ASSERT_EQ(menu->actions().back()->text(), "在此网站上停用广告过滤");
        menu->actions().back()->trigger();
        delete menu;
        ASSERT_TRUE(
            BrowserHarness::waitFor([&] { return marks.mark()->text() == "广告过滤已停用"; }));
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return requestsFor("/x-ad-sidebar.png") == before + 1; }));
    }
    // A private window showing address, its filter's marks come.
    MainWindow* privateWindowAt(const std::string& address) {
        MainWindow* window = browser.window()->openPrivateWindow();
        if (window == nullptr || !BrowserHarness::waitFor([&] {
                return window->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/a"));
            })) {
            return nullptr;
        }
        window->commands().loadInCurrentTab(QString::fromStdString(address));
        const bool shown = BrowserHarness::waitFor([&] {
            return window->tabs().tabText(1, 1) == QString::fromStdString(address) &&
                   window->tabStrip().state(1) != ui::TabStrip::Loading;
        });
        return shown ? window : nullptr;
    }
    static QWebEngineView* viewOf(MainWindow* window) {
        auto* engine = dynamic_cast<WebEngine*>(&window->engine());
        return engine != nullptr ? engine->view(window->commands().currentBrowser()) : nullptr;
    }
    PageFilter& pageFilter() { return browser.window()->pageFilter(); }
    // Whether the element (in the page, or in its frame) is laid out.
    bool shown(const QString& id, bool inFrame = false) {
        const QString document =
            inFrame ? "document.getElementById('frame').contentDocument" : "document";
        return browser
            .runScript(browser.currentBrowser(), "getComputedStyle(" + document +
                                                     ".getElementById('" + id +
                                                     "')).display !== 'none'")
            .toBool();
    }
};

TEST_F(FilteringE2E, AnAdPageLosesItsAdsUntilTheSiteIsSwitchedOff) {
    ASSERT_TRUE(loadAndWait("/news"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser
            .runScript(browser.currentBrowser(),
                       "document.getElementById('frame').contentDocument"
                       ".readyState === 'complete'")
            .toBool();
    }));
    EXPECT_EQ(requestsFor("/x-ad-sidebar.png"), 0);
    EXPECT_EQ(requestsFor("/my-ad/1.png"), 0);
    EXPECT_EQ(requestsFor("/photo.png"), 1);
    EXPECT_TRUE(shown("content"));
    EXPECT_FALSE(shown("banner"));
    EXPECT_FALSE(shown("mine"));
    EXPECT_FALSE(shown("banner", true));
    EXPECT_FALSE(shown("mine", true));
    EXPECT_FALSE(shown("site"));
    // A blocked picture gives up its place (once the browser hears of the block, which may come
    // after the page's load); one that loaded keeps it.
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !shown("side"); }, 10000));
    EXPECT_TRUE(shown("photo"));
    EXPECT_FALSE(shown("spared"));
    EXPECT_FALSE(shown("site", true));
    // A frame without an address of its own, filled by the page, goes by the page's site.
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser
                   .runScript(browser.currentBrowser(),
                              "getComputedStyle(document.getElementById('blank').contentDocument"
                              ".getElementById('filled')).display")
                   .toString() == "none";
    }));
    // An ad a script adds later is hidden as it comes.
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "!!document.getElementById('late')")
            .toBool();
    }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !shown("late"); }, 2000));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return pageFilter().mark()->isVisible(); }));
    EXPECT_EQ(pageFilter().mark()->text(), "已过滤 2");
    EXPECT_EQ(pageFilter().blocked(browser.currentBrowser()).size(), 2);

    // A pop-up the lists name stays closed even after a click; its page is never asked for.
    click("pop");
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return !browser.window()->pageSafety().popups().blocked(browser.currentBrowser()).isEmpty();
    }));
    EXPECT_EQ(strip().count(), 1);
    EXPECT_EQ(requestsFor("/pop-ad"), 0);

    // 在此网站上停用广告过滤: the page comes again with its ads, and the choice is kept.
    QMenu* menu = pageFilter().markMenu();
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* off = menu->actions().back();
    EXPECT_EQ(off->text(), "在此网站上停用广告过滤");
    off->trigger();
    delete menu;
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/x-ad-sidebar.png") == 1; }));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(strip().currentIndex()); }));
    EXPECT_TRUE(shown("banner"));
    EXPECT_TRUE(shown("mine"));
    EXPECT_EQ(pageFilter().mark()->text(), "广告过滤已停用");
    EXPECT_TRUE(filter().isOffOn("127.0.0.1"));

    // And back on.
    menu = pageFilter().markMenu();
    EXPECT_EQ(menu->actions().back()->text(), "在此网站上启用广告过滤");
    menu->actions().back()->trigger();
    delete menu;
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return pageFilter().mark()->text() == "已过滤 2"; }));
    EXPECT_FALSE(shown("banner"));
    EXPECT_EQ(requestsFor("/x-ad-sidebar.png"), 1);
}

// The browser's sheets reach a page whatever its content policy says.
TEST_F(FilteringE2E, APageThatAllowsOnlyItsOwnStylesStillLosesItsAds) {
    ASSERT_TRUE(loadAndWait("/strict"));
    EXPECT_TRUE(shown("content"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !shown("banner") && !shown("site"); }, 2000));
    EXPECT_FALSE(shown("mine"));
}

// A private window's pages pass the same filter.
TEST_F(FilteringE2E, PrivateWindowsFilterToo) {
    MainWindow* window = browser.window()->openPrivateWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return window->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/a")); }));
    window->commands().loadInCurrentTab(QString::fromStdString(browser.url("/news")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/photo.png") == 1; }));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return !window->pageFilter().blocked(window->commands().currentBrowser()).isEmpty();
    }));
    EXPECT_EQ(requestsFor("/x-ad-sidebar.png"), 0);
    EXPECT_EQ(requestsFor("/my-ad/1.png"), 0);
    // Its profile answers the pages' sheets too.
    auto* engine = dynamic_cast<WebEngine*>(&window->engine());
    ASSERT_NE(engine, nullptr);
    QWebEngineView* view = engine->view(window->commands().currentBrowser());
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return BrowserHarness::runScript(
                   view, "getComputedStyle(document.getElementById('banner')).display")
                   .toString() == "none";
    }));
    EXPECT_EQ(BrowserHarness::runScript(
                  view, "getComputedStyle(document.getElementById('content')).display")
                  .toString(),
              "block");
}

// A hostile page links the sheets of other hosts (the address of its own with another host) in
// a shadow root of its own, where its own sheets do not reach, and reads a probe's style: for
// a site switched off in a normal window, one switched off only in a private window and one
// filtered, it gets the same nothing. Its own sheets still come, and their number stays the
// same while a private window switches a site off.
TEST_F(FilteringE2E, APageLearnsNothingOfWhereTheFilterIsOff) {
    LoopbackServer hostile;
    hostile.server().Get("/probe", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            titled(
                "探测",
                "<script>"
                "const own = () => [...document.querySelectorAll('link')].map(l => l.href)"
                "  .find(h => h.startsWith('tarvel-sheet:'));"
                "const number = () => own().split('/')[1];"
                "const probe = (host) => {"
                "  const base = own().replace(/[^/]*$/, '');"
                "  const box = document.createElement('div');"
                "  document.body.append(box);"
                "  const root = box.attachShadow({mode: 'open'});"
                "  const links = [base + host, base + host + '?.probe-k'].map((href) => {"
                "    const link = document.createElement('link');"
                "    link.rel = 'stylesheet';"
                "    const state = new Promise((done) => {"
                "      link.onload = () => done('load'); link.onerror = () => done('error'); });"
                "    link.href = href;"
                "    root.append(link);"
                "    return state; });"
                "  const site = document.createElement('div');"
                "  site.setAttribute('data-probe', '');"
                "  const keyed = document.createElement('div');"
                "  keyed.className = 'probe-k';"
                "  root.append(site, keyed);"
                "  return Promise.all(links).then((states) => [...states,"
                "    getComputedStyle(site).display, getComputedStyle(keyed).display].join(' '));"
                "};"
                "window.found = null;"
                "const probeAll = (hosts) => Promise.all(hosts.map(probe))"
                "  .then((all) => { window.found = all; });"
                "</script>"),
            "text/html");
        response.set_header("Connection", "close");  // no kept connection holds the server
    });
    hostile.start();
    const std::string probePage =
        "http://evil.localhost:" + std::to_string(hostile.port()) + "/probe";

    // 127.0.0.1 switched off in this window, priv.localhost in a private one.
    ASSERT_TRUE(loadAndWait("/news"));
    ASSERT_NO_FATAL_FAILURE(switchOff(browser.window()));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(probePage));
    ASSERT_TRUE(waitForAddress(probePage));
    const auto sheetNumber = [&] {
        QString number;
        BrowserHarness::waitFor([&] {
            number =
                browser.runScript(browser.currentBrowser(), "own() ? number() : ''").toString();
            return !number.isEmpty();
        });
        return number;
    };
    const QString before = sheetNumber();
    ASSERT_FALSE(before.isEmpty());
    MainWindow* window = privateWindowAt(under("priv.localhost", "/news"));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(switchOff(window));
    const std::string again = probePage + "?again";
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(again));
    ASSERT_TRUE(waitForAddress(again));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(strip().currentIndex()); }));
    EXPECT_EQ(sheetNumber().toStdString(), before.toStdString());

    browser.runScript(browser.currentBrowser(),
                      "probeAll([location.hostname, '127.0.0.1', 'priv.localhost', "
                      "'on.localhost'])");
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "window.found !== null").toBool();
    }));
    const QStringList found =
        browser.runScript(browser.currentBrowser(), "window.found").toStringList();
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[0].toStdString(), "load load none none");  // its own: the probe works
    for (int i = 1; i < found.size(); ++i) {
        EXPECT_EQ(found[i].toStdString(), "error error block block") << i;
    }
}

// 在此网站上停用广告过滤 in a private window holds there alone: the main window and another
// private window still filter the site, and nothing of it is kept.
TEST_F(FilteringE2E, ASiteSwitchedOffInAPrivateWindowStaysFilteredElsewhere) {
    MainWindow* window = privateWindowAt(browser.url("/news"));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(switchOff(window));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return BrowserHarness::runScript(
                   viewOf(window), "getComputedStyle(document.getElementById('banner')).display")
                   .toString() == "block";
    }));
    const int requested = requestsFor("/x-ad-sidebar.png");

    ASSERT_TRUE(loadAndWait("/news"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return pageFilter().mark()->text() == "已过滤 2"; }));
    EXPECT_FALSE(shown("banner"));
    EXPECT_FALSE(filter().isOffOn("127.0.0.1"));

    MainWindow* other = privateWindowAt(browser.url("/news"));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return other->pageFilter().mark()->text() == "已过滤 2"; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return BrowserHarness::runScript(
                   viewOf(other), "getComputedStyle(document.getElementById('banner')).display")
                   .toString() == "none";
    }));
    EXPECT_EQ(requestsFor("/x-ad-sidebar.png"), requested);
    EXPECT_EQ(window->pageFilter().mark()->text(), "广告过滤已停用");
    EXPECT_FALSE(
        browser.window()->siteSettings().value("127.0.0.1", site_values::kFilter).has_value());
}

}  // namespace
}  // namespace tarvel::test
