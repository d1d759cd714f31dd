// What the open web may not do without the user, on the real engine: pop-ups.
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include <atomic>
#include <csignal>
#include <cstdint>

#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "browser/safety/page_cover.h"
#include "browser/safety/page_dialogs.h"
#include "browser/safety/page_safety.h"
#include "browser/safety/permission_requests.h"
#include "browser/safety/popup_blocker.h"
#include "browser/settings/settings_window.h"
#include "browser/shell/browser_commands.h"
#include "common/ui/info_bar.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/support/https_server.h"

namespace tarvel::test {
namespace {

class SafetyE2E : public KeyboardE2E {
protected:
    void SetUp() override {
        // window.open as many times as ?n= says, on load; a link and a button for the user.
        browser.page("/storm",
                     titled("弹窗",
                            "<a id='link' href='/b' target='_blank' "
                            "style='display:block;width:200px;height:40px'>链接</a>"
                            "<button id='button' style='width:200px;height:40px' "
                            "onclick=\"window.open('/a?q=clicked')\">按钮</button>"
                            "<script>const n=+new URLSearchParams(location.search).get('n');"
                            "for(let i=0;i<n;i++)window.open('/a?q='+i);</script>"));
        // Pages that ask, on load, and put the answer in their titles.
        browser.page("/notify", titled("问",
                                       "<script>Notification.requestPermission().then(r => {"
                                       "document.title = r; if (r === 'granted') new Notification("
                                       "'标题', {body: '正文'}); });</script>"));
        browser.page("/where", titled("问",
                                      "<script>navigator.geolocation.getCurrentPosition("
                                      "() => document.title = 'granted', "
                                      "e => document.title = 'denied:' + e.code);</script>"));
        browser.page("/camera", titled("问",
                                       "<script>navigator.mediaDevices.getUserMedia({video: true})"
                                       ".then(() => document.title = 'granted', "
                                       "e => document.title = e.name);</script>"));
        // A page that reads the clipboard when its button is pressed.
        browser.page("/clipboard", titled("问",
                                          "<button id='read' style='width:200px;height:40px' "
                                          "onclick=\"navigator.clipboard.readText().then("
                                          "t => document.title = 'read:' + t, "
                                          "e => document.title = e.name)\">读</button>"));
        // A page that shows one dialog after another; one that loops in script; one that
        // asks before it is left.
        browser.page("/nag", titled("唠叨",
                                    "<script>let n = 0; function nag() { n++; "
                                    "document.title = 'n' + n; alert('第' + n + '次'); "
                                    "setTimeout(nag, 0); } setTimeout(nag, 0);</script>"));
        browser.page("/hang", titled("卡住",
                                     "<script>setTimeout(() => { for (;;) {} }, 300);"
                                     "</script>"));
        browser.page("/stay", titled("留下",
                                     "<p id='p' style='height:60px'>点这里</p><script>"
                                     "onbeforeunload = e => { e.preventDefault(); "
                                     "e.returnValue = ''; };</script>"));
        // A camera that is there under Xvfb, so that a page may ask for it.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
        KeyboardE2E::SetUp();
    }
    void load(const std::string& path) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
        ASSERT_TRUE(waitForAddress(browser.url(path)));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(strip().currentIndex()); }));
    }
    PageSafety& safety() { return browser.window()->pageSafety(); }
};

