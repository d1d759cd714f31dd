// 鼠标手势 made as a user makes them: the right button held and the pointer moved through the
// X server (xdotool), over a real page.
#include <QApplication>
#include <QMenu>

#include "browser/gestures/gesture_trail.h"
#include "browser/gestures/mouse_gestures.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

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
        QStringList args{"mousemove",
                         QString::number(from.x()),
                         QString::number(from.y()),
                         "sleep",
                         "0.1",
                         "mousedown",
                         "3"};
        QPoint at = from;
        for (const QPoint& to : through) {
            // In steps of 10 pixels, as a hand moves.
            const QPoint target = from + to;
            while (at != target) {
                const QPoint d = target - at;
                at += QPoint(std::clamp(d.x(), -10, 10), std::clamp(d.y(), -10, 10));
                args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
                     << "0.02";
            }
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

}  // namespace
}  // namespace tarvel::test
