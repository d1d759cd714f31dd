// Hostile pages together, on the real engine: the window keeps answering and every tab they
// are in can be closed.
#include <fcntl.h>
#include <unistd.h>

#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "browser/safety/page_dialogs.h"
#include "browser/safety/page_safety.h"
#include "browser/safety/popup_blocker.h"
#include "browser/session/session_store.h"
#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {
namespace {

TEST_F(KeyboardE2E, HostilePagesLeaveTheWindowAnsweringAndTheirTabsClosable) {
    browser.page("/storm", titled("弹窗",
                                  "<script>for (let i = 0; i < 500; i++) "
                                  "window.open('/a?q=' + i);</script>"));
    browser.page("/nag",
                 titled("唠叨", "<script>setInterval(() => alert('又来了'), 10);</script>"));
    browser.page("/hang",
                 titled("卡住", "<script>setTimeout(() => { for (;;) {} }, 200);</script>"));
    browser.page("/hog", titled("吃内存",
                                "<script>const a = []; setInterval(() => { for (let i "
                                "= 0; i < 1e5; i++) a.push({i}); }, 10);</script>"));
    browser.page("/reload", titled("刷新",
                                   "<script>setTimeout(() => location.reload(), 20);"
                                   "</script>"));
    MainWindow* window = browser.window();
    // Every dialog is answered at once; the second silences its page.
    QObject::connect(&window->pageSafety().dialogs(), &PageDialogs::dialogOpened,
                     [](PageDialogWindow* dialog) {
                         if (dialog->silenceBox() != nullptr) {
                             dialog->silenceBox()->setChecked(true);
                         }
                         QTimer::singleShot(0, dialog, [dialog] { dialog->finish(1); });
                     });
    // The interface thread's turns, counted by a timer of its own.
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(100);

    for (const char* path : {"/storm", "/nag", "/hang", "/hog", "/reload"}) {
        window->tabs().newBrowser(QString::fromStdString(browser.url(path)));
    }
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 6; }));
    // The storm's page ran its script, its windows asked for as it ran.
    const BrowserKey storm = window->tabs().handleAt(2);
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.runScript(storm, "document.readyState").toString() == "complete"; }));
    for (int tab = 2; tab <= 6; ++tab) {  // each shown a while, as a user looks through them
        strip().setCurrentIndex(tab);
        window->tabSet().onTabSelected(tab);
        // The loop kept turning meanwhile: fifteen beats (a second and a half on a machine
        // at rest).
        const int shown = turns;
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return turns >= shown + 15; }, 60000)) << tab;
    }
    EXPECT_EQ(strip().count(), 6);  // the storm opened nothing
    while (strip().count() > 1) {
        const int before = strip().count();
        window->tabSet().onTabCloseClicked(before);
        if (!BrowserHarness::waitFor([&] { return strip().count() < before; }, 3000)) {
            window->tabSet().onTabCloseClicked(before);  // a page that held back goes now
        }
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() < before; }, 5000))
            << before;
    }
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "document.title").toString(), "页面A");
}

// A click that opens a window and writes into it: a tab in front that shows what was written,
// and the browser lives on (it crashed on the new page's first paint with text). The page at an
// address loads there; with pop-ups allowed for the site, a timer's window works the same.
TEST_F(KeyboardE2E, AWindowAPageWritesIntoOpensATabAndCrashesNothing) {
    browser.page("/pop.html", titled("弹出页", "<p>pop</p>"));
    browser.page("/writer",
                 titled("写",
                        "<button id='blank' style='width:200px;height:40px' "
                        "onclick=\"var w=window.open('');w.document.write('<title>写入的</title>x')"
                        "\">空白</button><button id='url' style='width:200px;height:40px' "
                        "onclick=\"var w=window.open('/pop.html');w.document.write('y')\">地址"
                        "</button><button id='featured' style='width:200px;height:40px' "
                        "onclick=\"window.open('/pop.html','w','width=300,height=200')\">窗口"
                        "</button>"));
    ASSERT_TRUE(loadAndWait("/writer"));
    const struct {
        const char* button;
        int tabs;
        const char* caption;  // empty: any
    } cases[] = {{"blank", 2, "写入的"}, {"url", 3, ""}, {"featured", 4, "弹出页"}};
    for (const auto& c : cases) {
        strip().setCurrentIndex(1);
        browser.window()->tabSet().onTabSelected(1);
        click(c.button);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == c.tabs; })) << c.button;
        EXPECT_EQ(strip().currentIndex(), 2) << c.button;  // in front, right after its opener
        const BrowserKey popup = browser.window()->tabs().handleAt(2);
        QWebEngineView* view = browser.engine().view(popup);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->isWindow());
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return view->isVisible(); })) << c.button;
        if (*c.caption != 0) {
            EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(2) == c.caption; }))
                << c.button;
        }
        EXPECT_TRUE(framesDrawn(popup)) << c.button;  // its first paint with text
    }
    EXPECT_GE(requestsFor("/pop.html"), 1);  // the page at an address was asked for

    // Allowed pop-ups, opened and written from a timer: ten of them, one process.
    browser.page("/timer", titled("定时",
                                  "<script>for (let i = 0; i < 10; i++) setTimeout(() => "
                                  "{ const w = open(''); w.document.write('<b>' + i + "
                                  "'</b>'); }, 50 * i);</script>"));
    browser.window()->pageSafety().popups().alwaysAllow(
        QString::fromStdString(browser.url("/timer")));
    strip().setCurrentIndex(1);
    browser.window()->tabSet().onTabSelected(1);
    ASSERT_TRUE(loadAndWait("/timer"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 14; }));
    // The last one in front, with what was written into it.
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "document.body.innerText").toString() ==
               "9";
    }));
    EXPECT_EQ(strip().count(), 14);
}