// A storm of window.open on load opens nothing and is counted in the address box; a link and
// a button the user clicks still open tabs; a blocked one opens from the mark's menu; a site
// always allowed opens its pop-ups.
TEST_F(SafetyE2E, APopupStormIsBlockedWhileClicksOpenTabs) {
    load("/storm?n=30");
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return safety().popups().blocked(browser.currentBrowser()).size() == 30; }));
    // A round trip to the page after its storm: whatever it asked for has been answered (and a
    // pop-up let through would have its tab at once).
    browser.runScript(browser.currentBrowser(), "document.title");
    EXPECT_EQ(strip().count(), 1);
    EXPECT_TRUE(safety().popupMark()->isVisible());
    EXPECT_EQ(safety().popupMark()->text(), "已拦截 30 个弹窗");
    EXPECT_EQ(requestsFor("/a?q=0"), 0);

    click("link");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().currentIndex() == 1; }));
    click("button");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 3; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/a?q=clicked") == 1; }));

    press(Qt::Key_1, Qt::ControlModifier);
    QMenu* menu = safety().blockedPopupsMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 32);  // thirty addresses, a separator, 始终允许此网站弹出窗口
    EXPECT_TRUE(actions[5]->toolTip().endsWith("/a?q=5"));
    actions[5]->trigger();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 4; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return requestsFor("/a?q=5") == 1; }));
    press(Qt::Key_1, Qt::ControlModifier);
    actions.back()->trigger();
    delete menu;
    EXPECT_FALSE(safety().popupMark()->isVisible());

    load("/storm?n=2");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 6; }));
    EXPECT_TRUE(safety().popups().blocked(browser.currentBrowser()).isEmpty());
}

// A killed renderer leaves a page saying so (and no bar saying it hangs), its tab marked, and
// 重新加载 brings the page back;
// a tab whose renderer died in the background loads again when chosen. The browser stays.
TEST_F(SafetyE2E, AKilledRendererIsExplainedAndReloads) {
    const auto killRenderer = [&](BrowserKey key) {
        const qint64 pid = browser.engine().view(key)->page()->renderProcessPid();
        ASSERT_GT(pid, 0);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    };
    const BrowserKey first = browser.currentBrowser();
    killRenderer(first);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return safety().cover()->isVisible(); }));
    EXPECT_EQ(safety().cover()->heading(), "喔唷，网页崩溃了！");
    EXPECT_TRUE(safety().cover()->text().contains("终止"));
    EXPECT_EQ(strip().state(1), ui::TabStrip::Crashed);
    // A dead page is no hung page: no 此网页无响应 bar, then or after it loads again. The watchdog
    // looks at the page each second: it has looked long enough to call a page hung.
    const auto watchedFor = [&](int rounds) {
        const std::uint64_t since = safety().watchdogRounds();
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return safety().watchdogRounds() >= since + std::uint64_t(rounds); }, 90000));
    };
    ASSERT_NO_FATAL_FAILURE(watchedFor(PageSafety::kHungMs / 1000 + 2));
    EXPECT_EQ(safety().hungBar(), nullptr);
    safety().cover()->mainButton()->click();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !safety().cover()->isVisible(); }));
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.runScript(first, "document.title").toString() == "页面A"; }));
    EXPECT_NE(strip().state(1), ui::TabStrip::Crashed);
    ASSERT_NO_FATAL_FAILURE(watchedFor(3));  // it asked the page again, and heard it
    EXPECT_EQ(safety().hungBar(), nullptr);

    // Another site in a tab behind, so that it has a renderer of its own.
    std::string other = browser.url("/b");
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    browser.window()->tabs().newBrowser(QString::fromStdString(other));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2 && !loading(2); }));
    press(Qt::Key_1, Qt::ControlModifier);
    const BrowserKey second = browser.window()->tabs().handleAt(2);
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.engine().view(second)->page()->renderProcessPid() > 0 &&
               browser.engine().view(second)->page()->renderProcessPid() !=
                   browser.engine().view(first)->page()->renderProcessPid();
    }));
    killRenderer(second);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return safety().crashed(second); }));
    EXPECT_FALSE(safety().cover()->isVisible());  // the current tab is well
    EXPECT_EQ(strip().state(2), ui::TabStrip::Crashed);
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return browser.runScript(second, "document.title").toString() == "页面B"; }));
    EXPECT_FALSE(safety().cover()->isVisible());
}

