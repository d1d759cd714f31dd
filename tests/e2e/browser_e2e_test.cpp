// The browser as a user meets it: the real engine in a real window, pages from a server on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>
#if __has_include(<QWebEngineExtensionManager>)
#include <QWebEngineExtensionManager>
#endif
#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "browser/history/history_store.h"
#include "browser/settings/cache_clearing.h"
#include "browser/settings/home_page.h"
#include "browser/settings/settings_window.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/link_bubble.h"
#include "browser/shell/page_event_handler.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "browser/shell/toolbar.h"
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "collect/store/store_key.h"
#include "common/db/sqlite_recordset.h"
#include "common/ui/edit_box.h"
#include "common/ui/image_button.h"
#include "common/ui/skinned_message_box.h"
#include "common/ui/tab_strip.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/e2e/browser_harness.h"
#include "tests/support/library_windows.h"

namespace tarvel::test {
namespace {

std::string pngBytes(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(BrowserE2E, FirstLoadGoesOnFromTheStartPageToTheHomePage) {
    startAt("/home");
    EXPECT_EQ(strip().count(), 1);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "主页"; }));
    EXPECT_EQ(browser.window()->events().finishedLoads(), 2u);
    EXPECT_EQ(toolbar().forcedViewingButton(), nullptr);  // no plug-in in the folder
    // The launcher is on the (test's) desktop.
    EXPECT_TRUE(std::filesystem::exists(browser.runDirectory() / "home" / "Desktop" /
                                        "Tarvel浏览器.desktop"));
}

// A new tab's first load starts a turn of the event loop after the tab is added. A load asked
// for before then (an address typed at once, a link handed over) is the later request and wins.
TEST_F(BrowserE2E, ALoadAskedBeforeANewTabsFirstLoadReplacesIt) {
    startAt("/home");
    const BrowserKey key =
        browser.engine().createBrowser(QString::fromStdString(browser.url("/a")));
    browser.engine().load(key, QString::fromStdString(browser.url("/b")));
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return strip().count() == 2 && strip().caption(2) == "页面B"; }));
    BrowserHarness::waitFor([] { return false; }, 300);  // a late first load would come now
    EXPECT_EQ(browser.window()->tabs().tabText(2, 1), QString::fromStdString(browser.url("/b")));
    const auto asked = browser.requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/a"), 0);
}

TEST_F(BrowserE2E, HomePageFromAnotherMachineGivesTheDefault) {
    browser.page("/home", titled("主页"));
    browser.start(browser.url("/home"), "00000000-00000000-00000000-00000000");
    EXPECT_TRUE(waitForAddress(std::string(kDefaultHomePage)));
    EXPECT_TRUE(browser.requests().empty());
}

TEST_F(BrowserE2E, TypedAddressLoadsWithOrWithoutAScheme) {
    browser.page("/field", titled("输入", "<input id='q' autofocus>"));
    startAt("/home");
    ui::EditBox* box = toolbar().addressBox();
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(browser.url("/a")));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "页面A"; }));

    // Without a scheme, as a user types it: "127.0.0.1:port/b" goes over http.
    const std::string bare = browser.url("/b").substr(std::string("http://").size());
    box->setText(QString::fromStdString(bare));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/b")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "页面B"; }));

    // The page takes the keyboard as it loads (it stayed in the box): its autofocus field gets
    // the caret.
    box->setText(QString::fromStdString(browser.url("/field")));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/field")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && browser.currentView()->isAncestorOf(focus);
    }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "document.activeElement.id")
                   .toString() == "q";
    }));
}

TEST_F(BrowserE2E, BackAndForwardFollowTheHistory) {
    startAt("/home");
    EXPECT_FALSE(toolbar().backButton()->isEnabled());  // the start page is not kept behind
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/a")));
    ASSERT_TRUE(waitForAddress(browser.url("/a")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return toolbar().backButton()->isEnabled(); }));
    EXPECT_FALSE(toolbar().forwardButton()->isEnabled());

    QTest::mouseClick(toolbar().backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForAddress(browser.url("/home")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return toolbar().forwardButton()->isEnabled(); }));
    QTest::mouseClick(toolbar().forwardButton(), Qt::LeftButton);
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
}

TEST_F(BrowserE2E, BlankLinkOpensATabAndScriptWindowGetsOneToo) {
    browser.page("/links", titled("链接",
                                  "<a id='blank' href='/a' target='_blank'>new tab</a><p><button "
                                  "id='open' onclick=\"window.open('/popup', 'pop', "
                                  "'width=420,height=320')\">open</button>"));
    browser.page("/popup", titled("弹出", "<p>popup</p>"));
    startAt("/links");
    click("blank");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 2));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(2) == "页面A"; }));
    QWebEngineView* inArea = browser.engine().view(browser.window()->tabs().handleAt(2));
    ASSERT_NE(inArea, nullptr);
    EXPECT_EQ(inArea->parentWidget(), browser.window()->browserArea());

    // A script's window with features (on a click): a tab in front too, right after its opener.
    strip().setCurrentIndex(1);
    browser.window()->tabSet().onTabSelected(1);
    click("open");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    const BrowserKey popup = browser.window()->tabs().handleAt(2);
    QWebEngineView* own = browser.engine().view(popup);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isWindow());
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return own->isVisible(); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(2) == "弹出"; }));

    // The page closes itself: its tab goes.
    browser.runScript(popup, "window.close()");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(browser.window()->tabs().indexOf(popup), 0);
}

TEST_F(BrowserE2E, TitleAndIconReachTheTab) {
    browser.file("/icon.png", pngBytes(Qt::red), "image/png");
    browser.page("/iconic",
                 "<!DOCTYPE html><html><head><title>有图标</title>"
                 "<link rel='icon' href='/icon.png'></head><body>x</body></html>");
    startAt("/iconic");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "有图标"; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !strip().icon(1).isNull(); }));
    EXPECT_EQ(strip().state(1), ui::TabStrip::Loaded);
    const QImage icon = strip().icon(1).pixmap(16, 16).toImage();
    EXPECT_EQ(QColor(icon.pixel(8, 8)), QColor(Qt::red));
}

