// Private windows on the real engine: what they leave behind, and what they keep to themselves.
#include <QTest>
#include <QWebEngineView>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "browser/commands/command.h"
#include "browser/engine/web_engine.h"
#include "browser/history/history_window.h"
#include "browser/page_tools/page_tools.h"
#include "browser/session/session_keeper.h"
#include "browser/session/session_store.h"
#include "browser/shell/browser_commands.h"
#include "browser/site_settings/site_settings.h"
#include "browser/storage/browser_database.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

constexpr char kToken[] = "privtok7391";

// Every file under a folder, with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> filesUnder(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied)) {
        std::error_code error;
        if (entry.is_regular_file(error)) {
            files[entry.path().string()] = {entry.file_size(error), entry.last_write_time(error)};
        }
    }
    return files;
}

bool fileHolds(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

class PrivateWindowE2E : public KeyboardE2E {
protected:
    void SetUp() override {
        // A page that leaves a cookie and local storage, and says so in its title.
        browser.page("/secret", titled("秘密", std::string("<script>document.cookie='t=") + kToken +
                                                   "; max-age=86400';localStorage.setItem('t','" +
                                                   kToken + "');document.title='已存';</script>"));
        browser.page("/cookie", titled("cookie",
                                       "<script>document.title=document.cookie||'无';"
                                       "</script>"));
        KeyboardE2E::SetUp();
    }

    // Ctrl+Shift+N, as a user opens one.
    MainWindow* openPrivate() {
        const auto before = QApplication::topLevelWidgets().size();
        press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        MainWindow* found = nullptr;
        BrowserHarness::waitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<MainWindow*>(widget);
                if (window != nullptr && window->isPrivate() && widget->isVisible()) {
                    found = window;
                }
            }
            return found != nullptr && QApplication::topLevelWidgets().size() > before &&
                   found->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/a"));
        });
        return found;
    }
    // A new tab in window, gone on from its home page to path.
    static void openTabIn(MainWindow* window, const std::string& address, const QString& title) {
        const int before = window->tabStrip().count();
        window->tabSet().newTab();
        ASSERT_TRUE(BrowserHarness::waitFor([&] {
            return window->tabStrip().count() == before + 1 &&
                   window->tabStrip().state(before + 1) != ui::TabStrip::Loading &&
                   window->tabs().tabText(before + 1, 2) == "页面A";
        }));
        window->commands().loadInCurrentTab(QString::fromStdString(address));
        ASSERT_TRUE(titleIs(window, title));
    }
    // A round trip through the history's thread, where 历史记录 reads in order with the visits
    // written: what was handed to it before is in the file once the list has come.
    bool historyWritten() {
        HistoryWindow* list = browser.window()->openHistoryWindow();
        const bool listed =
            list != nullptr && BrowserHarness::waitFor([&] {
                return !list->busy() && list->listedRows() > 0;  // the home page's visit at least
            });
        if (list != nullptr) {
            list->close();
        }
        return listed;
    }
    static bool titleIs(MainWindow* window, const QString& title) {
        return BrowserHarness::waitFor(
            [&] { return window->tabs().tabText(window->tabSet().currentTab(), 2) == title; });
    }
};

