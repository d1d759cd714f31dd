// 鼠标手势 made as a user makes them: the right button held and the pointer moved through the
// X server (xdotool), over a real page.
#include <QApplication>
#include <QMenu>
#include <QUrlQuery>

#include "browser/gestures/gesture_trail.h"
#include "browser/gestures/mouse_gestures.h"
#include "browser/site_settings/preferences.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

// xdotool's words for: the pointer to a point, a pause, a button pressed there.
QStringList pressAt(QPoint at, int button) {
    return {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2",
            "mousedown", QString::number(button)};
}
// The pointer moved on to target in steps of 10 pixels, as a hand moves, with a pause after each
// so that none is merged with the next.
void moveTo(QStringList& args, QPoint& at, QPoint target) {
    while (at != target) {
        const QPoint d = target - at;
        at += QPoint(std::clamp(d.x(), -10, 10), std::clamp(d.y(), -10, 10));
        args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
             << "0.02";
    }
}

class GesturesE2E : public BrowserE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startAt("/a"));
        ASSERT_TRUE(loadAndWait("/b"));
        browser.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
        // The page drawn, so that the engine has a place to send the pointer's events to.
        ASSERT_NO_FATAL_FAILURE(centreOfPage());
    }

    QPoint centreOfPage() {
        QWidget* page = browser.currentView()->focusProxy();
        [&] { ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.currentView())); }();
        return page->mapToGlobal(page->rect().center());
    }
    // The right button held from the page's centre through each point (relative to it), a
    // pause after each move so that none is merged with the next, then let go.
    void stroke(const std::vector<QPoint>& through) {
        const QPoint from = centreOfPage();
        QStringList args = pressAt(from, 3);
        QPoint at = from;
        for (const QPoint& to : through) {
            moveTo(args, at, from + to);
        }
        args << "mouseup"
             << "3";
        ASSERT_TRUE(xdotool(args));
    }
    int tabs() { return strip().count(); }
    // The pointer moved through the X server to a point of the page (relative to its centre),
    // once the page has seen it there: the mouse's events before it have all been handled by
    // then, by the browser and by the page (a menu it asked for has been asked for).
    void pointerSeenAt(QPoint offset) {
        browser.runScript(browser.currentBrowser(),
                          "if (!window.seenListening) { window.seenListening = true;"
                          " addEventListener('mousemove', (e) => {"
                          " window.seen = e.clientX + ',' + e.clientY; }, true); }");
        QWidget* page = browser.currentView()->focusProxy();
        const QPoint at = centreOfPage() + offset;
        const QPoint inPage = page->mapFromGlobal(at);
        const QString expected = QString("%1,%2").arg(inPage.x()).arg(inPage.y());
        ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
        ASSERT_TRUE(BrowserHarness::waitFor([&] {
            return browser.runScript(browser.currentBrowser(), "window.seen").toString() ==
                   expected;
        })) << expected.toStdString();
    }
};