// The window as it opens, and the address box, 强制观看, 设置, the tab strip and the browser
// area at two widths.
TEST_F(BrowserE2E, MainWindowGeometryAsDesigned) {
    std::filesystem::create_directories(browser.runDirectory() / "plugin");
    std::filesystem::copy_file(ZELQ_LIBRARY, browser.runDirectory() / "plugin" / "zelq.so");
    startAt("/a");
    MainWindow* window = browser.window();
    EXPECT_EQ(window->normalGeometry(), QRect(50, 50, 805, 465));
    ASSERT_NE(toolbar().forcedViewingButton(), nullptr);
    window->showNormal();
    for (const QSize size : {QSize(805, 465), QSize(1100, 620)}) {
        const int w = size.width();
        const int h = size.height();
        window->setGeometry(QRect(QPoint(50, 50), size));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->size() == size; })) << w;
        BrowserHarness::waitFor([] { return false; }, 100);  // layout and paint follow
        const std::pair<QWidget*, QRect> expected[] = {
            // 工具 at the right end; 设置 and the rest one button to the left.
            {toolbar().addressBox(), QRect(175, 55, w - 461 - 35, 30)},
            {toolbar().forcedViewingButton(), QRect(175 + (w - 496) + 3 * 35, 55, 55, 30)},
            {toolbar().settingsButton(), QRect(w - 35 - 13 - 35, 55, 35, 30)},
            {toolbar().toolsButton(), QRect(w - 35 - 13, 55, 35, 30)},
            {&strip(), QRect(10, 20, w - 110, 28)},
            {window->browserArea(), QRect(0, 87, w, h - 87)},  // to the window's edges
        };
        for (const auto& [widget, rect] : expected) {
            EXPECT_EQ(widget->geometry(), rect) << w << " " << widget->metaObject()->className();
        }
    }
}

// F11, Esc and a page's own full screen (a video's button) share one state: the window is
// full screen while the user chose it or a page is, and the page always knows the truth.
TEST_F(BrowserE2E, FullScreenOfTheUserAndOfThePageGoTogether) {
    // Entering needs a user's click; leaving does not.
    browser.page("/full", titled("全屏",
                                 "<div style='height:2000px' onclick=\""
                                 "if (!document.fullscreenElement) "
                                 "document.documentElement.requestFullscreen()\">click</div>"));
    startAt("/full");
    MainWindow* window = browser.window();
    window->showNormal();
    window->setGeometry(60, 70, 900, 600);
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return window->geometry() == QRect(60, 70, 900, 600); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect before = window->geometry();
    const QRect screen = window->screen()->geometry();
    const BrowserKey page = browser.currentBrowser();

    const auto pageFull = [&] {
        return browser.runScript(page, "!!document.fullscreenElement").toBool();
    };
    const auto press = [&](Qt::Key key) {
        // Window shortcuts need the window active, as it is under a user's hands.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* input = browser.currentView()->focusProxy();
        input->setFocus();
        QTest::keyClick(input, key);
    };
    const auto pageEnters = [&] {
        // A click may come before the page takes input: click again until it asks (once).
        for (int attempt = 0; attempt < 5 && window->fullScreen().page() == 0; ++attempt) {
            QTest::mouseClick(browser.currentView()->focusProxy(), Qt::LeftButton, {},
                              QPoint(40, 40));
            BrowserHarness::waitFor([&] { return window->fullScreen().page() != 0; }, 3000);
        }
        return window->fullScreen().page() == page && BrowserHarness::waitFor(pageFull, 5000);
    };
    const auto windowFull = [&] {
        return window->isFullScreenOn() && BrowserHarness::waitFor([&] {
                   return window->geometry().size() == screen.size();
               }) &&
               window->browserArea()->geometry() == QRect(QPoint(0, 0), screen.size());
    };
    const auto windowBack = [&] {
        return !window->isFullScreenOn() &&
               BrowserHarness::waitFor([&] { return window->geometry() == before; });
    };
    const auto pageLeft = [&] {
        return BrowserHarness::waitFor([&] { return window->fullScreen().page() == 0; }) &&
               BrowserHarness::waitFor([&] { return !pageFull(); });
    };

    // The page alone: its full screen is the window's, and Esc ends it and tells the page.
    ASSERT_TRUE(pageEnters());
    EXPECT_TRUE(windowFull());
    browser.runScript(page, "document.exitFullscreen()");
    EXPECT_TRUE(pageLeft());
    EXPECT_TRUE(windowBack());
    EXPECT_EQ(window->savedWindowRect(), before);
    ASSERT_TRUE(pageEnters());
    press(Qt::Key_Escape);
    EXPECT_TRUE(pageLeft());
    EXPECT_TRUE(windowBack());

    // F11, then the page: the window stays full screen, and the page leaving leaves F11 on.
    press(Qt::Key_F11);
    ASSERT_TRUE(windowFull());
    ASSERT_TRUE(pageEnters());
    EXPECT_TRUE(windowFull());
    browser.runScript(page, "document.exitFullscreen()");
    EXPECT_TRUE(pageLeft());
    EXPECT_TRUE(windowFull());
    EXPECT_TRUE(window->fullScreen().userChose());

    // F11 on, the page full screen, Esc: the page leaves first, the window with the next Esc.
    ASSERT_TRUE(pageEnters());
    press(Qt::Key_Escape);
    EXPECT_TRUE(pageLeft());
    EXPECT_TRUE(windowFull());
    press(Qt::Key_Escape);
    EXPECT_TRUE(windowBack());

    // F11 on, the page full screen, F11: everything ends, and the page knows.
    press(Qt::Key_F11);
    ASSERT_TRUE(windowFull());
    ASSERT_TRUE(pageEnters());
    press(Qt::Key_F11);
    EXPECT_TRUE(pageLeft());
    EXPECT_TRUE(windowBack());
    EXPECT_FALSE(window->fullScreen().userChose());
}