// A self-signed certificate stops the page with an interstitial that says why: 返回安全页面
// goes back; 高级 → 继续前往 shows the page, marked 不安全, and holds for that host and that
// certificate for the run, while a second host, or another certificate, is still stopped.
TEST_F(SafetyE2E, ACertificateInterstitialIsPassedForOneHostOnly) {
    HttpsServer https;
    https.server().Get("/.*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(titled("加密页"), "text/html; charset=utf-8");
    });
    https.start();
    PageCover* cover = safety().cover();
    const auto open = [&](const std::string& address) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(address));
    };
    const auto title = [&] {
        return browser.runScript(browser.currentBrowser(), "document.title").toString();
    };

    open(https.url("/one"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
    EXPECT_EQ(cover->heading(), "你的连接不是私密连接");
    EXPECT_TRUE(cover->text().contains("127.0.0.1"));
    EXPECT_TRUE(cover->text().contains("NET::ERR_CERT_AUTHORITY_INVALID"));
    EXPECT_EQ(cover->mainButton()->text(), "返回安全页面");
    // The tab stops turning and says what holds it, not the last page's title.
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return !loading(1) && strip().caption(1) == "隐私设置错误"; }));
    // The cover reaches the window's edges, as the page would.
    EXPECT_EQ(cover->geometry(), QRect(QPoint(0, 0), browser.window()->browserArea()->size()));
    cover->mainButton()->click();
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(waitForAddress(browser.url("/a")));

    open(https.url("/one"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
    cover->advancedToggle()->click();
    ASSERT_TRUE(cover->advancedButton()->isVisible());
    EXPECT_EQ(cover->advancedButton()->text(), "继续前往 127.0.0.1（不安全）");
    cover->advancedButton()->click();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return title() == "加密页"; }));
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return safety().securityMark()->isVisible() && safety().securityMark()->text() == "不安全";
    }));

    open(https.url("/two"));  // the same host: on without asking
    EXPECT_TRUE(waitForAddress(https.url("/two")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !loading(1) && title() == "加密页"; }));
    EXPECT_FALSE(cover->isVisible());

    open(https.url("/one", "localhost"));  // another host is still stopped
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
    EXPECT_TRUE(cover->text().contains("localhost"));
    cover->mainButton()->click();

    // The same host on another port with another key: that certificate was never passed.
    std::atomic<int> asked{0};
    HttpsServer other;
    other.server().Get("/.*", [&](const httplib::Request&, httplib::Response& response) {
        ++asked;
        response.set_content(titled("另一个"), "text/html; charset=utf-8");
    });
    other.start();
    open(other.url("/three"));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
    // The load held at the certificate: the page was never asked for, nor shows.
    EXPECT_TRUE(BrowserHarness::waitFor(
        [&] { return !loading(1) && strip().caption(1) == "隐私设置错误"; }));
    EXPECT_NE(title(), "另一个");
    EXPECT_EQ(asked, 0);
}

// A certificate of each kind the engine refuses stops the page and is named as Chromium names
// it: expired, made for another host (both from an authority the engine trusts, put in the NSS
// database of the test's HOME before the engine starts), and signed by no one known; what the
// server sent never shows behind it.
class CertificateKindsE2E : public BrowserE2E {
protected:
    void SetUp() override {
        if (QProcess::execute("certutil", {"-H"}) < 0) {
            GTEST_SKIP() << "no certutil (libnss3-tools)";
        }
        ASSERT_TRUE(authority.trustIn(qgetenv("HOME").toStdString()));
        startAt("/a");
    }
    TestAuthority authority;
};

TEST_F(CertificateKindsE2E, EachKindIsStoppedAndNamed) {
    struct Case {
        HttpsServer::Kind kind;
        const char* names;
        bool trusted;
        const char* error;
    };
    const auto* safety = &browser.window()->pageSafety();
    for (const Case& c :
         {Case{HttpsServer::Kind::Expired, "IP:127.0.0.1", true, "NET::ERR_CERT_DATE_INVALID"},
          Case{HttpsServer::Kind::SelfSigned, "DNS:www.example.cn", true,
               "NET::ERR_CERT_COMMON_NAME_INVALID"},
          Case{HttpsServer::Kind::SelfSigned, "IP:127.0.0.1", false,
               "NET::ERR_CERT_AUTHORITY_INVALID"}}) {
        SCOPED_TRACE(c.error);
        HttpsServer https(c.kind, c.names, c.trusted ? &authority : nullptr);
        https.server().Get("/.*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(titled("不应显示"), "text/html; charset=utf-8");
        });
        https.start();
        PageCover* cover = safety->cover();
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(https.url("/x")));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return cover->isVisible(); }));
        EXPECT_TRUE(cover->text().contains(c.error)) << cover->text().toStdString();
        EXPECT_NE(browser.runScript(browser.currentBrowser(), "document.title").toString(),
                  "不应显示");
        cover->mainButton()->click();
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return !cover->isVisible(); }));
    }
    // The authority's own certificate for the host is taken without a word.
    HttpsServer good(HttpsServer::Kind::SelfSigned, "IP:127.0.0.1", &authority);
    good.server().Get("/.*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(titled("可信"), "text/html; charset=utf-8");
    });
    good.start();
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(good.url("/ok")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "document.title").toString() == "可信";
    }));
    EXPECT_FALSE(safety->cover()->isVisible());
}

