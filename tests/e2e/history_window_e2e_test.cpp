// 历史记录 on the real engine: listing, searching by pinyin, opening, deleting, clearing.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "browser/downloads/downloads_window.h"
#include "browser/history/history_window.h"
#include "browser/settings/clear_data_window.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class HistoryWindowE2E : public KeyboardE2E {
protected:
    bool listed(HistoryWindow* window) {
        return BrowserHarness::waitFor([&] { return !window->busy(); });
    }
    QTreeWidgetItem* rowFor(HistoryWindow* window, const std::string& address) {
        for (QTreeWidgetItemIterator it(window->list()); *it != nullptr; ++it) {
            if ((*it)->text(1) == QString::fromStdString(address)) {
                return *it;
            }
        }
        return nullptr;
    }
};

TEST_F(HistoryWindowE2E, ListSearchOpenDeleteAndClear) {
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/b")));
    ASSERT_TRUE(waitForAddress(browser.url("/b")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));

    press(Qt::Key_H, Qt::ControlModifier);
    auto* window = browser.window()->findChild<HistoryWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(listed(window));
    EXPECT_GE(window->listedRows(), 2);  // /a and /b, today
    EXPECT_EQ(window->list()->topLevelItem(0)->text(0), "今天");
    ASSERT_NE(rowFor(window, browser.url("/a")), nullptr);

    // "ymb": the pinyin initials of 页面B, as the address box finds it.
    window->searchBox()->setText("ymb");
    ASSERT_TRUE(listed(window));
    ASSERT_EQ(window->listedRows(), 1);
    QTreeWidgetItem* b = rowFor(window, browser.url("/b"));
    ASSERT_NE(b, nullptr);
    b->setSelected(true);
    window->openSelected(true);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 2));
    // Its load ends, and is recorded, before the deletion.
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2); }));

    // Deleted: gone from the list and from the address box's suggestions at once.
    window->deleteSelected();
    ASSERT_TRUE(listed(window));
    EXPECT_EQ(window->listedRows(), 0);
    ui::EditBox* box = toolbar().addressBox();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, "ymb");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !browser.window()->suggestionsPending(); }));
    EXPECT_EQ(browser.window()->suggestions().list()->count(), 0);

    window->searchBox()->clear();
    ASSERT_TRUE(listed(window));
    EXPECT_GE(window->listedRows(), 1);
    window->clearRange()->setCurrentIndex(3);  // 全部
    window->clearChosenRange();
    ASSERT_TRUE(listed(window));
    EXPECT_EQ(window->listedRows(), 0);
}

// 清除浏览数据 with everything chosen: the history, the site's cookie, the kept zoom (and the page
// takes 100 % again) are gone.
TEST_F(HistoryWindowE2E, ClearingBrowsingDataClearsWhatWasChosen) {
    browser.page("/c", titled("饼干", "<script>document.cookie = 'k=v; max-age=3600';</script>"));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/c")));
    ASSERT_TRUE(waitForAddress(browser.url("/c")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    const auto script = [&](const char* js) {
        return browser.runScript(browser.currentBrowser(), js);
    };
    ASSERT_EQ(script("document.cookie").toString(), "k=v");
    const double base = script("window.devicePixelRatio").toDouble();
    press(Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return std::abs(script("window.devicePixelRatio").toDouble() - base * 1.1) < 0.01;
    }));
    ASSERT_FALSE(browser.history().rows().empty());

    bool done = false;
    ClearedData everything;
    everything.within = -1;
    everything.cookies = everything.siteSettings = true;
    browser.window()->clearData(everything, [&] { done = true; });
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return done; }));
    EXPECT_TRUE(browser.history().rows().empty());
    EXPECT_TRUE(browser.window()->siteSettings().sitesWith("zoom").empty());
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return std::abs(script("window.devicePixelRatio").toDouble() - base) < 0.01; }));
    browser.page("/plain", titled("无饼干"));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/plain")));
    ASSERT_TRUE(waitForAddress(browser.url("/plain")));
    EXPECT_TRUE(
        BrowserHarness::waitFor([&] { return script("document.cookie").toString().isEmpty(); }));
}

// Esc closes 历史记录, 下载 and 设置, as it closes 清除浏览数据 (it did nothing there).
TEST_F(HistoryWindowE2E, EscClosesTheToolWindows) {
    const auto closesOnEsc = [&](Qt::Key key, Qt::KeyboardModifiers modifiers,
                                 const std::function<QWidget*()> find) {
        press(key, modifiers);
        QPointer<QWidget> window;
        ASSERT_TRUE(BrowserHarness::waitFor([&] {
            window = find();
            return window != nullptr && window->isVisible();
        }));
        // Without a window manager the main window may take activation back: the tool window
        // is made the active one, as the user's click on it makes it.
        window->activateWindow();
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isActiveWindow(); }));
        QWidget* focused = window->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : window.data(), Qt::Key_Escape);
        EXPECT_TRUE(
            BrowserHarness::waitFor([&] { return window.isNull() || !window->isVisible(); }));
        browser.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    };
    closesOnEsc(Qt::Key_H, Qt::ControlModifier,
                [&] { return browser.window()->findChild<HistoryWindow*>(); });
    closesOnEsc(Qt::Key_J, Qt::ControlModifier,
                [&] { return browser.window()->findChild<DownloadsWindow*>(); });
}

}  // namespace
}  // namespace tarvel::test