TEST_F(BrowserE2E, DownloadIsSavedWhereChosenWithItsBytes) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i) {
        bytes.push_back(static_cast<char>(i * 7 % 251));
    }
    browser.file("/file.bin", bytes, "application/octet-stream",
                 "attachment; filename=\"../../资料 1.bin\"");
    browser.page("/dl", titled("下载", "<a id='d' href='/file.bin'>file</a>"));
    startAt("/dl");

    const std::filesystem::path target = browser.runDirectory() / "saved" / "got.bin";
    std::filesystem::create_directories(target.parent_path());
    QString suggested;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            suggested = dialog->selectedFiles().value(0);
            dialog->setDirectory(QString::fromStdString(target.parent_path().string()));
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText(QString::fromStdString(target.filename().string()));
            }
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    answer.start(100);
    browser.runScript(browser.currentBrowser(), "document.getElementById('d').click()");
    const auto sameBytes = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
    };
    EXPECT_TRUE(BrowserHarness::waitFor(sameBytes, 30000)) << suggested.toStdString();
    // The server's name was only a suggestion, and one without any folder in it.
    EXPECT_TRUE(suggested.endsWith("/资料 1.bin") || suggested.endsWith("/资料_1.bin") ||
                suggested.endsWith("1.bin"))
        << suggested.toStdString();
    EXPECT_FALSE(suggested.contains(".."));
}

TEST_F(BrowserE2E, RightClickCopiesTheSelection) {
    browser.page("/sel", titled("选择", "<p id='t' style='font-size:40px'>复制这段文字</p>"));
    startAt("/sel");
    QApplication::clipboard()->setText("before");
    browser.runScript(browser.currentBrowser(),
                      "window.getSelection().selectAllChildren(document.getElementById('t'))");
    const auto copied = [] {
        return QApplication::clipboard()->text().trimmed() == "复制这段文字";
    };
    // A click may come before the page takes input: right-click again until it copies.
    for (int attempt = 0; attempt < 5 && !copied(); ++attempt) {
        QTest::mouseClick(browser.currentView()->focusProxy(), Qt::RightButton, {}, QPoint(60, 30));
        BrowserHarness::waitFor(copied, 3000);
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu->close();
        }
    }
    EXPECT_TRUE(copied());
}

TEST_F(BrowserE2E, ClosingTheLastTabEndsTheProgram) {
    startAt("/home");
    QPointer<MainWindow> window = browser.window();
    const QPoint close = strip().closeButtonRect(1).center();
    QTest::mouseClick(&strip(), Qt::LeftButton, {}, close);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return window.isNull(); }));
}

// A page closing the last tab while a window of the main window's runs its own loop: the main
// window goes inside that loop and takes the window along, and nothing touches either after.
TEST_F(BrowserE2E, TheMainWindowGoingWhileAWindowOfItsIsOpenEndsCleanly) {
    for (const std::string opened : {"settings", "save as"}) {
        SCOPED_TRACE(opened);
        BrowserHarness run;
        run.page("/home", titled("主页"));
        run.file("/file.bin", "bytes", "application/octet-stream", "attachment; filename=file.bin");
        run.start(run.url("/home"));
        QPointer<MainWindow> window = run.window();
        // A page may close its tab when the tab has shown nothing else: a new tab's home page.
        window->tabSet().newTab();
        ASSERT_TRUE(BrowserHarness::waitFor([&] {
            return window->tabStrip().count() == 2 &&
                   window->tabs().tabText(2, 1) == QString::fromStdString(run.url("/home"));
        }));
        window->tabSet().onTabCloseClicked(1);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->tabStrip().count() == 1; }));
        const BrowserKey page = run.currentBrowser();
        QPointer<QWidget> inner;
        int ticks = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && ++ticks > 200) {
                modal->close();  // the page did not close: end the test's wait, not the run
            }
            if (modal == nullptr || inner) {
                return;
            }
            inner = modal;
            if (opened == "settings") {
                // window.close() from the page itself, as a script of the page would.
                run.engine().view(page)->page()->runJavaScript("window.close()");
            } else {
                // The engine waits for the chooser, so no page runs meanwhile: the window
                // goes another way.
                window->close();
            }
        });
        closer.start(50);
        if (opened == "settings") {
            QTest::mouseClick(window->toolbar().settingsButton(), Qt::LeftButton);
        } else {
            run.window()->commands().loadInCurrentTab(QString::fromStdString(run.url("/file.bin")));
        }
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return window.isNull(); }));
        closer.stop();
        EXPECT_LE(ticks, 200) << "the page's window.close() did not close the tab";
        EXPECT_TRUE(inner.isNull());
    }
}

