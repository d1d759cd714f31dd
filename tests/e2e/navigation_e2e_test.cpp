// Reading what the user types into the address box: addresses load, anything else is searched.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "browser/downloads/downloads_list.h"
#include "browser/navigation/instance_handover.h"
#include "browser/navigation/search_engines.h"
#include "browser/shell/browser_commands.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/edit_box.h"
#include "common/ui/image_button.h"
#include "common/ui/info_bar.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/support/locking_process.h"

namespace tarvel::test {
namespace {

class NavigationE2E : public BrowserE2E {
protected:
    void typeAndEnter(const QString& text) {
        ui::EditBox* box = toolbar().addressBox();
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    bool requested(const std::string& request) {
        return BrowserHarness::waitFor([&] {
            const auto all = browser.requests();
            return std::find(all.begin(), all.end(), request) != all.end();
        });
    }
};

// A phrase goes to the search engine chosen in the preferences, its words UTF-8 and
// percent-encoded; an address typed the same way still loads as itself.
TEST_F(NavigationE2E, TypedWordsAreSearchedAndAddressesLoad) {
    browser.page("/s", titled("搜索结果"));
    startAt("/home");
    chooseSearchTemplate(browser.window()->siteSettings(),
                         QString::fromStdString(browser.url("/s")) + "?q=%s");
    typeAndEnter("天气 预报");
    EXPECT_TRUE(requested("/s?q=天气 预报"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.window()->tabs().tabText(1, 1).startsWith(
            QString::fromStdString(browser.url("/s?q=")));
    })) << browser.window()->tabs().tabText(1, 1).toStdString();

    const std::string a = browser.url("/a");
    typeAndEnter(QString::fromStdString(a.substr(a.find("//") + 2)));  // "127.0.0.1:port/a"
    EXPECT_TRUE(waitForAddress(a));
}

// TARVEL_SEARCH_URL goes before the choice made in 设置.
TEST_F(NavigationE2E, TheEnvironmentChoosesTheSearchEngineFirst) {
    browser.page("/env", titled("环境"));
    startAt("/home");
    chooseSearchTemplate(browser.window()->siteSettings(), "http://127.0.0.1:9/none?q=%s");
    qputenv("TARVEL_SEARCH_URL", QByteArray::fromStdString(browser.url("/env") + "?q=%s"));
    typeAndEnter("hello");
    EXPECT_TRUE(requested("/env?q=hello"));
    qunsetenv("TARVEL_SEARCH_URL");
}

// A second start from the same run directory hands its addresses to the running window and
// ends with status 0; the window opens them in new tabs. Without an address it only comes
// forward.
TEST_F(NavigationE2E, ASecondStartHandsItsAddressesOver) {
    startAt("/home");
    const std::filesystem::path exe = browser.runDirectory() / "tarvel";
    std::filesystem::copy_file(TARVEL_PROGRAM, exe);
    std::vector<QStringList> handed;
    InstanceServer server(browser.runDirectory(), [&](const QStringList& addresses) {
        handed.push_back(addresses);
        browser.window()->openAddresses(addresses);
    });
    ASSERT_TRUE(server.isListening());
    const auto second = [&](const QStringList& arguments) {
        QProcess program;
        program.start(QString::fromStdString(exe.string()), arguments);
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return program.state() == QProcess::NotRunning; },
                                            10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    };
    second({QString::fromStdString(browser.url("/a")), QString::fromStdString(browser.url("/b"))});
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 2));
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 3));
    second({});
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return handed.size() == 2; }));
    EXPECT_TRUE(handed.back().isEmpty());
    // What that opened, if anything, comes before the next tab the window opens.
    browser.window()->openAddresses({QString::fromStdString(browser.url("/home"))});
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() >= 4; }));
    EXPECT_TRUE(waitForAddress(browser.url("/home"), 4));
    EXPECT_EQ(strip().count(), 4);
}

// Text selected in a page is searched from its menu, in a new tab beside the current one.
TEST_F(NavigationE2E, SelectedTextIsSearchedInATabBesideTheCurrentOne) {
    browser.page("/news", titled("新闻", "<p id='t' style='font-size: 40px'>今天的新闻</p>"));
    browser.page("/s", titled("搜索结果"));
    startAt("/home");
    chooseSearchTemplate(browser.window()->siteSettings(),
                         QString::fromStdString(browser.url("/s")) + "?q=%s");
    browser.window()->openAddresses({QString::fromStdString(browser.url("/b"))});
    ASSERT_TRUE(waitForAddress(browser.url("/b"), 2));
    strip().setCurrentIndex(1);
    browser.window()->tabSet().onTabSelected(1);
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/news")));
    ASSERT_TRUE(waitForAddress(browser.url("/news"), 1));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));

    browser.runScript(browser.currentBrowser(),
                      "getSelection().selectAllChildren(document.getElementById('t'))");
    click("t", Qt::RightButton);
    QAction* search = nullptr;
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
            if (action->text() == "搜索“今天的新闻”") {
                search = action;
            }
        }
        return search != nullptr;
    }));
    search->trigger();
    QApplication::activePopupWidget()->close();

    EXPECT_TRUE(requested("/s?q=今天的新闻"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.window()->tabs().tabText(2, 1).startsWith(
            QString::fromStdString(browser.url("/s?q=")));
    }));
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 3));
}