// The engine's page for a network error came from no server: an https address that could not
// be reached shows no lock.
TEST_F(SafetyE2E, ANetworkErrorPageShowsNoLock) {
    browser.window()->commands().loadInCurrentTab("https://127.0.0.1:1/");
    ASSERT_TRUE(waitForAddress("https://127.0.0.1:1/"));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !loading(1); }));
    // A round trip to the error page: what the engine told of it before has all come.
    browser.runScript(browser.currentBrowser(), "document.title");
    QCoreApplication::processEvents();
    EXPECT_FALSE(safety().securityMark()->isVisible());
    load("/b");  // a page again: its mark as usual
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return safety().securityMark()->isVisible() && safety().securityMark()->text() == "不安全";
    }));
}

// Each request shows a bar over the asking tab; 允许 and 拒绝 are kept for the origin and
// answer the next visit at once; closing the bar or leaving the page refuses without keeping;
// a granted notification reaches the desktop; what no bar asks about is refused; 设置 lists the
// kept answers and removes them. The engine's own memory of answers decides nothing.
TEST_F(SafetyE2E, PermissionsAreAskedInABarAndKept) {
    PermissionRequests& permissions = safety().permissions();
    const auto title = [&] {
        return browser.runScript(browser.currentBrowser(), "document.title").toString();
    };
    const auto barAsking = [&](const QString& question) {
        ui::InfoBar* bar = nullptr;
        BrowserHarness::waitFor([&] {
            bar = permissions.barFor(browser.currentBrowser());
            return bar != nullptr && bar->isVisible();
        });
        EXPECT_TRUE(bar != nullptr && bar->text() == question)
            << (bar != nullptr ? bar->text().toStdString() : "no bar");
        return bar;
    };
    const auto press = [](ui::InfoBar* bar, const QString& caption) {
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    };
    QSignalSpy notified(&safety(), &PageSafety::notificationShown);

    load("/notify");
    ui::InfoBar* bar = barAsking("127.0.0.1 想要向你显示通知");
    ASSERT_NE(bar, nullptr);
    press(bar, "允许");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return title() == "granted"; }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return notified.count() == 1; }));
    EXPECT_EQ(notified.value(0).value(0).toString(), "标题");
    // What no bar asks about is refused without one, whatever else the site may do: a site
    // that may show notifications reads no clipboard.
    QGuiApplication::clipboard()->setText("剪贴板里的字");
    load("/clipboard");
    click("read");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return title() == "NotAllowedError"; }))
        << title().toStdString();
    EXPECT_EQ(permissions.barFor(browser.currentBrowser()), nullptr);

    load("/where");
    bar = barAsking("127.0.0.1 想要使用你的位置信息");
    ASSERT_NE(bar, nullptr);
    press(bar, "拒绝");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return title() == "denied:1"; }));
    load("/where");  // answered at once from what was kept
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return title() == "denied:1"; }));
    EXPECT_EQ(permissions.barFor(browser.currentBrowser()), nullptr);

    load("/camera");
    bar = barAsking("127.0.0.1 想要使用你的摄像头");
    ASSERT_NE(bar, nullptr);
    press(bar, "✕");
    // Refused: the current engine names every capture it refuses AbortError.
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return title() == "NotAllowedError" || title() == "AbortError";
    })) << title().toStdString();
    load("/camera");  // not kept: asked again, and leaving the page refuses
    ASSERT_NE(barAsking("127.0.0.1 想要使用你的摄像头"), nullptr);
    load("/a");
    EXPECT_EQ(permissions.barFor(browser.currentBrowser()), nullptr);

    SettingsWindow settings(browser.runDirectory(), nullptr, &browser.window()->siteSettings());
    QTreeWidget* list = settings.permissionList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Kept by the site's origin, as either engine names it.
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), browser.url("/"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), "通知");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "允许");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "位置信息");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "拒绝");
    list->topLevelItem(1)->setSelected(true);
    settings.removeSelectedPermissions();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    load("/where");  // asked again once forgotten
    EXPECT_NE(barAsking("127.0.0.1 想要使用你的位置信息"), nullptr);
}

