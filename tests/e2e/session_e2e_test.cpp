// The open tabs kept and brought back, and closed tabs reopened, on the real engine.
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>
#include <fstream>
#include <iterator>
#include <tuple>

#include "browser/commands/command.h"
#include "browser/safety/page_cover.h"
#include "browser/safety/page_safety.h"
#include "browser/session/session_keeper.h"
#include "browser/session/session_store.h"
#include "browser/shell/browser_commands.h"
#include "browser/site_settings/site_settings.h"
#include "browser/storage/browser_database.h"
#include "browser/storage/store_password.h"
#include "common/ui/edit_box.h"
#include "common/ui/info_bar.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class SessionE2E : public KeyboardE2E {
protected:
    // The next start, its window taking the keyboard as the first one did.
    void restart(const std::function<void()>& whileClosed = {}) {
        browser.restart(whileClosed);
        browser.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    }
    // Ends the run as a kill would: the window's last save happened, but the run is not
    // marked as ended normally.
    void restartAfterAKill() {
        restart([&] {
            BrowserDatabase store;
            ASSERT_EQ(store.open(browser.runDirectory()), BrowserDatabase::Opened::Ready);
            SiteSettings(&store.database()).setValue("", "clean_exit", "0");
        });
    }
    // What cnn/browser.db keeps of a window's tabs, read on a connection of its own.
    SavedSession keptSession(int window = 0) {
        BrowserDatabase store;
        if (store.open(browser.runDirectory()) != BrowserDatabase::Opened::Ready) {
            return {};
        }
        return SessionStore(&store.database(), window).load();
    }
    // The page of the tab (from 1) is the document at path, loaded whole.
    bool loadedIn(int tab, const std::string& path) {
        return BrowserHarness::waitFor([&] {
            const BrowserKey key = browser.window()->tabs().handleAt(tab);
            return key != 0 && !loading(tab) &&
                   browser.runScript(key, "location.href + ' ' + document.readyState").toString() ==
                       QString::fromStdString(browser.url(path) + " complete");
        });
    }
    // The main window's tabs are kept as addresses, the one at current (from 0) current.
    bool kept(const std::vector<std::string>& paths, int current) {
        return BrowserHarness::waitFor([&] {
            const SavedSession session = keptSession();
            if (session.tabs.size() != paths.size() || session.current != current) {
                return false;
            }
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (session.tabs[i].address != QString::fromStdString(browser.url(paths[i]))) {
                    return false;
                }
            }
            return true;
        });
    }
};

// After an unexpected end the tabs come back in place of the home page: the one that was
// current loads and is current again, the others load when first selected, and a bar says so.
TEST_F(SessionE2E, AfterAnUnexpectedEndTheTabsComeBack) {
    openTab("/b");
    press(Qt::Key_1, Qt::ControlModifier);  // the first tab (/a) is current
    ASSERT_TRUE(kept({"/a", "/b"}, 0));     // saved within a second
    restartAfterAKill();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 1));
    EXPECT_EQ(browser.window()->tabs().tabText(2, 1), QString::fromStdString(browser.url("/b")));
    EXPECT_EQ(strip().caption(2), "页面B");
    ui::InfoBar* bar = browser.window()->findChild<ui::InfoBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->text().contains("意外关闭"));

    // Not loaded until selected (the engine may take it from its cache then): the current tab,
    // asked for when it would have been, has loaded, and it has not.
    const BrowserKey second = browser.window()->tabs().handleAt(2);
    const auto shows = [&] { return browser.runScript(second, "location.href").toString(); };
    ASSERT_TRUE(loadedIn(1, "/a"));
    EXPECT_NE(shows(), QString::fromStdString(browser.url("/b")));
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return shows() == QString::fromStdString(browser.url("/b")); }));
    EXPECT_TRUE(waitForAddress(browser.url("/b")));
}