TEST_F(GesturesE2E, StrokesGoBackForwardCloseAndReopenAndAClickStillOpensTheMenu) {
    stroke({{-120, 0}});  // ←
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
    stroke({{120, 0}});  // →
    EXPECT_TRUE(waitForAddress(browser.url("/b")));

    // →↑ a new tab; ↓→ closes it; ←↑ brings it back.
    stroke({{120, 0}, {120, -120}});
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tabs() == 2; }));
    browser.window()->activateWindow();
    ASSERT_TRUE(loadAndWait("/a"));
    stroke({{0, 120}, {120, 120}});
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tabs() == 1; }));
    stroke({{-120, 0}, {-120, -120}});
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return tabs() == 2; }));
    EXPECT_TRUE(waitForAddress(browser.url("/a")));

    // A stroke that matches nothing does nothing, and opens no menu.
    stroke({{120, 0}, {120, 120}, {0, 120}});
    ASSERT_NO_FATAL_FAILURE(pointerSeenAt({7, 60}));
    EXPECT_EQ(tabs(), 2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A right click without a stroke: the page's menu, as ever.
    const QPoint centre = centreOfPage();
    ASSERT_TRUE(xdotool(
        {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"}));
    QMenu* menu = nullptr;
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    menu->close();
}

// While stroking, the trail and the command's name show; Esc gives the stroke up.
TEST_F(GesturesE2E, TheTrailNamesTheCommandAndEscGivesUp) {
    const QPoint from = centreOfPage();
    QStringList args{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                     "3"};
    for (int x = 10; x <= 120; x += 10) {
        args << "mousemove" << QString::number(from.x() - x) << QString::number(from.y()) << "sleep"
             << "0.02";
    }
    ASSERT_TRUE(xdotool(args));
    const GestureTrail& trail = browser.window()->mouseGestures().trail();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return trail.isVisible(); }));
    EXPECT_EQ(trail.label(), "后退 ←");
    ASSERT_TRUE(xdotool({"key", "Escape", "mouseup", "3"}));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !trail.isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(pointerSeenAt({-60, 7}));
    EXPECT_TRUE(waitForAddress(browser.url("/b")));  // still here, going nowhere
    EXPECT_FALSE(loading(strip().currentIndex()));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// 超级拖拽 made as a user makes it: the left button held on a link or on selected text, moved
// through the X server and let go over the page.
class SuperDragE2E : public BrowserE2E {
protected:
    void SetUp() override {
        browser.page("/drag", titled("拖拽", R"(
<p><a id='link' href='/a'>新闻中心链接</a></p>
<p><span id='words'>天气预报</span></p>
<textarea id='field' style='width:300px;height:60px'></textarea>
<div id='zone' style='width:300px;height:80px;border:1px solid red'>放在这里</div>
<div id='blank' style='position:absolute;left:360px;top:20px;width:120px;height:120px'></div>
<script>
const zone = document.getElementById('zone');
zone.addEventListener('dragover', (e) => e.preventDefault());
zone.addEventListener('drop', (e) => {
  e.preventDefault();
  zone.textContent = '收到：' + e.dataTransfer.getData('text/plain');
});
</script>)"));
        ASSERT_NO_FATAL_FAILURE(startAt("/drag"));
        Preferences(browser.window()->siteSettings())
            .set(preferences::kSearchTemplate, browser.url("/s?wd=%s"));
        browser.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    }
    // The left button held at one element's centre and let go over another's, in steps.
    void drag(const QString& from, const QString& to) {
        QWidget* page = browser.currentView()->focusProxy();
        QPoint start;
        QPoint end;
        ASSERT_NO_FATAL_FAILURE(start = page->mapToGlobal(centreOf(from)));
        ASSERT_NO_FATAL_FAILURE(end = page->mapToGlobal(centreOf(to)));
        dragBetween(start, end);
    }
    // The left button held at a point of the screen and let go at another, in steps.
    void dragBetween(QPoint start, QPoint end) {
        QStringList args = pressAt(start, 1);
        QPoint at = start;
        moveTo(args, at, end);
        args << "sleep"
             << "0.3"
             << "mouseup"
             << "1";
        ASSERT_TRUE(xdotool(args));
    }
    void selectWords() {
        browser.runScript(browser.currentBrowser(),
                          "const r = document.createRange();"
                          "r.selectNodeContents(document.getElementById('words'));"
                          "getSelection().removeAllRanges(); getSelection().addRange(r);");
    }
    QString page(const QString& script) {
        return browser.runScript(browser.currentBrowser(), script).toString();
    }
};

TEST_F(SuperDragE2E, ALinkAndTextDroppedOnThePageOpenBehindUnlessThePageTakesThem) {
    // A link let go over the page: its address in a new tab behind this one.
    ASSERT_NO_FATAL_FAILURE(drag("link", "blank"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 2));

    // Selected text: a search for it with the chosen engine, behind as well.
    selectWords();
    ASSERT_NO_FATAL_FAILURE(drag("words", "blank"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.window()->tabs().tabText(3, 1).startsWith(
            QString::fromStdString(browser.url("/s?wd=")));
    })) << browser.window()->tabs().tabText(3, 1).toStdString();

    // Where the page takes the drop (its own drop zone, a text field), the page has it alone.
    selectWords();
    ASSERT_NO_FATAL_FAILURE(drag("words", "zone"));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return page("document.getElementById('zone').textContent") == "收到：天气预报"; }));
    selectWords();
    ASSERT_NO_FATAL_FAILURE(drag("words", "field"));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return page("document.getElementById('field').value") == "天气预报"; }));
    EXPECT_EQ(strip().currentIndex(), 1);

    // Chosen in 设置: in front. The browser weighs the drops in turn: this one's tab is the only
    // one opened since the page took the two before.
    Preferences(browser.window()->siteSettings()).set(preferences::kSuperDragInFront, true);
    ASSERT_NO_FATAL_FAILURE(drag("link", "blank"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() >= 4; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().currentIndex() == 2; }));
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 2));
    EXPECT_EQ(strip().count(), 4);
}