// The real program, copied with its library into an empty run directory, started twice; each
// time it saves a picture of itself once the home page has loaded and closes.
TEST_F(BrowserE2E, FirstStartMakesEverythingAndTheSecondFindsItInPlace) {
    // A run folder with blanks and characters GBK cannot hold: the engine's switches, the
    // favourites store and the launcher all find it.
    TempDir dir;
    const std::filesystem::path run = dir / "My Apps 한국";
    std::filesystem::create_directories(run / "Desktop");  // HOME is the run directory
    const std::filesystem::path exe = run / "tarvel";
    std::filesystem::copy_file(TARVEL_PROGRAM, exe);
    std::filesystem::copy_file(VUZAZIZ_LIBRARY, run / "Vuzaziz.so");
    const auto start = [&] {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVEL_SCREENSHOT", QString::fromStdString((run / "shot.png").string()));
        env.insert("HOME", QString::fromStdString(run.string()));
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString(exe.string()), {});
        ASSERT_TRUE(program.waitForFinished(90000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    };
    // The start page's visit, as the history would keep it: its revisit count, or -1 when missing.
    const auto startPageVisits = [&] {
        SqliteDatabase db;
        HistoryStore history(db);
        history.open(run);
        SqliteRecordset records;
        int count = -1;
        if (records.bindDatabase(db) &&
            records.openQuery("SELECT * FROM bglist WHERE zurl LIKE '%log.html'") &&
            records.recordCount() == 1) {
            records.moveFirst();
            records.readInt("zint", count);
        }
        records.close();
        db.close();
        return count;
    };

    start();
    for (const char* made :
         {"cnn", "plugin", "Files", "Userdata", "log.html", "log.swf", "shot.png",
          "cnn/Collection.db", "cnn/convenient2.db", "Desktop/Tarvel浏览器.desktop"}) {
        EXPECT_TRUE(std::filesystem::exists(run / made)) << made;
    }
    EXPECT_EQ(startPageVisits(), -1);  // shown, never kept
    const auto launcher =
        std::filesystem::last_write_time(run / "Desktop" / "Tarvel浏览器.desktop");

    start();
    EXPECT_EQ(startPageVisits(), -1);
    EXPECT_EQ(std::filesystem::last_write_time(run / "Desktop" / "Tarvel浏览器.desktop"), launcher);
}

TEST_F(BrowserE2E, VisitedPagesAreSuggestedWhileTyping) {
    startAt("/home");
    for (const char* path : {"/a", "/b"}) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
        ASSERT_TRUE(waitForAddress(browser.url(path)));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    }
    // Home, A and B, written by the history's thread a moment after each load.
    std::vector<HistorySuggestion> all;
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        all.clear();
        browser.history().suggest("127.0.0.1", all);
        return all.size() == 3u;
    })) << all.size();

    // "ymb": the pinyin initials of 页面B.
    ui::EditBox* box = toolbar().addressBox();
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, "ymb");
    SuggestionPopup& popup = browser.window()->suggestions();
    ASSERT_TRUE(suggestionsCame());
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.x(), 175);
    EXPECT_EQ(popup.width(), browser.window()->width() - 175);
    QListWidget* list = popup.list();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromStdString(browser.url("/b")) + " - 页面B");

    // Full pinyin and an unfinished last syllable find it too.
    box->clear();
    QTest::keyClicks(box, "yemianB");
    ASSERT_TRUE(suggestionsCame());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromStdString(browser.url("/b")) + " - 页面B");

    // An empty box suggests what "http" finds: all three.
    box->clear();
    QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_TRUE(suggestionsCame());
    EXPECT_EQ(list->count(), 3);

    QTest::keyClicks(box, "ymA");
    ASSERT_TRUE(suggestionsCame());
    ASSERT_EQ(list->count(), 1);
    // The left button released over the row it was pressed on opens it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(toolbar().addressText(), QString::fromStdString(browser.url("/a")));
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
}

// Chinese typed through an input method reaches the box as a commit, with no key of the box's
// own: 新闻 committed suggests 新闻中心; the pre-edit pinyin before it suggests nothing yet.
TEST_F(BrowserE2E, TextCommittedByAnInputMethodIsSuggestedFor) {
    browser.page("/news", titled("新闻中心"));
    startAt("/home");
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/news")));
    ASSERT_TRUE(waitForAddress(browser.url("/news")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/a")));
    ASSERT_TRUE(waitForAddress(browser.url("/a")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));

    ui::EditBox* box = toolbar().addressBox();
    box->clear();
    box->setFocus();
    SuggestionPopup& popup = browser.window()->suggestions();
    popup.hide();
    QInputMethodEvent preedit(QStringLiteral("xinwen"), {});
    QCoreApplication::sendEvent(box, &preedit);
    EXPECT_FALSE(popup.isVisible());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("新闻"));
    QCoreApplication::sendEvent(box, &commit);
    ASSERT_TRUE(suggestionsCame());
    ASSERT_TRUE(popup.isVisible());
    QListWidget* list = popup.list();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromStdString(browser.url("/news")) + " - 新闻中心");
}

TEST_F(BrowserE2E, SettingsKeepTheHomePageAndCacheClearingLeavesTheEngineWorking) {
    startAt("/home");
    // 设置: the box shows the stored home page; a new one is saved with 确定.
    QString shown;
    QTimer settings;
    QObject::connect(&settings, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<SettingsWindow*>(w); window && window->isVisible()) {
                shown = window->homePageBox()->text();
                window->homePageBox()->setText(QString::fromStdString(browser.url("/a")));
                window->confirm();
            }
        }
    });
    settings.start(50);
    QTest::mouseClick(toolbar().settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !shown.isEmpty(); }));
    settings.stop();
    EXPECT_EQ(shown, QString::fromStdString(browser.url("/home")));
    EXPECT_EQ(resolveHomeAddress(browser.runDirectory()), browser.url("/a"));

    // 清空缓存 with 否: the engine empties its cache while it runs, its other files stay, and it
    // goes on loading pages.
    std::filesystem::create_directories(browser.runDirectory() / "Userdata" / "kept");
    std::ofstream(browser.runDirectory() / "Userdata" / "extra.txt") << "x";
    QStringList said;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) {
                continue;
            }
            if (auto* box = qobject_cast<ui::SkinnedMessageBox*>(w)) {
                said << box->windowTitle();
                box->findChildren<QPushButton*>().at(0)->click();  // 否(&N)
            } else if (auto* plain = qobject_cast<QMessageBox*>(w)) {
                said << plain->text();
                plain->button(QMessageBox::Ok)->click();
            }
        }
    });
    answer.start(50);
    clearCache(browser.runDirectory(), &browser.engine(), browser.window());
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return said.size() == 2; }));
    answer.stop();
    EXPECT_EQ(said, QStringList({"提示：", "清理完毕"}));
    EXPECT_TRUE(std::filesystem::exists(browser.runDirectory() / "Userdata" / "extra.txt"));
    EXPECT_TRUE(std::filesystem::exists(browser.runDirectory() / "Userdata" / "kept"));
    QTest::mouseClick(toolbar().forwardButton(), Qt::LeftButton);
    browser.window()->commands().openHomePage();
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "页面A"; }));
}