// A start slow to show its first page (a busy machine) still brings every tab back after a
// kill: the tabs it saves meanwhile, its one start page, do not take the place of those it is to
// bring back. The start page here takes seconds to load, longer than a save of the tabs takes
// to come.
TEST_F(SessionE2E, ASlowStartAfterAKillBringsEveryTabBack) {
    openTab("/b");
    openTab("/home");
    ASSERT_TRUE(kept({"/a", "/b", "/home"}, 2));
    restart([&] {
        BrowserDatabase store;
        ASSERT_EQ(store.open(browser.runDirectory()), BrowserDatabase::Opened::Ready);
        SiteSettings(&store.database()).setValue("", "clean_exit", "0");
        std::ofstream(browser.runDirectory() / "log.html")
            << "<!DOCTYPE html><html><body><script>"
               "const end = Date.now() + 3000; while (Date.now() < end) {}"
               "</script></body></html>";
    });
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; })) << strip().count();
    EXPECT_EQ(strip().currentIndex(), 3);
    EXPECT_TRUE(waitForAddress(browser.url("/home"), 3));
    EXPECT_EQ(browser.window()->tabs().tabText(1, 1), QString::fromStdString(browser.url("/a")));
    EXPECT_EQ(browser.window()->tabs().tabText(2, 1), QString::fromStdString(browser.url("/b")));
    // And what comes back is kept again as it was.
    EXPECT_TRUE(kept({"/a", "/b", "/home"}, 2));
}

// Only the current tab loads after a restore: the first tab, when another was current, waits
// until it is chosen (it loaded together with the current one).
TEST_F(SessionE2E, AfterARestoreOnlyTheCurrentTabLoads) {
    openTab("/b");  // the second tab is current
    ASSERT_TRUE(kept({"/a", "/b"}, 1));
    const int before = requestsFor("/a");
    restartAfterAKill();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 2));
    ASSERT_TRUE(loadedIn(2, "/b"));  // it would have loaded with the current one
    const BrowserKey first = browser.window()->tabs().handleAt(1);
    EXPECT_NE(browser.runScript(first, "location.href").toString(),
              QString::fromStdString(browser.url("/a")));
    EXPECT_EQ(requestsFor("/a"), before);
    press(Qt::Key_1, Qt::ControlModifier);  // now it loads (the engine may take it from its cache)
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "location.href").toString() ==
               QString::fromStdString(browser.url("/a"));
    }));
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 1));
}

// A run that ends unexpectedly within a minute of a restore may have been ended by a restored
// page: the next start brings the tabs back unloaded, the current one behind a cover with 恢复.
TEST_F(SessionE2E, ARunEndedRightAfterARestoreHoldsTheTabsBack) {
    openTab("/b");
    ASSERT_TRUE(kept({"/a", "/b"}, 1));
    restartAfterAKill();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(browser.window()->siteSettings().value("", "restoring"), "1");
    // Killed again now, while the restore is marked.
    int asked = 0;
    restart([&] {
        BrowserDatabase store;
        ASSERT_EQ(store.open(browser.runDirectory()), BrowserDatabase::Opened::Ready);
        SiteSettings(&store.database()).setValue("", "clean_exit", "0");
        SiteSettings(&store.database()).setValue("", "restoring", "1");
        asked = requestsFor("/b");
    });
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    PageCover* cover = browser.window()->pageSafety().cover();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
    EXPECT_EQ(cover->mainButton()->text(), "恢复");
    const BrowserKey second = browser.currentBrowser();
    press(Qt::Key_1, Qt::ControlModifier);  // the first tab waits too
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
    EXPECT_NE(browser.runScript(browser.currentBrowser(), "location.href").toString(),
              QString::fromStdString(browser.url("/a")));

    QTest::mouseClick(cover->mainButton(), Qt::LeftButton);
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(loadedIn(1, "/a"));
    // Nothing else loaded: a load of the second tab, asked for long before, would have come.
    EXPECT_EQ(requestsFor("/b"), asked);
    EXPECT_NE(browser.runScript(second, "location.href").toString(),
              QString::fromStdString(browser.url("/b")));
    // A normal end clears the mark: the next unexpected end restores as usual.
    restart();
    EXPECT_EQ(browser.window()->siteSettings().value("", "restoring"), "0");
}