// From a page's second dialog on, 禁止此网页再显示对话框 silences it: its loop of alerts goes
// on without a dialog, and the browser is free.
TEST_F(SafetyE2E, ADialogLoopIsStoppedByTheUser) {
    int opened = 0;
    bool offeredFirst = true;
    QObject::connect(&safety().dialogs(), &PageDialogs::dialogOpened,
                     [&](PageDialogWindow* window) {
                         ++opened;
                         if (opened == 1) {
                             offeredFirst = window->silenceBox() != nullptr;
                         } else if (opened == 2 && window->silenceBox() != nullptr) {
                             window->silenceBox()->setChecked(true);
                         }
                         QTimer::singleShot(50, window, [window] { window->finish(1); });
                     });
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/nag")));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        const QString title = browser.window()->tabs().tabText(1, 2);
        return title.startsWith('n') && title.mid(1).toInt() > 20;
    }));
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(offeredFirst);
    EXPECT_TRUE(safety().dialogs().silenced(browser.currentBrowser()));
    load("/b");  // a new page may show dialogs again
    EXPECT_FALSE(safety().dialogs().silenced(browser.currentBrowser()));
}

// A page that loops in script gets a bar; 关闭网页 ends its renderer and leaves the tab with the
// crashed page's cover and 重新加载 (it closed the whole tab), and the browser goes on.
TEST_F(SafetyE2E, APageLoopingInScriptCanBeClosed) {
    browser.window()->tabs().newBrowser(QString::fromStdString(browser.url("/hang")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return safety().hungBar() != nullptr; }, 30000));
    ui::InfoBar* bar = safety().hungBar();
    EXPECT_TRUE(bar->text().startsWith("此网页无响应"));
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
        if (button->text() == "关闭网页") {
            button->click();
        }
    }
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return safety().cover()->isVisible(); }));
    EXPECT_EQ(strip().count(), 2);
    EXPECT_EQ(safety().cover()->mainButton()->text(), "重新加载");
    EXPECT_EQ(safety().hungBar(), nullptr);
    load("/b");
    EXPECT_EQ(browser.runScript(browser.currentBrowser(), "document.title").toString(), "页面B");
}

// A beforeunload prompt may hold a tab back once; closing it again closes it.
TEST_F(SafetyE2E, ABeforeUnloadPromptHoldsATabBackOnlyOnce) {
    browser.window()->tabs().newBrowser(QString::fromStdString(browser.url("/stay")));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2 && !loading(2); }));
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().currentIndex() == 2; }));
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        return browser.runScript(browser.currentBrowser(), "!!document.getElementById('p')")
            .toBool();
    }));
    click("p");  // the prompt needs the user to have touched the page
    int prompts = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++prompts;
            box->reject();  // stay on the page
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<PageDialogWindow*>(widget);
                dialog && dialog->isVisible()) {
                ++prompts;
                dialog->finish(0);
            }
        }
    });
    answer.start(50);
    browser.window()->tabSet().onTabCloseClicked(2);
    // The page asked, and was answered to stay (or it closed without asking).
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return prompts >= 1 || strip().count() == 1; }));
    if (strip().count() == 2) {
        browser.window()->tabSet().onTabCloseClicked(2);  // once more: it goes
    }
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 1; }));
    EXPECT_LE(prompts, 1);
}

}  // namespace
}  // namespace tarvel::test