// Where the engine installs extensions for the profile; empty where it has none.
template <typename Profile>
QString extensionsPlace(Profile* profile) {
    if constexpr (requires { profile->extensionManager(); }) {
        return profile->extensionManager()->installPath();
    } else {
        return {};
    }
}

// The engine keeps the profile's data, cookies and cache in the run directory's Userdata, as
// every run before kept them, and its parts that keep files of their own find it there: the
// extensions, where the engine has them.
TEST_F(BrowserE2E, TheProfileKeepsItsDataInTheRunDirectorysUserdata) {
    startAt("/home");
    const QWebEngineProfile* profile = browser.engine().profile();
    ASSERT_NE(profile, nullptr);
    const QString userdata = QString::fromStdString((browser.runDirectory() / "Userdata").string());
    EXPECT_EQ(profile->storageName(), "Tarvel");
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_EQ(profile->persistentStoragePath(), userdata);
    EXPECT_EQ(profile->cachePath(), userdata);
    EXPECT_EQ(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);
    EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    if (const QString extensions = extensionsPlace(profile); !extensions.isEmpty()) {
        EXPECT_TRUE(extensions.startsWith(userdata + "/")) << extensions.toStdString();
    }
}

TEST_F(KeyboardE2E, F11TogglesFullScreenAndEscLeavesIt) {
    MainWindow* window = browser.window();
    press(Qt::Key_Escape);  // Esc belongs to the page while the window is not full screen
    EXPECT_FALSE(window->isFullScreenOn());
    press(Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreenOn());
    press(Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreenOn());
    press(Qt::Key_F11);
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isFullScreenOn());
}

TEST_F(KeyboardE2E, TabKeysOpenSwitchAndClose) {
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_EQ(strip().currentIndex(), 2);
    ASSERT_TRUE(waitForAddress(browser.url("/a"), 2));  // the home page

    press(Qt::Key_Tab, Qt::ControlModifier);  // wraps to the first
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_EQ(browser.window()->tabSet().currentTab(), 1);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(strip().currentIndex(), 2);

    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
}

// A new tab, from Ctrl+T or the new-tab button, waits for an address: what is typed at once
// is not overwritten when the home page's address comes, and a key after it replaces the
// address, which stays selected.
TEST_F(KeyboardE2E, ANewTabTakesAnAddressTypedAtOnce) {
    ui::EditBox* address = toolbar().addressBox();
    const QString b = QString::fromStdString(browser.url("/b"));
    press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(address->hasFocus());
    QTest::keyClicks(address, b);
    ASSERT_TRUE(waitForAddress(browser.url("/a"), 2));  // the home page's address came
    EXPECT_EQ(address->text().toStdString(), b.toStdString());
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 2));
    EXPECT_EQ(address->text().toStdString(), b.toStdString());

    QTest::mouseClick(&strip(), Qt::LeftButton, {}, strip().newTabButtonRect().center());
    ASSERT_TRUE(waitForAddress(browser.url("/a"), 3));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(3); }));
    EXPECT_TRUE(address->hasFocus());
    EXPECT_EQ(address->selectedText().toStdString(), browser.url("/a"));
    QTest::keyClicks(address, "xw");
    EXPECT_EQ(address->text().toStdString(), "xw");
}

// The other keys Chromium's users press: home, reload past the cache, the page's source (in a
// tab in front, which takes the focus), tabs by PgUp / PgDown, Ctrl+F4, and saving the page.
TEST_F(KeyboardE2E, ChromiumsOtherKeys) {
    ASSERT_TRUE(loadAndWait("/b"));
    press(Qt::Key_Home, Qt::AltModifier);
    ASSERT_TRUE(waitForAddress(browser.url("/a")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));

    const std::pair<Qt::Key, Qt::KeyboardModifiers> hardReloads[] = {
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_F5, Qt::ControlModifier},
        {Qt::Key_F5, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : hardReloads) {
        const int before = requestsFor("/a");
        press(key, modifiers);
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/a") > before; }));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    }

    press(Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(waitForAddress("view-source:" + browser.url("/a"), 2));
    EXPECT_EQ(strip().currentIndex(), 2);
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && browser.currentView()->isAncestorOf(focus);
    }));
    QTest::keyClick(browser.window(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(strip().currentIndex(), 1);
    QTest::keyClick(browser.window(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(strip().currentIndex(), 2);
    QTest::keyClick(browser.window(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));

    const std::filesystem::path saved = browser.runDirectory() / "saved" / "a.mhtml";
    std::filesystem::create_directories(saved.parent_path());
    browser.answerSaveAs(saved);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        std::ifstream in(saved);
        return std::string(std::istreambuf_iterator<char>(in), {}).find("multipart/related") !=
               std::string::npos;  // the page as MHTML
    }));
    browser.stopAnsweringSaveAs();
}