// After a normal end the start is as designed, unless 启动时打开上次的标签页 is on.
TEST_F(SessionE2E, AfterANormalEndOnlyTheChoiceBringsTheTabsBack) {
    openTab("/b");
    restart();
    // The home page loaded: tabs brought back would have come in its place.
    EXPECT_TRUE(loadedIn(1, "/a"));
    EXPECT_EQ(strip().count(), 1);

    openTab("/b");
    SessionKeeper::setRestoresEveryStart(browser.window()->siteSettings(), true);
    press(Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);  // /b moves first
    ASSERT_EQ(browser.window()->tabs().tabText(1, 1), QString::fromStdString(browser.url("/b")));
    restart();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(browser.window()->findChild<ui::InfoBar*>(), nullptr);  // nothing went wrong
    EXPECT_EQ(browser.window()->tabs().tabText(1, 1), QString::fromStdString(browser.url("/b")));
    EXPECT_EQ(strip().caption(2), "页面A");
}

// Ctrl+Shift+T brings the closed tab back with its back/forward list, also after a restart.
TEST_F(SessionE2E, AClosedTabReopensWhereItWasWithItsHistory) {
    openTab("/b");
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/home")));
    ASSERT_TRUE(waitForAddress(browser.url("/home")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2); }));
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));

    restart();
    ASSERT_TRUE(loadedIn(1, "/a"));  // the home page
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(waitForAddress(browser.url("/home")));
    // The window's own closing closed no tab of the user's: there is nothing more to reopen
    // (a tab reopened would have come before the page answers).
    EXPECT_FALSE(browser.window()->session().hasClosedTabs());
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.engine().canGoBack(browser.currentBrowser()); }));
    EXPECT_TRUE(loadedIn(2, "/home"));
    EXPECT_EQ(strip().count(), 2);
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(waitForAddress(browser.url("/b")));
}

// The tab strip's menu: 复制标签页 copies a tab with its back/forward list right after it;
// 关闭其他标签页 and 关闭右侧标签页 close what they say.
TEST_F(SessionE2E, TheTabMenuDuplicatesAndClosesOthers) {
    openTab("/b");
    ASSERT_TRUE(loadAndWait("/home"));
    const auto choose = [&](int tab, const QString& item) {
        QTest::mouseClick(&strip(), Qt::RightButton, {}, strip().tabRect(tab).center());
        QMenu* menu = nullptr;
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                ASSERT_TRUE(action->isEnabled()) << item.toStdString();
                action->trigger();
            }
        }
        menu->close();
    };

    choose(2, "复制标签页");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    EXPECT_EQ(strip().currentIndex(), 3);
    EXPECT_TRUE(waitForAddress(browser.url("/home"), 3));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.engine().canGoBack(browser.currentBrowser()); }));
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 3));

    choose(1, "关闭右侧标签页");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    openTab("/b");
    choose(2, "关闭其他标签页");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 1));
}

// The program in a fresh run directory of its own, started as a user starts it.
class ProgramRun {
public:
    ProgramRun() {
        std::filesystem::create_directories(run / "Desktop");
        std::filesystem::copy_file(TARVEL_PROGRAM, run / "tarvel");
        std::filesystem::copy_file(VUZAZIZ_LIBRARY, run / "Vuzaziz.so");
    }
    void start(QProcess& program, const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(run.string()));
        env.insert("TARVEL_LOAD_LOG", "1");
        env.insert("ZELQ_SERVER", "http://127.0.0.1:9");  // nothing outside is contacted
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString((run / "tarvel").string()), arguments);
    }
    // Until the program reports its first finished load; what it wrote meanwhile goes to log.
    static bool waitForFirstLoad(QProcess& program, QByteArray& log) {
        return BrowserHarness::waitFor(
            [&] {
                log += program.readAllStandardError();
                return log.contains("loaded 1");
            },
            60000);
    }

    TempDir dir;
    const std::filesystem::path run = dir / "run";
};

