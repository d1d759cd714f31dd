#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <string>

#include "browser/history/history_store.h"
#include "browser/settings/home_page.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/main_window.h"
#include "browser/shell/page_event_handler.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "browser/shell/toolbar.h"
#include "common/ui/tab_strip.h"
#include "tests/e2e/browser_harness.h"

namespace tarvel::test {

// A page of the test server: its title and body.
inline std::string titled(const std::string& title, const std::string& body = {}) {
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title +
           "</title></head><body>" + body + "</body></html>";
}

// The browser started on a home page of the test server, with pages /home, /a and /b.
class BrowserE2E : public testing::Test {
protected:
    void startAt(const std::string& homePath) {
        browser.page("/home", titled("主页", "<p>home</p>"));
        browser.page("/a", titled("页面A", "<p>a</p>"));
        browser.page("/b", titled("页面B", "<p>b</p>"));
        browser.start(browser.url(homePath));
        ASSERT_TRUE(waitForAddress(browser.url(homePath)))
            << browser.window()->tabs().tabText(1, 1).toStdString() << " "
            << browser.requests().size() << " " << resolveHomeAddress(browser.runDirectory());
        // The home page's load finished (the start page's came first): a page's finished load
        // hides the suggestions, so none may come after a test begins.
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return browser.window()->events().finishedLoads() >= 2 && !loading(1); }));
        // Its visit, written by the history's thread a moment after the load, so that what the
        // history holds does not change under a test.
        const std::string home = browser.url(homePath);
        BrowserHarness::waitFor(
            [&] {
                const auto rows = browser.history().rows();
                return std::any_of(rows.begin(), rows.end(),
                                   [&](const HistoryRow& row) { return row.url == home; });
            },
            5000);
    }

    bool waitForAddress(const std::string& address, int tab = 0) {
        return BrowserHarness::waitFor([&] {
            const int index = tab != 0 ? tab : browser.window()->tabSet().currentTab();
            return browser.window()->tabs().tabText(index, 1) == QString::fromStdString(address);
        });
    }
    // Loads path in the current tab and waits until its address shows and its load ended.
    bool loadAndWait(const std::string& path) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
        const int tab = browser.window()->tabSet().currentTab();
        return waitForAddress(browser.url(path)) &&
               BrowserHarness::waitFor([&] { return !loading(tab); });
    }
    bool loading(int tab) const {
        return browser.window()->tabStrip().state(tab) == ui::TabStrip::Loading;
    }
    // The suggestions for the address box's text have come and are listed.
    bool suggestionsCame() {
        return BrowserHarness::waitFor([&] { return !browser.window()->suggestionsPending(); });
    }
    // A real click in the middle of the element with that id, as the user's mouse gives it (a
    // page may open windows only on such a click).
    void click(const QString& id, Qt::MouseButton button = Qt::LeftButton) {
        QPoint at;
        ASSERT_NO_FATAL_FAILURE(at = centreOf(id));
        QTest::mouseClick(browser.currentView()->focusProxy(), button, {}, at);
    }
    // Moves the pointer over the element (to a point of the page, when id is empty).
    void hover(const QString& id, QPoint point = {}) {
        if (!id.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(point = centreOf(id));
        }
        QTest::mouseMove(browser.currentView()->focusProxy(), point);
    }
    // The centre of the element, once the page has been drawn (until then the engine has
    // nowhere to send the pointer's events).
    QPoint centreOf(const QString& id) {
        [&] { ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.currentView())); }();
        browser.runScript(browser.currentBrowser(),
                          "window.drawn = 0; requestAnimationFrame(() => "
                          "requestAnimationFrame(() => window.drawn = 1));");
        [&] {
            ASSERT_TRUE(BrowserHarness::waitFor([&] {
                return browser.runScript(browser.currentBrowser(), "window.drawn").toInt() == 1;
            }));
        }();
        const QVariantList at =
            browser
                .runScript(browser.currentBrowser(),
                           "(() => { const r = document.getElementById('" + id +
                               "').getBoundingClientRect(); return [r.x + r.width / 2, r.y + "
                               "r.height / 2]; })()")
                .toList();
        [&] { ASSERT_EQ(at.size(), 2); }();
        return at.size() == 2 ? QPoint(at[0].toInt(), at[1].toInt()) : QPoint();
    }
    // Waits until the tab's page (the current one's when 0) has drawn two frames from now: the
    // page is shown (the engine draws a page only once its body has come), and what it asked
    // of the browser before has been heard.
    bool framesDrawn(BrowserKey tab = 0) {
        const BrowserKey page = tab != 0 ? tab : browser.currentBrowser();
        browser.runScript(page,
                          "window.__framesForTest = false; requestAnimationFrame(() => "
                          "requestAnimationFrame(() => window.__framesForTest = true));");
        return BrowserHarness::waitFor(
            [&] { return browser.runScript(page, "window.__framesForTest").toBool(); });
    }
    ui::TabStrip& strip() { return browser.window()->tabStrip(); }
    // Runs xdotool (the user's mouse and keys through the X server) while the browser goes on
    // taking its events: blocked, it would get the pointer's moves merged into one.
    static bool xdotool(const QStringList& args) {
        QProcess process;
        process.start("xdotool", args);
        return BrowserHarness::waitFor([&] { return process.state() == QProcess::NotRunning; },
                                       20000) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    Toolbar& toolbar() { return browser.window()->toolbar(); }

    BrowserHarness browser;
};

// The keys a user presses while reading a page: they reach the browser through the page.
class KeyboardE2E : public BrowserE2E {
protected:
    void SetUp() override {
        startAt("/a");
        MainWindow* window = browser.window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* page = browser.currentView()->focusProxy();
        page->setFocus();
        QTest::keyClick(page, key, modifiers);
    }
    // Ctrl+T, then path loaded in the new tab.
    void openTab(const std::string& path) {
        const int before = strip().count();
        press(Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == before + 1; }));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(before + 1); }));
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
        ASSERT_TRUE(waitForAddress(browser.url(path)));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(before + 1); }));
    }
    int requestsFor(const std::string& path) {
        const auto all = browser.requests();
        return static_cast<int>(std::count(all.begin(), all.end(), path));
    }
};

}  // namespace tarvel::test
