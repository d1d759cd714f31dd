// How old the real engine is: the bar at start on an engine that no longer gets security fixes,
// and 设置 → 关于.
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <iostream>

#include "browser/safety/outdated_engine_notice.h"
#include "browser/settings/settings_window.h"
#include "common/ui/image_button.h"
#include "common/ui/info_bar.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class EngineAgeE2E : public BrowserE2E {
protected:
    // The bars of a window that tell of the engine's age (and have not been closed).
    static QList<ui::InfoBar*> engineBars(MainWindow* window) {
        QList<ui::InfoBar*> bars;
        for (ui::InfoBar* bar : window->findChildren<ui::InfoBar*>()) {
            if (bar->text().contains("浏览器内核") && !bar->isHidden()) {
                bars << bar;
            }
        }
        return bars;
    }
};

// The engine's versions as Qt WebEngine gives them reach the window; on an outdated engine (the
// legacy one, Debian 12's) the first window says so once in a bar with ✕ naming its Chromium, and
// a second window of the run does not; on a current engine no window has the bar.
TEST_F(EngineAgeE2E, AnOutdatedEngineIsToldOnceARunInTheFirstWindow) {
    setOutdatedEngineNoticeTold(false);  // as a program starts
    startAt("/home");
    browser.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    const EngineVersion version = browser.engine().version();
    EXPECT_EQ(version.qtWebEngine, QString::fromLatin1(qWebEngineVersion()));
    EXPECT_EQ(version.chromium, QString::fromLatin1(qWebEngineChromiumVersion()));
    ASSERT_EQ(version.securityPatch, QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()));
    ASSERT_NE(engineAge(version.securityPatch), EngineAge::Unknown)
        << version.securityPatch.toStdString();
    const bool outdated = engineAge(version.securityPatch) == EngineAge::Outdated;
    std::cout << "engine: Qt WebEngine " << version.qtWebEngine.toStdString() << ", Chromium "
              << version.chromium.toStdString() << ", security patch "
              << version.securityPatch.toStdString() << (outdated ? ": outdated" : ": current")
              << "\n";

    const QList<ui::InfoBar*> bars = engineBars(browser.window());
    if (outdated) {
        ASSERT_EQ(bars.size(), 1);
        EXPECT_TRUE(bars[0]->isVisible());
        EXPECT_EQ(bars[0]->text(),
                  QStringLiteral("此浏览器内核（Chromium %1）已不再获得安全更新，浏览开放的网络有"
                                 "风险。请改用 Debian 13 的新内核（见 设置 → 关于）。")
                      .arg(chromiumMajor(version.chromium)));
        auto* close = bars[0]->findChild<QToolButton*>();
        ASSERT_NE(close, nullptr);
        const int pageTop = browser.window()->browserArea()->y();
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(BrowserHarness::waitFor(
            [&] { return browser.window()->browserArea()->y() < pageTop; }));
    } else {
        EXPECT_TRUE(bars.isEmpty()) << bars[0]->text().toStdString();
    }

    // 设置 → 关于, as the user opens it from the toolbar: the engine's Chromium and its security
    // patch level, and whether it still gets security fixes.
    QString about;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* settings = qobject_cast<SettingsWindow*>(w);
            if (settings == nullptr || !settings->isVisible()) {
                continue;
            }
            auto* tabs = settings->findChild<QTabWidget*>();
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i) == "关于") {
                    for (const QLabel* label : tabs->widget(i)->findChildren<QLabel*>()) {
                        about += label->text() + "\n";
                    }
                }
            }
            settings->close();
        }
    });
    user.start(30);
    QTest::mouseClick(toolbar().settingsButton(), Qt::LeftButton);  // returns once closed
    user.stop();
    EXPECT_TRUE(about.contains("Chromium 内核：" + version.chromium)) << about.toStdString();
    EXPECT_TRUE(about.contains("安全补丁：" + version.securityPatch)) << about.toStdString();
    EXPECT_EQ(about.contains("已不再获得安全更新"), outdated) << about.toStdString();

    // A second window of the run: no bar, whatever the engine. Ctrl+N in the page, once the
    // window has the keyboard again after 设置.
    browser.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    QWidget* page = browser.currentView()->focusProxy();
    page->setFocus();
    QTest::keyClick(page, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->furtherWindows().size() == 1; }));
    MainWindow* other = browser.window()->furtherWindows().front();
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return other->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/home"));
    }));
    EXPECT_TRUE(engineBars(other).isEmpty());
    EXPECT_TRUE(engineBars(browser.window()).isEmpty());  // nor again in the first
}

}  // namespace
}  // namespace tarvel::test