// SIGTERM (a logout, a shutdown, kill) closes the window as its close button does: the program
// ends with status 0 and the run counts as ended normally, so the next start is as designed.
TEST(TerminationSignal, ATerminatedRunEndsNormally) {
    ProgramRun run;
    QProcess program;
    run.start(program);
    QByteArray log;
    ASSERT_TRUE(ProgramRun::waitForFirstLoad(program, log)) << log.toStdString();
    {
        BrowserDatabase store;  // the run is marked as not (yet) ended normally
        ASSERT_EQ(store.open(run.run), BrowserDatabase::Opened::Ready);
        ASSERT_EQ(SiteSettings(&store.database()).value("", "clean_exit"), "0");
    }
    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    BrowserDatabase store;
    ASSERT_EQ(store.open(run.run), BrowserDatabase::Opened::Ready);
    EXPECT_EQ(SiteSettings(&store.database()).value("", "clean_exit"), "1");
}

// Two starts at the same instant on one run directory: one runs, the other hands its address
// over and ends with status 0 (both ran before, sharing cnn/ and undoing each other's saves).
TEST(TerminationSignal, TwoStartsAtOnceMakeOneBrowser) {
    ProgramRun run;
    QProcess first;
    QProcess second;
    run.start(first, {"about:blank"});
    run.start(second, {"about:blank#2"});
    QByteArray logs[2];
    const auto read = [&] {
        logs[0] += first.readAllStandardError();
        logs[1] += second.readAllStandardError();
    };
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] {
            read();
            return first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning;
        },
        60000))
        << logs[0].toStdString() << logs[1].toStdString();
    QProcess& ended = first.state() == QProcess::NotRunning ? first : second;
    QProcess& running = &ended == &first ? second : first;
    const QByteArray& runningLog = logs[&running == &first ? 0 : 1];
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0);
    // The one running took the address handed over: it loaded its start page, its own address
    // and the other's (and its home page, by the time it comes), and runs on.
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] {
            read();
            return runningLog.contains("loaded 3") || running.state() != QProcess::Running;
        },
        60000))
        << runningLog.toStdString();
    EXPECT_EQ(running.state(), QProcess::Running) << runningLog.toStdString();
    running.terminate();
    ASSERT_TRUE(running.waitForFinished(30000));
}

// What a run keeps is the user's alone, as Chromium keeps its profile: cnn/ and Userdata/ and
// every folder in them 0700, every file 0600 — those made before this start (0755 and 0644, as
// earlier runs left them) are mended at the start, and those made during the run (the stores'
// logs among them) are made so. A link is not followed out of them, and the program beside them
// stays as it is.
TEST(RunDirectory, AStartKeepsTheStoresTheUsersAlone) {
    namespace fs = std::filesystem;
    ProgramRun run;
    const fs::path outside = run.dir / "outside.txt";
    std::ofstream(outside) << "another file";
    fs::permissions(outside, fs::perms(0644));
    for (const char* folder : {"cnn", "Userdata"}) {
        fs::create_directories(run.run / folder / "deeper");
        std::ofstream(run.run / folder / "earlier.txt") << "made by an earlier run";
        std::ofstream(run.run / folder / "deeper" / "earlier.txt") << "made by an earlier run";
        for (const fs::path& path : {run.run / folder, run.run / folder / "deeper"}) {
            fs::permissions(path, fs::perms(0755));
            fs::permissions(path / "earlier.txt", fs::perms(0644));
        }
    }
    fs::create_symlink(outside, run.run / "cnn" / "link.txt");
    const auto everyModeIsTheUsers = [&](const std::string& when) {
        std::error_code ec;
        for (const char* folder : {"cnn", "Userdata"}) {
            const fs::path top = run.run / folder;
            EXPECT_EQ(fs::status(top).permissions(), fs::perms(0700)) << when << " " << top;
            for (auto it = fs::recursive_directory_iterator(top, ec);
                 it != fs::recursive_directory_iterator(); it.increment(ec)) {
                const fs::file_status status = it->symlink_status(ec);
                if (fs::is_directory(status)) {
                    EXPECT_EQ(status.permissions(), fs::perms(0700)) << when << " " << it->path();
                } else if (fs::is_regular_file(status)) {
                    EXPECT_EQ(status.permissions(), fs::perms(0600)) << when << " " << it->path();
                }
            }
        }
        EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0644)) << when;
        EXPECT_EQ(fs::status(run.run / "tarvel").permissions() & fs::perms(0755), fs::perms(0755))
            << when;
    };

    QProcess program;
    run.start(program);
    QByteArray log;
    ASSERT_TRUE(ProgramRun::waitForFirstLoad(program, log)) << log.toStdString();
    // The stores are open and writing through their logs.
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return fs::exists(run.run / "cnn" / "browser.db-wal"); }, 20000));
    everyModeIsTheUsers("while running");
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    everyModeIsTheUsers("after the run");
}