// A link dropped on a tab loads there; text dropped beside the tabs opens a new tab at the
// end, searched when it is no address, and never as script.
TEST_F(NavigationE2E, WhatIsDroppedOnTheTabStripOpens) {
    browser.page("/s", titled("搜索结果"));
    startAt("/home");
    chooseSearchTemplate(browser.window()->siteSettings(),
                         QString::fromStdString(browser.url("/s")) + "?q=%s");
    // (The strip reads a drop into a tab's place and a text: ui's TabStrip test.)
    emit strip().dropped(1, QString::fromStdString(browser.url("/b")));
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 1));

    for (const char* text : {"天气 预报", "javascript:alert(1)"}) {
        const int before = strip().count();
        emit strip().dropped(0, QString::fromUtf8(text));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == before + 1; }));
    }
    EXPECT_TRUE(requested("/s?q=天气 预报"));
    EXPECT_TRUE(requested("/s?q=alert(1)"));
}

// A browser store that cannot be read is set aside, and the user is told so in a bar above the
// page, which goes with its ✕ and gives the page its room back.
TEST_F(NavigationE2E, ADamagedStoreIsSetAsideAndTold) {
    startAt("/home");
    browser.restart([&] {
        std::ofstream(browser.runDirectory() / "cnn" / "browser.db", std::ios::trunc)
            << std::string(8192, 'x');
    });
    ui::InfoBar* bar = browser.window()->findChild<ui::InfoBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->text().contains("browser.db.damaged"));
    EXPECT_TRUE(std::filesystem::exists(browser.runDirectory() / "cnn" / "browser.db.damaged"));
    const int pageTop = browser.window()->browserArea()->y();
    QTest::mouseClick(bar->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->browserArea()->y() < pageTop; }));

    // Damaged again, with the history this time: the first copy set aside is kept, the second
    // is numbered, the history is set aside too and a new one records visits again (it was
    // silent and recorded nothing).
    const std::filesystem::path cnn = browser.runDirectory() / "cnn";
    browser.restart([&] {
        std::ofstream(cnn / "browser.db", std::ios::trunc) << std::string(8192, 'y');
        for (const char* log : {"convenient2.db-wal", "convenient2.db-shm"}) {
            std::filesystem::remove(cnn / log);
        }
        std::ofstream(cnn / "convenient2.db", std::ios::trunc) << std::string(8192, 'z');
    });
    EXPECT_TRUE(std::filesystem::exists(cnn / "browser.db.damaged"));
    EXPECT_TRUE(std::filesystem::exists(cnn / "browser.db.damaged-2"));
    EXPECT_TRUE(std::filesystem::exists(cnn / "convenient2.db.damaged"));
    QStringList told;
    for (ui::InfoBar* shown : browser.window()->findChildren<ui::InfoBar*>()) {
        told << shown->text();
    }
    EXPECT_TRUE(told.join('\n').contains("browser.db.damaged-2")) << told.join('\n').toStdString();
    EXPECT_TRUE(told.join('\n').contains("convenient2.db.damaged"))
        << told.join('\n').toStdString();
    ASSERT_TRUE(loadAndWait("/b"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        for (const HistoryRow& row : browser.history().rows()) {
            if (row.url == browser.url("/b")) {
                return true;
            }
        }
        return false;
    }));
}

// Every address the history holds, read on a connection of the test's own.
std::vector<std::string> historyAddresses(const std::filesystem::path& runDirectory) {
    SqliteDatabase db;
    HistoryStore history(db);
    history.useSuggestionIndex(false);
    history.openFile((runDirectory / "cnn" / "convenient2.db").string());
    std::vector<std::string> addresses;
    for (const HistoryRow& row : history.rows()) {
        addresses.push_back(row.url);
    }
    db.close();
    return addresses;
}