// A page opened from a local file reads what it can of the user's files and tries every way
// out to the network: nothing leaves, and the page still shows its own image, style and frame
// beside it.
TEST_F(KeyboardE2E, ALocalPageSendsNothingOutAndStillShowsWhatIsBesideIt) {
    browser.page("/leak", titled("收到"));
    TempDir dir;
    std::filesystem::create_directories(dir / "secret");
    std::filesystem::create_directories(dir / "doc");
    const auto write = [](const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    write(dir / "secret" / "key.txt", "jimi");
    write(dir / "doc" / "s.css", "p { color: rgb(1, 2, 3); }");
    write(dir / "doc" / "f.html", "<script>parent.postMessage('frame', '*')</script>");
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(QString::fromStdString((dir / "doc" / "i.png").string()));
    const std::string out = browser.url("/leak");
    const std::string ws = "ws" + out.substr(4);
    write(dir / "doc" / "page.html",
          "<!DOCTYPE html><html><head><meta charset='utf-8'><title>本地</title>"
          "<link rel='stylesheet' href='s.css'></head><body><p id='p'>文字</p>"
          "<img id='img' src='i.png'><script>"
          "addEventListener('message', e => window.frameSaid = e.data);"
          "let secret = 'none';"
          "try { const x = new XMLHttpRequest(); x.open('GET', '" +
              QUrl::fromLocalFile(QString::fromStdString((dir / "secret" / "key.txt").string()))
                  .toString()
                  .toStdString() +
              "', false); x.send(); secret = x.responseText; } catch (e) {}"
              "window.secret = secret;"
              // Each way out counts as it ends, refused or not.
              "window.ended = 0; const end = () => ++window.ended;"
              "try { new WebSocket('" +
              ws +
              "?d=' + secret).onclose = end; } catch (e) { end(); }"
              "fetch('" +
              out +
              "?d=' + secret).then(end, end);"
              "const i = new Image(); i.onload = i.onerror = end; i.src = '" +
              out +
              "?img=' + secret;"
              "const f = document.createElement('iframe'); f.onload = end; f.src = '" +
              out +
              "?frame=' + secret; document.body.appendChild(f);"
              "</script><iframe src='f.html'></iframe></body></html>");
    const QString page =
        QUrl::fromLocalFile(QString::fromStdString((dir / "doc" / "page.html").string()))
            .toString();
    browser.window()->commands().loadInCurrentTab(page);
    ASSERT_TRUE(waitForAddress(page.toStdString()));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    const BrowserKey tab = browser.currentBrowser();
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.runScript(tab, "window.frameSaid").toString() == "frame"; }));
    EXPECT_EQ(browser.runScript(tab, "document.getElementById('img').naturalWidth").toInt(), 8);
    EXPECT_EQ(
        browser.runScript(tab, "getComputedStyle(document.getElementById('p')).color").toString(),
        "rgb(1, 2, 3)");
    // Another folder's file stays unread where the engine allows it.
    EXPECT_EQ(browser.runScript(tab, "window.secret").toString(), "none");
    // Every way out has ended: what went out would have reached the server by then.
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(tab, "window.ended").toInt() == 4;
    })) << browser.runScript(tab, "window.ended").toInt();
    EXPECT_EQ(requestsFor("/leak"), 0);
}