// Ctrl+N opens a real window: its own tabs, toolbar and address box, on the same profile and
// history. It comes back with the session after an unexpected end; one the user closed does not.
TEST_F(SessionE2E, FurtherWindowsAreWholeWindowsKeptWithTheSession) {
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->furtherWindows().size() == 1; }));
    MainWindow* other = browser.window()->furtherWindows().front();
    EXPECT_FALSE(other->isPrivate());
    // Each of its keys and menu items does what it does in the main window.
    for (const Command command : kAllCommands) {
        EXPECT_TRUE(browser.window()->commands().handlers().handles(command))
            << static_cast<int>(command);
        EXPECT_TRUE(other->commands().handlers().handles(command)) << static_cast<int>(command);
    }
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return other->isVisible(); }));
    const auto address = [](MainWindow* window, int tab) {
        return window->tabs().tabText(tab, 1).toStdString();
    };
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return address(other, 1) == browser.url("/a"); }));
    EXPECT_TRUE(other->toolbar().addressBox()->isVisible());
    // Its address box waits for typing, its text selected, as after Ctrl+T.
    EXPECT_TRUE(other->toolbar().addressBox()->hasFocus());
    EXPECT_EQ(other->toolbar().addressBox()->selectedText(), other->toolbar().addressText());
    EXPECT_EQ(browser.window()->tabStrip().count(), 1);  // the main window gained no tab
    other->commands().loadInCurrentTab(QString::fromStdString(browser.url("/b")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return address(other, 1) == browser.url("/b") &&
               other->tabStrip().state(1) != ui::TabStrip::Loading;
    })) << address(other, 1)
        << " " << other->tabStrip().state(1);
    const int number = other->windowNumber();
    ASSERT_TRUE(BrowserHarness::waitFor([&] {  // saved within a second
        const SavedSession session = keptSession(number);
        return session.tabs.size() == 1 &&
               session.tabs[0].address == QString::fromStdString(browser.url("/b"));
    }));

    restartAfterAKill();
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->furtherWindows().size() == 1; }));
    other = browser.window()->furtherWindows().front();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return address(other, 1) == browser.url("/b"); }));
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 1));

    other->close();
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->furtherWindows().empty(); }));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        BrowserDatabase store;
        return store.open(browser.runDirectory()) == BrowserDatabase::Opened::Ready &&
               SessionStore(&store.database()).otherWindows().empty();
    }));
    restartAfterAKill();
    // The main window's tab came back and loaded: the windows kept with it come before.
    EXPECT_TRUE(loadedIn(1, "/a"));
    EXPECT_TRUE(browser.window()->furtherWindows().empty());
}

