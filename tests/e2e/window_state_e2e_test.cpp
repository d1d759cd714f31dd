// Full screen under a real window manager (openbox), which places and sizes windows itself and
// answers the window's state changes later than it asks for them.
#include <QDebug>
#include <QProcess>
#include <QScreen>

#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class WindowStateE2E : public BrowserE2E {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TARVEL_WINDOW_MANAGER")) {
            GTEST_SKIP() << "no window manager on this display";
        }
        browser.page("/full", titled("全屏",
                                     "<div id='v' style='height:2000px' onclick=\""
                                     "if (!document.fullscreenElement) "
                                     "document.documentElement.requestFullscreen()\">click</div>"));
        startAt("/a");
        window = browser.window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->installEventFilter(&sizes);
    }
    // The key as a user presses it, through the X server and the window manager.
    void press(const char* key) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        browser.currentView()->focusProxy()->setFocus();
        ASSERT_EQ(QProcess::execute("xdotool", {"key", key}), 0);
    }
    // What the window is like now, for a failure's message.
    std::string state() {
        QString text;
        QDebug(&text) << window->geometry() << window->windowState() << window->isFullScreenOn()
                      << window->browserArea()->geometry()
                      << visibleAt(QPoint(window->width() / 2, 30));
        return text.toStdString();
    }
    // Full screen: the window covers the screen and the page the window, nothing over it.
    bool fullScreen() {
        const QSize screen = window->screen()->geometry().size();
        return BrowserHarness::waitFor([&] {
            return window->isFullScreenOn() && window->isFullScreen() &&
                   window->geometry().size() == screen &&
                   window->browserArea()->geometry() == QRect(QPoint(0, 0), screen) &&
                   visibleAt(QPoint(screen.width() / 2, 30)) == window->browserArea();
        });
    }
    // Back as it was: the state, the size, and the chrome over the page.
    bool restored(bool maximised, const QRect& normal) {
        return BrowserHarness::waitFor([&] {
            const QWidget* box = toolbar().addressBox();
            const bool state = maximised ? window->isMaximized() && window->size() == maximisedSize
                                         : !window->isMaximized() && window->geometry() == normal;
            return state && !window->isFullScreen() && !window->isFullScreenOn() &&
                   window->browserArea()->geometry() ==
                       QRect(0, 87, window->width(), window->height() - 87) &&
                   box->isVisible() && visibleAt(box->geometry().center()) == box &&
                   strip().isVisible();
        });
    }
    // The page area lies in the browser area: its widgets count as the area.
    QWidget* visibleAt(QPoint point) {
        QWidget* w = window->childAt(point);
        while (w != nullptr && w->parentWidget() != window) {
            w = w->parentWidget();
        }
        return w;
    }

    // Every size the window took, in order.
    struct Sizes : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                seen.push_back(static_cast<QResizeEvent*>(event)->size());
            }

            return false;
        }
        std::vector<QSize> seen;
    } sizes;
    MainWindow* window = nullptr;
    QSize maximisedSize;
};

// F11 again and again from a maximised window: each time full screen with the page alone, and
// back to the maximised window with its tab strip, toolbar and address box; never by way of the
// window's normal size.
TEST_F(WindowStateE2E, F11FromAMaximisedWindowComesBackMaximised) {
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isMaximized(); }));
    maximisedSize = window->size();
    const QRect normal = window->normalGeometry();
    for (int round = 0; round < 2; ++round) {
        press("F11");
        EXPECT_TRUE(fullScreen()) << round << state();
        press("F11");
        EXPECT_TRUE(restored(true, normal)) << round << state();
    }
    for (const QSize& size : sizes.seen) {
        EXPECT_NE(size, normal.size()) << "passed through the normal size";
    }
}

// A normal window keeps its place and size through full screen.
TEST_F(WindowStateE2E, F11FromANormalWindowComesBackToItsGeometry) {
    window->showNormal();
    window->setGeometry(120, 90, 900, 560);
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return !window->isMaximized() && window->size() == QSize(900, 560); }));
    const QRect normal = window->geometry();
    press("F11");
    EXPECT_TRUE(fullScreen()) << state();
    press("F11");
    EXPECT_TRUE(restored(false, normal)) << state();
}

// A video's full screen, then Esc: the maximised window as before.
TEST_F(WindowStateE2E, APagesFullScreenEndsWithEscBackToTheWindow) {
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isMaximized(); }));
    maximisedSize = window->size();
    ASSERT_TRUE(loadAndWait("/full"));
    // A real click (full screen needs the user's gesture), as the mouse gives it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.currentView()));
    const QPoint at = browser.currentView()->mapToGlobal(QPoint(40, 40));
    for (int attempt = 0; attempt < 5 && window->fullScreen().page() == 0; ++attempt) {
        ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()),
                                                QString::number(at.y()), "click", "1"}),
                  0);
        BrowserHarness::waitFor([&] { return window->fullScreen().page() != 0; }, 3000);
    }
    ASSERT_NE(window->fullScreen().page(), 0u);
    EXPECT_TRUE(fullScreen()) << state();
    press("Escape");
    EXPECT_TRUE(restored(true, {})) << state();
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return !browser.runScript(browser.currentBrowser(), "!!document.fullscreenElement")
                    .toBool();
    }));
}

}  // namespace
}  // namespace tarvel::test