bool holds(const std::vector<std::string>& addresses, const std::string& address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

// The history and cnn/browser.db held by another program at the start are neither set aside nor
// begun anew: a bar says what is wrong for each, the browser runs without them, and once they
// have been let go the visits are recorded again, beside every one before, and the next start
// has browser.db again.
TEST_F(NavigationE2E, StoresThatCannotBeOpenedAreKeptToldAndTakenUpAgain) {
    startAt("/home");
    ASSERT_TRUE(loadAndWait("/a"));
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return holds(historyAddresses(browser.runDirectory()), browser.url("/a")); }));
    const std::filesystem::path cnn = browser.runDirectory() / "cnn";
    std::optional<LockingProcess> history;
    std::optional<LockingProcess> store;
    browser.restart([&] {
        history.emplace(cnn / "convenient2.db", historyPassword());
        store.emplace(cnn / "browser.db", historyPassword());
    });
    ASSERT_TRUE(history->taken());
    ASSERT_TRUE(store->taken());
    QStringList told;
    for (ui::InfoBar* shown : browser.window()->findChildren<ui::InfoBar*>()) {
        told << shown->text();
    }
    for (const char* trouble : {"convenient2.db 无法打开：文件正被另一个程序使用",
                                "browser.db 无法打开：文件正被另一个程序使用"}) {
        EXPECT_TRUE(told.join('\n').contains(trouble)) << told.join('\n').toStdString();
    }
    ASSERT_TRUE(loadAndWait("/c"));  // without either store
    EXPECT_TRUE(browser.window()->downloads().entries().empty());

    history->end();
    store->end();
    ASSERT_TRUE(loadAndWait("/b"));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return holds(historyAddresses(browser.runDirectory()), browser.url("/b")); }));
    EXPECT_TRUE(holds(historyAddresses(browser.runDirectory()), browser.url("/a")));

    browser.restart();
    for (ui::InfoBar* shown : browser.window()->findChildren<ui::InfoBar*>()) {
        EXPECT_FALSE(shown->text().contains("cnn/")) << shown->text().toStdString();
    }
    for (const char* name : {"convenient2.db.damaged", "browser.db.damaged"}) {
        EXPECT_FALSE(std::filesystem::exists(cnn / name)) << name;
    }
}

// Busy threads on every core while it lives: the engine's processes and the browser's compete
// for the CPU, as on a loaded machine.
class CpuLoad {
public:
    CpuLoad() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~CpuLoad() {
        stop_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// A load asked for while another is under way ends as any load does: its visit is kept, the
// tab stops showing it loading, and 后退 leads to the page before it — whether the other is
// just asked for, waiting for its answer, showing its page with a part still coming, or ending,
// and on a busy machine, where the engine reported the other's end and never this one's (its
// start taken for the other's, it loaded with no start, progress or end of its own).
TEST_F(NavigationE2E, ALoadAskedForDuringAnotherEndsAsAnyLoad) {
    browser.slowFile("/pending", titled("等待"), "text/html", 3000);
    browser.slowFile("/picture", "", "image/png", 3000);
    browser.page("/partly", titled("部分", "<img src='/picture'>"));
    browser.page("/then", titled("然后"));
    startAt("/home");
    const auto load = [&](const std::string& path) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
    };
    const auto visited = [&](const std::string& path) {
        const auto rows = browser.history().rows();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const HistoryRow& row) { return row.url == browser.url(path); });
    };
    // The next load ended as any load does.
    const auto ended = [&](const std::string& path) {
        return BrowserHarness::waitFor([&] {
            return browser.window()->tabs().tabText(1, 1) ==
                       QString::fromStdString(browser.url(path)) &&
                   !loading(1) && visited(path) &&
                   browser.window()->toolbar().backButton()->isEnabled();
        });
    };
    struct Case {
        const char* what;
        std::function<void()> first;  // the load under way as the next is asked for
    };
    const std::vector<Case> cases{
        {"asked together", [&] { load("/a"); }},
        {"waiting for its answer",
         [&] {
             load("/pending");
             ASSERT_TRUE(requested("/pending"));
         }},
        {"a part still coming",
         [&] {
             load("/partly");
             ASSERT_TRUE(requested("/picture"));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        c.first();
        const std::string then = "/then?" + std::to_string(++n);
        load(then);
        EXPECT_TRUE(ended(then)) << c.what << ": loading " << loading(1) << ", visited "
                                 << visited(then);
    }
    {
        const std::string then = "/then?" + std::to_string(++n);
        auto* once = new QObject(browser.window());
        QObject::connect(&browser.window()->events().events(), &PageEvents::loadEnded, once,
                         [&, once, then] {
                             delete once;
                             load(then);
                         });
        load("/b");
        EXPECT_TRUE(ended(then)) << "ending: loading " << loading(1) << ", visited "
                                 << visited(then);
    }

    // On a busy machine, asked for at each moment of the other's load.
    CpuLoad busy;
    for (int round = 0; round < 30; ++round) {
        load("/a?" + std::to_string(round));
        const std::string then = "/then?" + std::to_string(++n);
        QTimer::singleShot(round * 4, browser.window(), [&, then] { load(then); });
        ASSERT_TRUE(ended(then)) << round * 4 << " ms after: loading " << loading(1) << ", visited "
                                 << visited(then);
    }
}

}  // namespace
}  // namespace tarvel::test