// A tab dragged out of the strip becomes a window of its own where it was let go, with its page
// and back/forward list; it leaves the window it came from, and is not among the closed tabs.
TEST_F(SessionE2E, ATabDraggedOutBecomesAWindow) {
    ASSERT_TRUE(loadAndWait("/b"));  // the first tab: /a, then /b
    openTab("/home");
    press(Qt::Key_1, Qt::ControlModifier);
    ui::TabStrip& tabs = strip();
    const QPoint from = tabs.tabRect(1).center();
    const QPoint to = from + QPoint(200, 300);
    for (const auto& [type, at, held] :
         {std::tuple{QEvent::MouseButtonPress, from, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseMove, to, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, to, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, at, tabs.mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(&tabs, &event);
    }
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->furtherWindows().size() == 1; }));
    MainWindow* other = browser.window()->furtherWindows().front();
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return other->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/b")) &&
               other->engine().canGoBack(other->commands().currentBrowser());
    }));
    EXPECT_EQ(strip().count(), 1);
    EXPECT_TRUE(waitForAddress(browser.url("/home"), 1));
    EXPECT_FALSE(browser.window()->session().hasClosedTabs());
    EXPECT_FALSE(other->isMaximized());
    EXPECT_LT((other->geometry().topLeft() - tabs.mapToGlobal(to)).manhattanLength(), 200);
    // The only tab of a window stays: there would be nothing left behind.
    const QPoint only = strip().tabRect(1).center();
    for (const auto& [type, at, held] :
         {std::tuple{QEvent::MouseButtonPress, only, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseMove, only + QPoint(0, 300), Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, only + QPoint(0, 300),
                     Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, at, strip().mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(&strip(), &event);
    }
    EXPECT_TRUE(loadedIn(1, "/home"));  // the page answers: a window made would be there

    EXPECT_EQ(browser.window()->furtherWindows().size(), 1u);
    EXPECT_EQ(strip().count(), 1);
}

// A login form posting a password to the test server.
constexpr char kPostedPassword[] = "Qx7TarvelGeheim42";

class PostedFormE2E : public SessionE2E {
protected:
    void SetUp() override {
        browser.page("/login", titled("登录",
                                      "<form id='f' method='post' action='/welcome'>"
                                      "<input id='user' name='user' type='text'>"
                                      "<input id='pass' name='pass' type='password'>"
                                      "<button id='go'>登录</button></form>"));
        browser.posted("/welcome", titled("欢迎"));
        browser.page("/welcome", titled("欢迎"));
        browser.page("/framed", titled("框架", "<iframe id='login' src='/login'></iframe>"));
        SessionE2E::SetUp();
    }

    // Every file under the run directory as its bytes, and the stores the browser keys with its
    // built-in key (the history, cnn/browser.db) as their decrypted contents.
    std::string everythingKept() {
        std::string kept;
        const auto read = [&kept](const std::filesystem::path& file) {
            std::ifstream in(file, std::ios::binary);
            kept.append(std::istreambuf_iterator<char>(in), {});
        };
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(browser.runDirectory(), ec)) {
            if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
                read(entry.path());
            }
        }
        int n = 0;
        for (const char* store : {"browser.db", "convenient2.db"}) {
            SqliteDatabase database;
            const std::filesystem::path plain = scratch / ("plain-" + std::to_string(++n));
            std::filesystem::remove(plain, ec);
            std::ofstream{plain};  // an empty database, for the connection creates no file
            EXPECT_TRUE(database.open((browser.runDirectory() / "cnn" / store).string(), true,
                                      historyPassword()));
            EXPECT_TRUE(database.execute("ATTACH DATABASE '" + plain.string() +
                                         "' AS plain KEY ''; SELECT sqlcipher_export('plain'); "
                                         "DETACH DATABASE plain"))
                << store << ": " << database.lastExecError();
            database.close();
            read(plain);
        }
        return kept;
    }
    // The password in any form a store could hold it: as typed, or as UTF-16.
    bool holdsPassword(const std::string& kept) {
        std::string wide;
        for (const char c : std::string(kPostedPassword)) {
            wide += c;
            wide += '\0';
        }
        return kept.find(kPostedPassword) != std::string::npos ||
               kept.find(wide) != std::string::npos;
    }
    int keptClosedTabs() {
        BrowserDatabase store;
        if (store.open(browser.runDirectory()) != BrowserDatabase::Opened::Ready) {
            return 0;
        }
        return SessionStore(&store.database()).closedCount();
    }

    TempDir scratchDir;
    const std::filesystem::path scratch = scratchDir.path();
};

