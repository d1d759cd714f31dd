// Hostile pages together, on the real engine: the window keeps answering and every tab they
// are in can be closed.
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "browser/safety/page_dialogs.h"
#include "browser/safety/page_safety.h"
#include "browser/safety/popup_blocker.h"
#include "tests/e2e/browser_fixture.h"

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
    for (int tab = 2; tab <= 6; ++tab) {  // each shown a while, as a user looks through them
        strip().setCurrentIndex(tab);
        window->tabSet().onTabSelected(tab);
        QTest::qWait(1500);
    }
    EXPECT_GT(turns, 50);           // seven and a half seconds: the loop kept turning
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

}  // namespace
}  // namespace tarvel::test