// Cookies, site data, cache, history, the session, downloads list and zoom of a private window
// stay off the disk; it goes without a trace, and is not restored after a kill.
TEST_F(PrivateWindowE2E, LeavesNothingOnDisk) {
    // The main window's engine profile writes into Userdata on its own schedule, with no private
    // window open: its cache entries as they settle, its preferences and what it learnt of the
    // servers (user_prefs.json, Network Persistent State; the legacy engine about ten seconds
    // after its first change, the current one later). A private window's profile has no folder
    // at all. Those files count as the main window's own, as its stores do, and are read for the
    // page's secret like every file.
    const std::string mainProfile = (browser.runDirectory() / "Userdata").string() + "/";
    const auto before = filesUnder(browser.runDirectory());

    MainWindow* window = openPrivate();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().contains("隐私"));
    window->commands().loadInCurrentTab(QString::fromStdString(browser.url("/secret")));
    ASSERT_TRUE(titleIs(window, "已存"));
    window->pageTools().zoomCurrent(1);
    openTabIn(window, browser.url("/b"), "页面B");
    ASSERT_TRUE(historyWritten());  // what the visits handed to the history's thread
    const QPointer<MainWindow> gone(window);
    window->close();  // (its tabs kept as they are, were they kept)
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return gone.isNull(); }));
    EXPECT_TRUE(browser.window()->isVisible());  // the main window stays
    ASSERT_TRUE(historyWritten());               // and what the closing handed to it

    // No file holds what the page stored, and no file came or changed but the main window's
    // own stores (which the checks below read).
    const auto after = filesUnder(browser.runDirectory());
    for (const auto& [path, stamp] : after) {
        EXPECT_FALSE(fileHolds(path, kToken)) << path;
        const auto was = before.find(path);
        const bool ownStore =
            path.find("/cnn/") != std::string::npos || path.rfind(mainProfile, 0) == 0;
        EXPECT_TRUE(ownStore || (was != before.end() && was->second == stamp)) << path;
    }
    const auto visited = browser.history().rows();
    EXPECT_TRUE(std::none_of(visited.begin(), visited.end(), [](const HistoryRow& row) {
        return row.url.find("/secret") != std::string::npos;
    }));
    SiteSettings& kept = browser.window()->siteSettings();
    EXPECT_FALSE(kept.value("127.0.0.1", "zoom").has_value());
    QStringList keptTabs;
    browser.restart([&] {
        BrowserDatabase store;
        ASSERT_EQ(store.open(browser.runDirectory()), BrowserDatabase::Opened::Ready);
        SessionStore session(&store.database());
        for (const SavedTab& tab : session.load().tabs) {
            EXPECT_EQ(tab.address.indexOf("/secret"), -1);
            keptTabs << tab.address;
        }
        EXPECT_EQ(session.closedCount(), 0);
        SiteSettings(&store.database()).setValue("", "clean_exit", "0");  // as after a kill
    });
    // The tabs kept come back, and only they.
    ASSERT_FALSE(keptTabs.isEmpty());
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        QStringList shown;
        for (int tab = 1; tab <= strip().count(); ++tab) {
            shown << browser.window()->tabs().tabText(tab, 1);
        }
        return shown == keptTabs && !loading(1);
    })) << keptTabs.join(' ').toStdString();
    for (int tab = 1; tab <= strip().count(); ++tab) {
        EXPECT_EQ(browser.window()->tabs().tabText(tab, 1).indexOf("/secret"), -1);
    }
}

// A private window keeps its cookies from the main window's pages, reopens its own closed tabs,
// takes the kept zoom without changing it, and goes with the main window.
TEST_F(PrivateWindowE2E, KeepsToItselfAndGoesWithTheMainWindow) {
    browser.window()->pageTools().zoomCurrent(1);  // 127.0.0.1 at 110 % in the main window
    const double kept = browser.engine().zoom(browser.currentBrowser());
    MainWindow* window = openPrivate();
    ASSERT_NE(window, nullptr);
    for (const Command command : kAllCommands) {
        EXPECT_TRUE(window->commands().handlers().handles(command)) << static_cast<int>(command);
    }
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return window->engine().zoom(window->commands().currentBrowser()) == kept; }));
    const auto keptZoom = browser.window()->siteSettings().value("127.0.0.1", "zoom");
    window->pageTools().zoomCurrent(1);
    EXPECT_EQ(browser.window()->siteSettings().value("127.0.0.1", "zoom"), keptZoom);
    EXPECT_NE(window->siteSettings().value("127.0.0.1", "zoom"), keptZoom);

    window->commands().loadInCurrentTab(QString::fromStdString(browser.url("/secret")));
    ASSERT_TRUE(titleIs(window, "已存"));
    window->commands().loadInCurrentTab(QString::fromStdString(browser.url("/cookie")));
    EXPECT_TRUE(titleIs(window, QString("t=") + kToken));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/cookie")));
    EXPECT_TRUE(titleIs(browser.window(), "无"));

    // Ctrl+Shift+T in the private window brings back its own closed tab.
    openTabIn(window, browser.url("/b"), "页面B");
    window->tabSet().onTabCloseClicked(window->tabSet().currentTab());
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->tabStrip().count() == 1; }));
    window->session().reopenClosed();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return window->tabStrip().count() == 2; }));
    EXPECT_TRUE(titleIs(window, "页面B"));
    EXPECT_FALSE(browser.window()->session().hasClosedTabs());

    const QPointer<MainWindow> privateOne(window);
    browser.window()->close();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return privateOne.isNull(); }));
}

}  // namespace
}  // namespace tarvel::test
