// 鼠标手势 made as a user makes them: the right button held and the pointer moved through the
// X server (xdotool), over a real page.
#include <QApplication>
#include <QMenu>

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
    QTest::qWait(500);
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
    QTest::qWait(500);
    EXPECT_TRUE(waitForAddress(browser.url("/b")));  // still here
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
    QTest::qWait(800);
    EXPECT_EQ(strip().count(), 3);
    EXPECT_EQ(strip().currentIndex(), 1);

    // Chosen in 设置: in front.
    Preferences(browser.window()->siteSettings()).set(preferences::kSuperDragInFront, true);
    ASSERT_NO_FATAL_FAILURE(drag("link", "blank"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 4; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().currentIndex() == 2; }));
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 2));
}

}  // namespace
}  // namespace tarvel::test