// Esc in a page that is still loading stops it, as in other browsers; once loaded, Esc is the
// page's again. The page is shown while its picture loads, as the user sees it before the key
// (the picture is asked for ahead of the parser, and a stop before the page's body has come
// leaves the engine drawing nothing of it: see the disabled test below).
TEST_F(KeyboardE2E, EscStopsALoadingPage) {
    browser.slowFile("/hang.png", "", "image/png", 15000);
    browser.page("/slow", titled("慢", "<p>text</p><img src='/hang.png'>"));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/slow")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/hang.png") == 1; }));
    ASSERT_TRUE(framesDrawn());
    ASSERT_TRUE(loading(1));
    press(Qt::Key_Escape);
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    EXPECT_EQ(requestsFor("answered /hang.png"), 0);  // stopped, not finished

    browser.runScript(browser.currentBrowser(),
                      "window.escs = 0; addEventListener('keydown', e => { if (e.key === "
                      "'Escape') ++window.escs; });");
    press(Qt::Key_Escape);
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.runScript(browser.currentBrowser(), "window.escs").toInt() == 1; }));
}

// A page held in its head (a script that does not come) and stopped there: the engine neither
// draws it nor gives it keys, and the tab goes on showing the page before it (Qt WebEngine 6.4:
// the document's rendering begins only with its body, and the stopped parser never inserts
// one). Left out of the suite until the stop is mended; run with --gtest_also_run_disabled_tests.
TEST_F(KeyboardE2E, DISABLED_APageStoppedBeforeItsBodyIsDrawnAndTakesKeys) {
    browser.slowFile("/hang.js", "", "text/javascript", 15000);
    browser.page("/held",
                 "<!DOCTYPE html><html><head><meta charset='utf-8'><title>慢</title>"
                 "<script src='/hang.js'></script></head><body><p>text</p></body></html>");
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/held")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/hang.js") == 1; }));
    ASSERT_TRUE(loading(1));
    press(Qt::Key_Escape);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    EXPECT_TRUE(framesDrawn());
}

// A right click on 后退 or 前进 lists the pages behind or ahead, nearest first, to go to one.
TEST_F(KeyboardE2E, TheBackAndForwardButtonsListThePages) {
    for (const char* path : {"/b", "/home"}) {
        ASSERT_TRUE(loadAndWait(path));
    }
    const auto listed = [&](QWidget* button) {
        QTest::mousePress(button, Qt::RightButton);
        QMenu* menu = nullptr;
        EXPECT_TRUE(BrowserHarness::waitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        return menu;
    };
    QMenu* back = listed(toolbar().backButton());
    ASSERT_NE(back, nullptr);
    ASSERT_GE(back->actions().size(), 4);
    EXPECT_EQ(back->actions()[0]->text(), "页面B");
    EXPECT_EQ(back->actions()[1]->text(), "页面A");
    EXPECT_EQ(back->actions().last()->text(), "显示全部历史记录");
    back->actions()[1]->trigger();
    back->close();
    ASSERT_TRUE(waitForAddress(browser.url("/a")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));

    QMenu* forward = listed(toolbar().forwardButton());
    ASSERT_NE(forward, nullptr);
    ASSERT_EQ(forward->actions().size(), 4);  // 页面B, 主页, a line, all history
    EXPECT_EQ(forward->actions()[0]->text(), "页面B");
    EXPECT_EQ(forward->actions()[1]->text(), "主页");
    forward->actions()[1]->trigger();
    forward->close();
    EXPECT_TRUE(waitForAddress(browser.url("/home")));
}

TEST_F(KeyboardE2E, AddressReloadAndHistoryKeys) {
    ui::EditBox* address = toolbar().addressBox();
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_L, Qt::ControlModifier}, std::pair{Qt::Key_F6, Qt::NoModifier},
          std::pair{Qt::Key_D, Qt::AltModifier}}) {
        press(key, modifiers);
        EXPECT_TRUE(address->hasFocus());
        EXPECT_EQ(address->selectedText(), address->text());
    }

    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_R, Qt::ControlModifier}}) {
        const int before = requestsFor("/a");
        press(key, modifiers);
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/a") > before; }));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    }

    ASSERT_TRUE(loadAndWait("/b"));
    press(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitForAddress(browser.url("/a")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(waitForAddress(browser.url("/b")));
}

TEST_F(BrowserE2E, TheCurrentPageAddedToTheFavouritesFillsTheStarAndOpensAgain) {
    const std::filesystem::path run = browser.runDirectory();
    std::filesystem::copy_file(VUZAZIZ_LIBRARY, run / "Vuzaziz.so");
    std::filesystem::create_directories(run / "cnn");
    {
        SqliteDatabase db;  // a section to put the page in
        ASSERT_TRUE(vuzaziz::connectStore(db, (run / "cnn" / "Collection.db").string(),
                                          vuzaziz::storeKey(), {}));
        vuzaziz::FavouritesStore(db, {}).addSection("常用类", "新闻");
        db.close();
    }
    browser.page("/한국", titled("한국어"));
    browser.page("/ไทย", titled("ไทย"));
    startAt("/a");
    // The star follows the address box every second: the page is no favourite yet.
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !toolbar().favouriteStarFilled(); }, 5000));

    // Alt+A as the user presses it, through the X server, to the window that has the focus.
    browser.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "alt+a"}), 0);
    QWidget* favourites = nullptr;
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return (favourites = shownWindow("vuzaziz::FavouritesWindow")) != nullptr; }));

    triggerMenuItem(favourites, "添加网址");
    QWidget* editor = shownWindow("vuzaziz::AddressEditor");
    ASSERT_NE(editor, nullptr);
    const auto boxes = editor->findChildren<QLineEdit*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), "页面A");
    EXPECT_EQ(boxes[1]->text(), QString::fromStdString(browser.url("/a")));
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == "确定") {
            button->click();
        }
    }
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return toolbar().favouriteStarFilled(); }, 5000));

    // Elsewhere the star empties; the entry brings the page back into the current tab.
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/b")));
    ASSERT_TRUE(waitForAddress(browser.url("/b")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !toolbar().favouriteStarFilled(); }, 5000));
    auto* list = favourites->findChild<QTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    triggerMenuItem(favourites, "打开");
    EXPECT_TRUE(waitForAddress(browser.url("/a")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return toolbar().favouriteStarFilled(); }, 5000));

    // An address GBK cannot hold (Korean): added, starred, and opened again to the same page,
    // while a Thai one, which "?"s once made the same entry, is no favourite.
    const QString korean = QString::fromStdString(browser.url("/한국"));
    browser.window()->commands().loadInCurrentTab(korean);
    ASSERT_TRUE(waitForAddress(korean.toStdString()));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "한국어"; }));
    browser.window()->activateWindow();  // Ctrl+D, as other browsers bind it
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    QTest::keyClick(browser.window(), Qt::Key_D, Qt::ControlModifier);
    editor = shownWindow("vuzaziz::AddressEditor");
    ASSERT_NE(editor, nullptr);
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == "确定") {
            button->click();
        }
    }
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return toolbar().favouriteStarFilled(); }, 5000));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/ไทย")));
    ASSERT_TRUE(waitForAddress(browser.url("/ไทย")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !toolbar().favouriteStarFilled(); }, 5000));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1));
    triggerMenuItem(favourites, "打开");
    EXPECT_TRUE(waitForAddress(korean.toStdString()));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(1) == "한국어"; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return toolbar().favouriteStarFilled(); }, 5000));
    favourites->close();
}