// The form data a login's POST sent lies nowhere under the run directory: not in the session
// kept while the tab is open, not among the closed tabs once it is closed, in no file and in no
// store keyed with the built-in key. The entry comes back as its address, loaded again without
// the form, with the page before it still behind it.
TEST_F(PostedFormE2E, APostedPasswordIsKeptNowhere) {
    openTab("/login");
    browser.runScript(browser.currentBrowser(),
                      QStringLiteral("document.getElementById('user').value = 'wang';"
                                     "document.getElementById('pass').value = '%1';"
                                     "document.getElementById('f').submit();")
                          .arg(kPostedPassword));
    ASSERT_TRUE(waitForAddress(browser.url("/welcome")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2); }));
    const auto requests = browser.requests();
    ASSERT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
        return request.find(kPostedPassword) != std::string::npos;
    }));  // the engine did send it

    const QString welcome = QString::fromStdString(browser.url("/welcome"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        const SavedSession session = keptSession();
        return session.tabs.size() == 2 && session.tabs[1].address == welcome &&
               !session.tabs[1].history.isEmpty();
    }));
    EXPECT_FALSE(holdsPassword(everythingKept())) << "kept with the open tab";

    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return keptClosedTabs() == 1 && keptSession().tabs.size() == 1; }));
    EXPECT_FALSE(holdsPassword(everythingKept())) << "kept with the closed tab";

    // Reopened, the entry loads its address as a plain request.
    const int posts = static_cast<int>(
        std::count_if(requests.begin(), requests.end(),
                      [](const std::string& request) { return request.rfind("POST ", 0) == 0; }));
    const int gets = requestsFor("/welcome");
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_TRUE(waitForAddress(browser.url("/welcome")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/welcome") == gets + 1; }));
    const auto after = browser.requests();
    EXPECT_EQ(
        std::count_if(after.begin(), after.end(),
                      [](const std::string& request) { return request.rfind("POST ", 0) == 0; }),
        posts);
    EXPECT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->tabs().tabText(2, 2) == "欢迎"; }));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.engine().canGoBack(browser.currentBrowser()); }));
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(waitForAddress(browser.url("/login")));
}

// A login posted inside a frame is a form sent too: the page's entry stays a plain one, but the
// frame's state in it held what the frame posted, and that lies in no store either, with the tab
// open or closed.
TEST_F(PostedFormE2E, APasswordPostedInAFrameIsKeptNowhere) {
    openTab("/framed");
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser
            .runScript(browser.currentBrowser(),
                       "(() => { const d = document.getElementById('login')"
                       ".contentDocument; return !!(d && d.getElementById('f')); })()")
            .toBool();
    }));
    browser.runScript(browser.currentBrowser(),
                      QStringLiteral("const d = document.getElementById('login').contentDocument;"
                                     "d.getElementById('user').value = 'wang';"
                                     "d.getElementById('pass').value = '%1';"
                                     "d.getElementById('f').submit();")
                          .arg(kPostedPassword));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser
                   .runScript(browser.currentBrowser(),
                              "document.getElementById('login').contentDocument.title")
                   .toString() == "欢迎";
    }));
    const auto requests = browser.requests();
    ASSERT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
        return request.find(kPostedPassword) != std::string::npos;
    }));  // the engine did send it

    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return keptClosedTabs() == 1 && keptSession().tabs.size() == 1; }));
    EXPECT_FALSE(holdsPassword(everythingKept())) << "kept with the closed tab";
}

}  // namespace
}  // namespace tarvel::test