// A hostile page whose link's drag carries, from its dragstart on, an address of the page's
// choosing: the page's word, never the user's. Whether let go on the page (超级拖拽) or on the tab
// strip, no such address opens; each is searched for as text, and the browser lives on.
class HostileDragE2E : public SuperDragE2E {
protected:
    void SetUp() override {
        browser.page("/hostile", titled("拖我", R"(
<p><a id='link' href='/a'>新闻中心链接</a></p>
<div id='blank' style='position:absolute;left:360px;top:20px;width:120px;height:120px'></div>
<script>
window.target = '';
window.asLink = false;
window.mark = 'still here';
document.getElementById('link').addEventListener('dragstart', (e) => {
  e.dataTransfer.clearData();
  if (window.asLink) e.dataTransfer.setData('text/uri-list', window.target);
  e.dataTransfer.setData('text/plain', window.target);
});
</script>)"));
        ASSERT_NO_FATAL_FAILURE(SuperDragE2E::SetUp());
        hostile_ = browser.currentBrowser();
        ASSERT_TRUE(loadAndWait("/hostile"));
    }
    // The left button held on the page's link and let go at a point of the screen.
    void dragLinkTo(QPoint end) {
        QWidget* page = browser.currentView()->focusProxy();
        QPoint start;
        ASSERT_NO_FATAL_FAILURE(start = page->mapToGlobal(centreOf("link")));
        dragBetween(start, end);
    }
    // What a page puts in its link's drag: an address as text, or as the link's own address
    // (the engine itself blocks most such addresses there, not these), and the words a drop
    // then searches for.
    struct Carried {
        QString address;
        bool asLink = false;
        QString searched;
    };
    // The page's link now drags that.
    void carry(const Carried& c) {
        browser.runScript(hostile_, "window.target = " + quoted(c.address) +
                                        "; window.asLink = " + (c.asLink ? "true" : "false"));
    }
    static QString quoted(const QString& text) {
        return '"' + QString(text).replace('\\', "\\\\").replace('"', "\\\"") + '"';
    }
    // The tab's address comes to be a search, with the chosen engine, for exactly these words.
    ::testing::AssertionResult searches(int tab, const QString& words) {
        const QString prefix = QString::fromStdString(browser.url("/s?wd="));
        QString shown;
        const bool came = BrowserHarness::waitFor([&] {
            shown = browser.window()->tabs().tabText(tab, 1);
            return shown.startsWith(prefix) &&
                   QUrlQuery(QUrl(shown)).queryItemValue("wd", QUrl::FullyDecoded) == words;
        });
        return came ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure()
                          << "tab " << tab << " shows " << shown.toStdString();
    }
    // The hostile page is still in its tab, and the browser answers.
    bool pageLives() {
        return browser.runScript(hostile_, "window.mark").toString() == "still here";
    }
    std::vector<Carried> hostileDrags() {
        std::vector<Carried> all;
        const QStringList addresses = {
            "file:///etc/passwd",
            "/etc/passwd",
            "data:text/html,<b>from the page</b>",
            "chrome://gpu",
            "chrome://settings",
            "qrc:/page/passwords.js",
            "devtools://devtools/bundled/inspector.html",
            "view-source:" + QString::fromStdString(browser.url("/a")),
            "about:gpu",
            // Each of these ended the page, its renderer, the GPU process or the browser when
            // loaded.
            "chrome://inducebrowsercrashforrealz",
            "chrome://crash",
            "chrome://kill",
            "chrome://hang",
            "chrome://shorthang",
            "chrome://gpuclean",
            "chrome://gpucrash",
            "chrome://gpuhang",
            "chrome://memory-exhaust",
            "chrome://quit",
            "chrome://restart",
        };
        for (const QString& address : addresses) {
            all.push_back({address, false, address});
        }
        all.push_back({"javascript:alert(document.cookie)", false, "alert(document.cookie)"});
        for (const char* link : {"file:///etc/passwd", "data:text/html,<b>from the page</b>",
                                 "qrc:/page/passwords.js"}) {
            all.push_back({link, true, QUrl(link).toString()});
        }
        return all;
    }
    BrowserKey hostile_ = 0;
};

TEST_F(HostileDragE2E, AnAddressAPagePutsInItsDragIsSearchedWhenLetGoOnThePage) {
    Preferences(browser.window()->siteSettings()).set(preferences::kSuperDragInFront, false);
    for (const Carried& c : hostileDrags()) {
        SCOPED_TRACE(c.address.toStdString() + (c.asLink ? " as a link" : ""));
        carry(c);
        const int before = strip().count();
        ASSERT_NO_FATAL_FAILURE(
            dragLinkTo(browser.currentView()->focusProxy()->mapToGlobal(centreOf("blank"))));
        if (!BrowserHarness::waitFor([&] { return strip().count() == before + 1; })) {
            ADD_FAILURE() << "nothing opened";
            continue;
        }
        EXPECT_EQ(strip().currentIndex(), 1);
        // Opened behind, after the ones opened before: the last tab.
        EXPECT_TRUE(searches(before + 1, c.searched));
        EXPECT_TRUE(pageLives());
    }
}

TEST_F(HostileDragE2E, AnAddressAPagePutsInItsDragIsSearchedWhenLetGoOnTheTabStrip) {
    // A second tab to drop on: a drop on a tab loads there.
    browser.window()->commands().openInNewTab(QString::fromStdString(browser.url("/b")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    ASSERT_TRUE(waitForAddress(browser.url("/b"), 2));
    strip().setCurrentIndex(1);
    browser.window()->tabSet().showTab(1);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return browser.currentBrowser() == hostile_; }));
    for (const Carried& c : hostileDrags()) {
        SCOPED_TRACE(c.address.toStdString() + (c.asLink ? " as a link" : ""));
        carry(c);
        // Beside the tabs: a new tab at the end.
        const int before = strip().count();
        const QRect button = strip().newTabButtonRect();
        ASSERT_NO_FATAL_FAILURE(
            dragLinkTo(strip().mapToGlobal(QPoint(button.right() + 40, button.center().y()))));
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == before + 1; }));
        EXPECT_TRUE(searches(strip().count(), c.searched));
        EXPECT_TRUE(pageLives());
        // (Closed again, so that the strip keeps room beside its tabs.)
        browser.window()->tabSet().onTabCloseClicked(strip().count());
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == before; }));
        // On the second tab: it loads there.
        browser.window()->tabSet().showTab(1);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return browser.currentBrowser() == hostile_; }));
        ASSERT_NO_FATAL_FAILURE(dragLinkTo(strip().mapToGlobal(strip().tabRect(2).center())));
        EXPECT_TRUE(searches(2, c.searched));
        EXPECT_TRUE(pageLives());
        browser.window()->tabSet().showTab(1);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return browser.currentBrowser() == hostile_; }));
    }
}

}  // namespace
}  // namespace tarvel::test