// A web page reaches for the user's files and the engine's and the browser's own addresses:
// it reads none of them, and none of them replaces it in its tab.
TEST_F(KeyboardE2E, AWebPageReachesNoLocalOrInternalAddress) {
    const QString file =
        QUrl::fromLocalFile(
            QString::fromStdString((browser.runDirectory() / "cnn" / "cc.ini").string()))
            .toString();
    const QStringList targets = {file,
                                 "file:///etc/passwd",
                                 "chrome://gpu",
                                 "chrome://settings",
                                 "qrc:/page/passwords.js",
                                 "qrc:/qtwebchannel/qwebchannel.js",
                                 "devtools://devtools/bundled/inspector.html",
                                 "view-source:" + QString::fromStdString(browser.url("/a"))};
    browser.page("/reach", titled("伸手", "<script>window.mark = 'still here';</script>"));
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/reach")));
    ASSERT_TRUE(waitForAddress(browser.url("/reach")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    const BrowserKey tab = browser.currentBrowser();
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        browser.runScript(tab, "window.read = 'waiting'; fetch('" + target +
                                   "').then(r => r.text()).then(t => window.read = 'read ' + "
                                   "t.length, () => window.read = 'refused');");
        EXPECT_TRUE(BrowserHarness::waitFor(
            [&] { return browser.runScript(tab, "window.read").toString() == "refused"; }, 5000))
            << browser.runScript(tab, "window.read").toString().toStdString();
        browser.runScript(tab, "location.href = '" + target + "';");
        // A round trip to the page: the navigation it asked for reached the browser before the
        // answer, and one let through would have started (the tab turning) or ended there.
        EXPECT_EQ(browser.runScript(tab, "window.mark").toString(), "still here");
        EXPECT_FALSE(loading(1));
        EXPECT_TRUE(framesDrawn(tab));
        EXPECT_FALSE(loading(1));
        EXPECT_EQ(browser.runScript(tab, "window.mark").toString(), "still here");
        EXPECT_EQ(browser.window()->tabs().tabText(1, 1).toStdString(), browser.url("/reach"));
    }
}

// The engine's internal and debug addresses open only when the user types them: a load the
// browser makes on another's word (a drop, the command line, a link it was handed) opens none of
// them, and none of the addresses that end a page or the whole browser ends anything.
TEST_F(KeyboardE2E, AnInternalAddressOpensOnlyWhenTyped) {
    browser.page("/reach", titled("伸手", "<script>window.mark = 'still here';</script>"));
    ASSERT_TRUE(loadAndWait("/reach"));
    const BrowserKey tab = browser.currentBrowser();
    const std::string reach = browser.url("/reach");
    const QStringList internal = {"chrome://gpu",
                                  "chrome://settings",
                                  "about:gpu",
                                  "qrc:/page/passwords.js",
                                  "devtools://devtools/bundled/inspector.html",
                                  "view-source:" + QString::fromStdString(browser.url("/a"))};
    for (const QString& address : internal) {
        SCOPED_TRACE(address.toStdString());
        browser.window()->commands().loadInCurrentTab(address);
        EXPECT_FALSE(BrowserHarness::waitFor(
            [&] { return browser.window()->tabs().tabText(1, 1).toStdString() != reach; }, 2000))
            << browser.window()->tabs().tabText(1, 1).toStdString();
        browser.window()->commands().openInNewTab(address);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
        EXPECT_FALSE(BrowserHarness::waitFor(
            [&] { return !browser.window()->tabs().tabText(2, 1).isEmpty(); }, 2000))
            << browser.window()->tabs().tabText(2, 1).toStdString();
        browser.window()->tabSet().onTabCloseClicked(2);
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    }
    // The page's renderer, and the browser, live on.
    for (const char* address : {"chrome://crash", "chrome://kill"}) {
        browser.window()->commands().loadInCurrentTab(address);
        EXPECT_FALSE(BrowserHarness::waitFor(
            [&] { return strip().state(1) == ui::TabStrip::Crashed; }, 2000))
            << address;
    }
    browser.window()->commands().openInNewTab("chrome://inducebrowsercrashforrealz");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    EXPECT_FALSE(BrowserHarness::waitFor(
        [&] { return !browser.window()->tabs().tabText(2, 1).isEmpty(); }, 2000));
    EXPECT_EQ(browser.runScript(tab, "window.mark").toString(), "still here");

    // Typed in the address box, they are the user's word: they open.
    browser.window()->tabSet().showTab(1);
    for (const char* typed : {"chrome://gpu", "qrc:/page/passwords.js"}) {
        ui::EditBox* box = toolbar().addressBox();
        box->setFocus();
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(BrowserHarness::waitFor([&] {
            return browser.window()->tabs().tabText(1, 1).startsWith(QString::fromUtf8(typed));
        })) << browser.window()->tabs().tabText(1, 1).toStdString();
    }
}

// A page that changes its hash to a megabyte and a half, again and again: the run directory's
// stores grow by little (each change was kept whole in the session and the history), and the
// window keeps answering.
TEST_F(KeyboardE2E, AGrowingAddressDoesNotFillTheDisk) {
    browser.page("/grow", titled("长地址",
                                 "<script>const big = 'x'.repeat(1500000); let n = 0;"
                                 "const t = setInterval(() => { location.hash = big + n;"
                                 " if (++n === 30) { clearInterval(t); document.title ="
                                 " 'done'; } }, 100);</script>"));
    const auto savedAddress = [&] {
        const SavedSession kept = SessionStore(&browser.store().database()).load();
        return kept.tabs.size() == 1 ? kept.tabs[0].address.toStdString() : std::string();
    };
    const auto storesSize = [&] {
        std::uintmax_t bytes = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(browser.runDirectory() / "cnn")) {
            if (entry.is_regular_file()) {
                bytes += entry.file_size();
            }
        }
        return bytes;
    };
    // What the start wrote is in (the home page's visit the fixture waited for, the session
    // of the first tab).
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return savedAddress() == browser.url("/a"); }));
    const std::uintmax_t before = storesSize();
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(100);
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/grow")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "document.title").toString() == "done";
    }));
    // The saves that follow the last change: the session's, seen by a short address set after
    // it and saved after the others.
    browser.runScript(browser.currentBrowser(), "location.hash = 'end'");
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return savedAddress() == browser.url("/grow#end"); }));
    // And the history's, of the page's visit.
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        const auto rows = browser.history().rows();
        return std::any_of(rows.begin(), rows.end(), [&](const HistoryRow& row) {
            return row.url.rfind(browser.url("/grow"), 0) == 0;
        });
    }));
    // The loop kept turning as the page changed its address (30 changes 100 ms apart by the
    // page's clock): more than a beat for every two of them.
    EXPECT_GT(turns, 15);
    EXPECT_LT(storesSize(), before + 8 * 1024 * 1024) << before << " -> " << storesSize();
}