// The browser must run from the folder that holds the plug-in's files, as the plug-in finds
// them beside the executable: this test copies its own program into a fresh run directory and
// runs the part below there, against a parsing service on 127.0.0.1.
TEST(ForcedViewing, ReachesTheParsingServiceWithThePluginsReferrer) {
    if (qEnvironmentVariableIsSet("TARVEL_E2E_CHILD")) {
        GTEST_SKIP() << "the child's part runs on its own";
    }
    LoopbackServer service;
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> parsed;  // address, Referer
    service.server().Get(
        "/parse", [&](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                parsed.push_back({request.target, request.get_header_value("Referer")});
            }
            response.set_content("<title>解析</title>", "text/html; charset=utf-8");
        });
    service.server().Get("/home", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<title>主页</title>", "text/html; charset=utf-8");
    });
    service.start();

    TempDir run;
    std::filesystem::create_directories(run / "plugin");
    std::filesystem::copy_file("/proc/self/exe", run / "e2e");
    std::filesystem::copy_file(ZELQ_LIBRARY, run / "plugin" / "zelq.so");
    std::ofstream(run / "plugin" / "zelqcon.ini", std::ios::binary)
        << "[zelq]\r\nv.qq=" << service.url("/parse?url=") << "\r\n";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVEL_E2E_CHILD", QString::fromStdString(service.url("")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString((run / "e2e").string()),
                {"--gtest_filter=ForcedViewingChild.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    std::lock_guard lock(mutex);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].first, "/parse?url=http://v.qq.com/x/cover/abc.html");
    EXPECT_EQ(parsed[0].second, "http://www.zelqvod.com/");
}

TEST(ForcedViewingChild, ClickTheButton) {
    const QString server = qEnvironmentVariable("TARVEL_E2E_CHILD");
    if (server.isEmpty()) {
        GTEST_SKIP()
            << "runs only inside ForcedViewing.ReachesTheParsingServiceWithThePluginsReferrer";
    }
    BrowserHarness browser(
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
    browser.start((server + "/home").toStdString());
    Toolbar& toolbar = browser.window()->toolbar();
    QPushButton* button = toolbar.forcedViewingButton();
    ASSERT_NE(button, nullptr);  // the plug-in passed the handshake
    EXPECT_EQ(button->size(), QSize(55, 30));
    // The home page loaded (not only asked for): a load asked for while another is under way
    // may report neither its start nor its end (left open).
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.window()->tabs().tabText(1, 1) == server + "/home" &&
               browser.window()->tabStrip().state(1) == ui::TabStrip::Loaded;
    }));

    // The disclaimer of the first use comes first; answer it.
    QStringList boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    answer.start(50);
    toolbar.setAddressText("http://v.qq.com/x/cover/abc.html");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.window()->tabs().tabText(1, 1) ==
               server + "/parse?url=http://v.qq.com/x/cover/abc.html";
    }));
    EXPECT_EQ(boxes, QStringList{"视频中的广告与本程序（插件）无关，请勿相信视频中的广告！！！"});

    // The page the service showed is in the history, found by the initials of its title.
    std::vector<HistorySuggestion> found;
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        found.clear();
        browser.history().suggest("jx", found);
        return !found.empty();
    })) <<
        [&] {
            std::string rows;
            for (const HistoryRow& row : browser.history().rows()) {
                rows += row.url + " \"" + row.title + "\"; ";
            }
            return rows;
        }();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, (server + "/parse?url=http://v.qq.com/x/cover/abc.html").toStdString());
    EXPECT_EQ(found[0].title, "解析");
}

// A tab loading behind the current one keeps its address, its back/forward state and its
// marks to itself: the box and the buttons show the current tab's (they showed the other's).
TEST_F(KeyboardE2E, ATabLoadingBehindLeavesTheBoxAndButtonsToTheCurrentOne) {
    ASSERT_TRUE(loadAndWait("/b"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return toolbar().backButton()->isEnabled(); }));
    const BrowserKey behind =
        browser.engine().createBrowser(QString::fromStdString(browser.url("/home")));
    browser.window()->tabSet().placeBrowser(behind, 0, true);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    ASSERT_TRUE(waitForAddress(browser.url("/home"), 2));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2); }));
    // A round trip to the page behind after its load: what it reported before has come.
    EXPECT_EQ(browser.runScript(behind, "document.readyState").toString(), "complete");
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_EQ(toolbar().addressText(), QString::fromStdString(browser.url("/b")));
    EXPECT_TRUE(toolbar().backButton()->isEnabled());
    // Its own state shows once it is chosen.
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return toolbar().addressText() == QString::fromStdString(browser.url("/home")); }));
    EXPECT_FALSE(toolbar().backButton()->isEnabled());
}