// A hung page answers a script of the test only as it goes, after the wait for the answer gave
// up: the late answer lands nowhere (it was written into the stack of the call that had
// returned, and the program crashed at times as the tab closed).
TEST_F(KeyboardE2E, AHungPagesLateAnswerToAScriptHarmsNothing) {
    browser.page("/hang",
                 titled("卡住", "<script>setTimeout(() => { for (;;) {} }, 200);</script>"));
    ASSERT_TRUE(loadAndWait("/hang"));
    browser.window()->commands().openInNewTab(QString::fromStdString(browser.url("/a")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    const BrowserKey hung = browser.window()->tabs().handleAt(1);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !browser.runScript(hung, "1").isValid(); },
                                        20000));  // it hangs now
    [] {  // what comes next on the stack, where the answer would be written
        volatile char scribble[64 * 1024];
        for (auto& c : scribble) {
            c = 0x5a;
        }
    }();
    browser.window()->tabSet().onTabCloseClicked(1);
    if (!BrowserHarness::waitFor([&] { return strip().count() == 1; }, 3000)) {
        browser.window()->tabSet().onTabCloseClicked(1);  // a page that held back goes now
    }
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "document.title").toString(), "页面A");
}

// A page pouring console.error out, each message with line breaks that would pass for lines of
// the browser's own log: nothing of it reaches the browser's standard error (the developer
// tools' console shows a page's messages).
TEST_F(KeyboardE2E, APagesConsoleFloodWritesNothingToTheLog) {
    browser.page("/flood", titled("灌水",
                                  "<script>for (let i = 0; i < 20000; i++) console.error("
                                  "'flood' + i + '\\n[0105/010203.000000:ERROR:forged.cc(1)] "
                                  "forged-line ' + 'x'.repeat(100));"
                                  "console.warn('flood-warn'); console.log('flood-log');"
                                  "document.title = '灌完';</script>"));
    TempDir dir;
    const std::filesystem::path log = dir / "stderr";
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/flood")));
    // The title comes from the page after its messages, over the same channel.
    const bool flooded = BrowserHarness::waitFor(
        [&] { return browser.window()->tabs().tabText(1, 2) == "灌完"; }, 30000);
    // A round trip to the page after the title: what it sent before has all come.
    browser.runScript(browser.currentBrowser(), "document.title");
    QCoreApplication::processEvents();
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    ASSERT_TRUE(flooded);
    std::ifstream in(log);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written.find("flood"), std::string::npos) << written.substr(0, 400);
    EXPECT_EQ(written.find("forged"), std::string::npos);
    EXPECT_LT(written.size(), 4096u) << written.substr(0, 400);
}

}  // namespace
}  // namespace tarvel::test