// 在新标签页中打开链接 in a link's menu opens the tab behind, right after the current one and
// after the tabs it opened before, with its own address; the menu holds the link's items only,
// in the tab strip's words. (It opened in front at the end, with the old address in the box
// and a history row without an address.)
TEST_F(KeyboardE2E, ALinksMenuOpensItBehindAfterTheCurrentTab) {
    browser.page("/links", titled("链接",
                                  "<a id='one' href='/a' style='display:block;height:40px'>"
                                  "一</a><a id='two' href='/b' style='display:block;"
                                  "height:40px'>二</a>"));
    browser.window()->tabs().newBrowser(QString::fromStdString(browser.url("/home")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    ASSERT_TRUE(waitForAddress(browser.url("/home"), 2));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2); }));
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(loadAndWait("/links"));
    const auto openBehind = [&](const QString& id) {
        QMenu* menu = nullptr;
        click(id, Qt::RightButton);
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QStringList items;
        QAction* behind = nullptr;
        for (QAction* action : menu->actions()) {
            items << action->text();
            if (action->text() == "在新标签页中打开链接") {
                behind = action;
            }
        }
        EXPECT_FALSE(items.contains("后退") || items.contains("前进") || items.contains("重新加载"))
            << items.join('|').toStdString();
        EXPECT_FALSE(items.join('|').contains("页签") || items.join('|').contains("选项卡"))
            << items.join('|').toStdString();
        ASSERT_NE(behind, nullptr) << items.join('|').toStdString();
        behind->trigger();
        menu->close();
    };
    openBehind("one");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    openBehind("two");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 4; }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_TRUE(waitForAddress(browser.url("/a"), 2));
    EXPECT_TRUE(waitForAddress(browser.url("/b"), 3));
    EXPECT_TRUE(waitForAddress(browser.url("/home"), 4));
    EXPECT_EQ(toolbar().addressText(), QString::fromStdString(browser.url("/links")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(2) && !loading(3); }));
    for (const HistoryRow& row : browser.history().rows()) {
        EXPECT_FALSE(row.url.empty());
    }
}

// 在新窗口中打开链接 opens a whole window of the browser's for the link (it opened a bare page
// window, and the main window gained a tab that showed nothing), one that works as the first.
TEST_F(KeyboardE2E, ALinksMenuOpensAWholeNewWindow) {
    browser.page("/links", titled("链接",
                                  "<a id='one' href='/b' style='display:block;"
                                  "height:40px'>一</a>"));
    ASSERT_TRUE(loadAndWait("/links"));
    QMenu* menu = nullptr;
    click("one", Qt::RightButton);
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* window = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "在新窗口中打开链接") {
            window = action;
        }
    }
    ASSERT_NE(window, nullptr);
    window->trigger();
    menu->close();
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return browser.window()->furtherWindows().size() == 1; }));
    MainWindow* other = browser.window()->furtherWindows().front();
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return other->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/b")); }));
    EXPECT_EQ(other->tabStrip().count(), 1);
    EXPECT_EQ(strip().count(), 1);
    EXPECT_EQ(toolbar().addressText(), QString::fromStdString(browser.url("/links")));
    // Its engine shares the profile's request interceptor: a load with a referrer (the video
    // plug-in's) dereferenced a missing one.
    other->engine().loadWithReferrer(other->commands().currentBrowser(),
                                     QString::fromStdString(browser.url("/a")),
                                     "http://www.zelqvod.com/");
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return other->tabs().tabText(1, 1) == QString::fromStdString(browser.url("/a")); }));
}

// The address of the link under the pointer shows at the bottom left of the page, the host of
// a long one kept, and goes when the pointer leaves the link.
TEST_F(KeyboardE2E, TheLinkUnderThePointerShowsItsAddress) {
    browser.page("/links",
                 titled("链接",
                        "<a id='near' href='/b' style='display:block;"
                        "height:40px'>一</a><a id='far' href='/新闻/" +
                            std::string(300, 'x') + "' style='display:block;height:40px'>二</a>"));
    ASSERT_TRUE(loadAndWait("/links"));
    const LinkBubble& bubble = browser.window()->linkBubble();
    hover("near");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return bubble.isVisible(); }));
    EXPECT_EQ(bubble.text(), QString::fromStdString(browser.url("/b")));
    const QWidget* area = bubble.parentWidget();
    EXPECT_EQ(bubble.geometry().bottomLeft(), QPoint(0, area->height() - 1));
    hover("far");
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return bubble.text().startsWith(QString::fromStdString(browser.url("/新闻/"))); }));
    EXPECT_TRUE(bubble.text().contains(QChar(0x2026)));
    EXPECT_LE(bubble.width(), std::max(240, area->width() / 3));
    hover({}, QPoint(area->width() / 2, area->height() / 2));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !bubble.isVisible(); }));
}

// An address the page changes itself (pushState, a fragment) shows, and the tab does not start
// turning for it: no load follows to stop it.
TEST_F(BrowserE2E, AnAddressChangedWithoutALoadLeavesTheTabStill) {
    startAt("/a");
    for (const char* change : {"history.pushState({}, '', '/pushed')", "location.hash = 'part'"}) {
        browser.runScript(browser.currentBrowser(), change);
        EXPECT_TRUE(BrowserHarness::waitFor([&] {
            return browser.window()->tabs().tabText(1, 1) !=
                   QString::fromStdString(browser.url("/a"));
        })) << change;
        // Two frames of the page later: a load it started would have been heard.
        EXPECT_TRUE(framesDrawn()) << change;
        EXPECT_FALSE(loading(1)) << change;
    }
    EXPECT_EQ(browser.window()->tabs().tabText(1, 1),
              QString::fromStdString(browser.url("/pushed") + "#part"));
}

}  // namespace
}  // namespace tarvel::test
