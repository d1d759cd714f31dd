// Full screen under a real window manager (openbox), which places and sizes windows itself and
// answers the window's state changes later than it asks for them.
#include <xcb/xcb.h>

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <utility>

#include "browser/boss_key/boss_key.h"
#include "browser/boss_key/boss_key_settings.h"
#include "browser/safety/page_dialogs.h"
#include "browser/safety/page_safety.h"
#include "browser/site_settings/preferences.h"
#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class WindowStateE2E : public BrowserE2E {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TARVEL_WINDOW_MANAGER")) {
            GTEST_SKIP() << "no window manager on this display";
        }
        browser.page("/full", titled("全屏",
                                     "<div id='v' style='height:2000px' onclick=\""
                                     "if (!document.fullscreenElement) "
                                     "document.documentElement.requestFullscreen()\">click</div>"));
        startAt("/a");
        window = browser.window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->installEventFilter(&sizes);
    }
    // A page's file chooser, opened while the windows are hidden or open when the key is
    // pressed, answered by the user once they are back.
    void answerAFileChooserAroundTheKey(bool openBeforeTheKey);
    // The key as a user presses it, through the X server and the window manager.
    void press(const char* key) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        browser.currentView()->focusProxy()->setFocus();
        ASSERT_EQ(QProcess::execute("xdotool", {"key", key}), 0);
    }
    // What the window is like now, for a failure's message.
    std::string state() {
        QString text;
        QDebug(&text) << window->geometry() << window->windowState() << window->isFullScreenOn()
                      << window->browserArea()->geometry()
                      << visibleAt(QPoint(window->width() / 2, 30));
        return text.toStdString();
    }
    // Full screen: the window covers the screen and the page the window, nothing over it.
    bool fullScreen() {
        const QSize screen = window->screen()->geometry().size();
        return BrowserHarness::waitFor([&] {
            return window->isFullScreenOn() && window->isFullScreen() &&
                   window->geometry().size() == screen &&
                   window->browserArea()->geometry() == QRect(QPoint(0, 0), screen) &&
                   visibleAt(QPoint(screen.width() / 2, 30)) == window->browserArea();
        });
    }
    // Back as it was: the state, the size, and the chrome over the page.
    bool restored(bool maximised, const QRect& normal) {
        return BrowserHarness::waitFor([&] {
            const QWidget* box = toolbar().addressBox();
            const bool state = maximised ? window->isMaximized() && window->size() == maximisedSize
                                         : !window->isMaximized() && window->geometry() == normal;
            return state && !window->isFullScreen() && !window->isFullScreenOn() &&
                   window->browserArea()->geometry() ==
                       QRect(0, 87, window->width(), window->height() - 87) &&
                   box->isVisible() && visibleAt(box->geometry().center()) == box &&
                   strip().isVisible();
        });
    }
    // The page area lies in the browser area: its widgets count as the area.
    QWidget* visibleAt(QPoint point) {
        QWidget* w = window->childAt(point);
        while (w != nullptr && w->parentWidget() != window) {
            w = w->parentWidget();
        }
        return w;
    }

    // Every size the window took, in order.
    struct Sizes : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                seen.push_back(static_cast<QResizeEvent*>(event)->size());
            }

            return false;
        }
        std::vector<QSize> seen;
    } sizes;
    MainWindow* window = nullptr;
    QSize maximisedSize;
};

// F11 again and again from a maximised window: each time full screen with the page alone, and
// back to the maximised window with its tab strip, toolbar and address box; never by way of the
// window's normal size.
TEST_F(WindowStateE2E, F11FromAMaximisedWindowComesBackMaximised) {
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isMaximized(); }));
    maximisedSize = window->size();
    const QRect normal = window->normalGeometry();
    for (int round = 0; round < 2; ++round) {
        press("F11");
        EXPECT_TRUE(fullScreen()) << round << state();
        press("F11");
        EXPECT_TRUE(restored(true, normal)) << round << state();
    }
    for (const QSize& size : sizes.seen) {
        EXPECT_NE(size, normal.size()) << "passed through the normal size";
    }
}

// A normal window keeps its place and size through full screen.
TEST_F(WindowStateE2E, F11FromANormalWindowComesBackToItsGeometry) {
    window->showNormal();
    window->setGeometry(120, 90, 900, 560);
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return !window->isMaximized() && window->size() == QSize(900, 560); }));
    const QRect normal = window->geometry();
    press("F11");
    EXPECT_TRUE(fullScreen()) << state();
    press("F11");
    EXPECT_TRUE(restored(false, normal)) << state();
}

// A video's full screen, then Esc: the maximised window as before.
TEST_F(WindowStateE2E, APagesFullScreenEndsWithEscBackToTheWindow) {
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isMaximized(); }));
    maximisedSize = window->size();
    ASSERT_TRUE(loadAndWait("/full"));
    // A real click (full screen needs the user's gesture), as the mouse gives it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.currentView()));
    const QPoint at = browser.currentView()->mapToGlobal(QPoint(40, 40));
    for (int attempt = 0; attempt < 5 && window->fullScreen().page() == 0; ++attempt) {
        ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()),
                                                QString::number(at.y()), "click", "1"}),
                  0);
        BrowserHarness::waitFor([&] { return window->fullScreen().page() != 0; }, 3000);
    }
    ASSERT_NE(window->fullScreen().page(), 0u);
    EXPECT_TRUE(fullScreen()) << state();
    press("Escape");
    EXPECT_TRUE(restored(true, {})) << state();
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return !browser.runScript(browser.currentBrowser(), "!!document.fullscreenElement")
                    .toBool();
    }));
}

// The X window ids the window manager lists as managed (what a task bar shows).
std::vector<unsigned long> managedWindows() {
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST"});
    xprop.waitForFinished();
    std::vector<unsigned long> ids;
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QString& part : text.section('#', 1).split(',', Qt::SkipEmptyParts)) {
        ids.push_back(part.trimmed().toULong(nullptr, 16));
    }
    return ids;
}

bool managed(const QWidget* window) {
    const auto ids = managedWindows();
    return std::find(ids.begin(), ids.end(), window->winId()) != ids.end();
}

// 老板键: every window out of sight and out of the task bar at once, every page quiet; pressed
// again, each window back at its place and size, on the same tab, with the sound as it was.
TEST_F(WindowStateE2E, TheBossKeyHidesEveryWindowAndBringsThemBackAsTheyWere) {
    ASSERT_NE(window->bossKey(), nullptr);
    ASSERT_EQ(window->bossKey()->state(), ui::GlobalHotKey::Grab::Done);
    window->showNormal();
    window->setGeometry(60, 50, 820, 520);
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return !window->isMaximized() && window->size() == QSize(820, 520); }));
    window->tabSet().newTab();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().count() == 2; }));
    window->tabSet().showTab(1);
    const BrowserKey first = window->tabs().handleAt(1);
    const BrowserKey second = window->tabs().handleAt(2);
    browser.engine().setMuted(second, true);  // muted by the user before
    MainWindow* other =
        window->openNewWindow(QString::fromStdString(browser.url("/b")), QRect(400, 300, 700, 420));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return managed(window) && managed(other); }));
    const QRect mainPlace = window->geometry();
    const QRect otherPlace = other->geometry();

    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return !window->isVisible() && !other->isVisible(); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return !managed(window) && !managed(other); }));
    EXPECT_TRUE(browser.engine().isMuted(first));
    EXPECT_TRUE(other->engine().isMuted(other->tabs().handleAt(1)));

    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isVisible() && other->isVisible(); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return window->geometry() == mainPlace && other->geometry() == otherPlace;
    })) << state()
        << " " << other->geometry().x() << "," << other->geometry().y();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return managed(window) && managed(other); }));
    EXPECT_EQ(strip().currentIndex(), 1);
    EXPECT_FALSE(browser.engine().isMuted(first));
    EXPECT_TRUE(browser.engine().isMuted(second));
    EXPECT_FALSE(other->engine().isMuted(other->tabs().handleAt(1)));
}

// Whether X shows the window: mapped, on the screen.
bool mapped(const QWidget* window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window->winId())), nullptr);
    const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    xcb_disconnect(c);
    return viewable;
}

// Once the X server has done all the program asked of it so far (a window it showed, it was
// asked to map): a round trip on the program's own connection, after its pending events.
void syncWithX() {
    QCoreApplication::processEvents();
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A window the program shows while out of sight counts as shown, yet was never given to X to
// map.
bool shownButHeld(const QWidget* window) {
    return window != nullptr && window->isVisible() &&
           (window->windowHandle() == nullptr || !window->windowHandle()->isVisible());
}

// Every window of the program X shows.
std::vector<QWidget*> mappedWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->testAttribute(Qt::WA_WState_Created) && mapped(window)) {
            shown.push_back(window);
        }
    }
    return shown;
}

// While the boss key has the windows hidden, what comes meanwhile stays off the screen: a
// page's alert on a timer of its own (it waits, unanswered), a new window and a new tab (its
// page quiet); pressed again, they come with the windows, the alert in front.
TEST_F(WindowStateE2E, WhatComesWhileTheBossKeyHidesTheWindowsWaitsForThem) {
    ASSERT_NE(window->bossKey(), nullptr);
    ASSERT_EQ(window->bossKey()->state(), ui::GlobalHotKey::Grab::Done);
    // The alert holds the page in a loop of its own: the checks run inside it.
    bool checked = false;
    const auto whileAlertWaits = [&](QPointer<PageDialogWindow> alert) {
        MainWindow* other = window->openNewWindow(QString::fromStdString(browser.url("/b")),
                                                  QRect(400, 300, 700, 420));
        ASSERT_NE(other, nullptr);
        window->tabs().newBrowser(QString::fromStdString(browser.url("/b")));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->tabs().tabCount() == 2; }));
        const BrowserKey later = window->tabs().handleAt(2);
        EXPECT_TRUE(browser.engine().isMuted(later));
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return other->isVisible(); }));
        EXPECT_TRUE(shownButHeld(alert) && shownButHeld(other));
        ASSERT_NO_FATAL_FAILURE(syncWithX());
        EXPECT_TRUE(mappedWindows().empty());
        EXPECT_FALSE(managed(alert) || managed(other));
        ASSERT_FALSE(alert.isNull());  // still waiting for its answer

        ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
        ASSERT_TRUE(BrowserHarness::waitFor(
            [&] { return !alert.isNull() && mapped(alert) && mapped(window) && mapped(other); }));
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return QApplication::activeWindow() == alert; }));
        EXPECT_FALSE(browser.engine().isMuted(later));
    };
    QObject::connect(&window->pageSafety().dialogs(), &PageDialogs::dialogOpened,
                     [&](PageDialogWindow* shown) {
                         QTimer::singleShot(0, shown, [&, shown] {
                             const QPointer<PageDialogWindow> alert(shown);
                             whileAlertWaits(alert);
                             if (alert != nullptr) {
                                 alert->finish(1);
                             }
                             checked = true;
                         });
                     });
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !window->isVisible(); }));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return mappedWindows().empty(); }));
    browser.runScript(browser.currentBrowser(), "setTimeout(() => alert('到点了'), 300)");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return checked; }, 60000));
    if (window->bossKey()->windowsHidden()) {
        window->bossKey()->toggle();
    }
}

// Runs when a window of that kind is shown, once the event that showed it is done: inside the
// loop of a dialog that waits in exec().
template <typename Window>
class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void(Window*)> then) : then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<Window*>(watched); window != nullptr && then_) {
                QTimer::singleShot(0, window,
                                   [window, then = std::exchange(then_, {})] { then(window); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(Window*)> then_;
};

// A page's file chooser and the boss key: opened while the windows are hidden (on the user's
// click, once its document is hidden — where the engine opens one for a page out of sight) or
// open when the key is pressed, the engine's chooser waits in exec(), off the screen; pressed
// again, it comes in front still waiting, and the user's answer reaches the page — it was cancelled
// (as the windows came back, or as they went) and the window took no more clicks.
void WindowStateE2E::answerAFileChooserAroundTheKey(bool openBeforeTheKey) {
    ASSERT_NE(window->bossKey(), nullptr);
    ASSERT_EQ(window->bossKey()->state(), ui::GlobalHotKey::Grab::Done);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picked = folder.filePath("选中.txt");
    {
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    browser.page("/pick", titled("选文件",
                                 "<input type='file' id='f'>"
                                 "<div id='go' style='height:300px' onclick=\""
                                 "const f = document.getElementById('f'); "
                                 "f.oncancel = () => document.title = '未选'; "
                                 "if (window.now) { f.click(); return; } "
                                 "document.addEventListener('visibilitychange', () => { "
                                 "if (document.hidden) f.click(); })"
                                 "\">go</div>"));
    {
        ASSERT_TRUE(loadAndWait("/pick"));
        browser.runScript(browser.currentBrowser(),
                          openBeforeTheKey ? "window.now = true" : "window.now = false");
        // The user answers once the chooser is on the screen again, in front.
        QPointer<QFileDialog> chooser;
        bool answered = false;
        QTimer user;
        user.setInterval(50);
        QElapsedTimer waited;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (chooser.isNull() || !mapped(chooser) || QApplication::activeWindow() != chooser) {
                if (!chooser.isNull() && waited.hasExpired(20000)) {
                    user.stop();
                    ADD_FAILURE() << "the chooser is not in front: mapped " << mapped(chooser)
                                  << ", active " << QApplication::activeWindow();
                    chooser->reject();
                }
                return;
            }
            user.stop();
            // The name typed into the chooser's name field, then 打开.
            auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(picked);
            QMetaObject::invokeMethod(chooser, "accept");
            answered = true;
        });
        bool checked = false;
        WhenShown<QFileDialog> shown([&](QFileDialog* opened) {
            chooser = opened;
            if (openBeforeTheKey) {
                // In front of the user, who then presses the key.
                EXPECT_TRUE(BrowserHarness::waitFor(
                    [&] { return mapped(chooser) && QApplication::activeWindow() == chooser; }));
                EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
                EXPECT_TRUE(BrowserHarness::waitFor(
                    [&] { return window->bossKey()->windowsHidden() && mappedWindows().empty(); }));
            } else {
                EXPECT_TRUE(window->bossKey()->windowsHidden());
                EXPECT_TRUE(shownButHeld(chooser));
                syncWithX();
                EXPECT_TRUE(mappedWindows().empty());
            }
            EXPECT_TRUE(BrowserHarness::waitFor([&] { return !managed(chooser); }));
            checked = true;
            // The key again, taken in the chooser's own loop.
            EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
            waited.start();
            user.start();
        });
        click("go");
        if (!openBeforeTheKey) {
            ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
        }
        // The engine may refuse a chooser to a page out of sight, as Chromium does: the page
        // hears it cancelled at once, and nothing of the program comes on the screen meanwhile.
        const auto refused = [&] {
            return !openBeforeTheKey && !checked && browser.currentView()->title() == "未选";
        };
        ASSERT_TRUE(BrowserHarness::waitFor([&] { return checked || refused(); }, 60000));
        if (refused()) {
            EXPECT_TRUE(window->bossKey()->windowsHidden());
            syncWithX();
            EXPECT_TRUE(mappedWindows().empty());
            EXPECT_TRUE(chooser.isNull());
            EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+grave"}), 0);
            EXPECT_TRUE(BrowserHarness::waitFor([&] { return mapped(window); }));
            return;
        }
        EXPECT_TRUE(BrowserHarness::waitFor([&] {
            return browser
                       .runScript(browser.currentBrowser(),
                                  "(f => f.files.length ? f.files[0].name : '')"
                                  "(document.getElementById('f'))")
                       .toString() == "选中.txt";
        })) << (answered ? "the answer did not reach the page" : "the chooser was cancelled");
        EXPECT_TRUE(BrowserHarness::waitFor([&] { return mapped(window); }));
        if (window->bossKey()->windowsHidden()) {
            window->bossKey()->toggle();
        }
    }
}

TEST_F(WindowStateE2E, APagesFileChooserOpenedWhileHiddenComesBackWaitingForTheUser) {
    answerAFileChooserAroundTheKey(false);
}

// Holds a key on the root window from a connection of its own: another program, for X.
class OtherProgramsGrab {
public:
    OtherProgramsGrab(xcb_keysym_t keysym, uint16_t modifiers) : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c_,
            xcb_get_keyboard_mapping(
                c_, setup->min_keycode,
                static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int count = xcb_get_keyboard_mapping_keysyms_length(map);
        for (int i = 0; i < count; ++i) {
            if (syms[i] == keysym) {
                keycode_ =
                    static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
                break;
            }
        }
        free(map);
        const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
        const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                  XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        for (const uint16_t lock : locks) {
            xcb_grab_key(c_, 1, root, modifiers | lock, keycode_, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC);
        }
        sync();
    }
    ~OtherProgramsGrab() { xcb_disconnect(c_); }
    bool holds() const { return keycode_ != 0; }

private:
    void sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_;
    xcb_keycode_t keycode_ = 0;
};

// When another program holds the key, 设置 says so and offers a free one, which then works.
TEST_F(WindowStateE2E, ABossKeyAnotherProgramHoldsIsNamedWithAFreeOneOffered) {
    window->bossKey()->setKey(QString());  // as if the other program had come first
    OtherProgramsGrab other(0x60 /* grave */, XCB_MOD_MASK_CONTROL);
    ASSERT_TRUE(other.holds());
    BossKeySettings settings(*window->bossKey(), window->siteSettings());
    EXPECT_EQ(settings.status()->text().toStdString(), "Ctrl+` 已被其他程序占用");
    ASSERT_FALSE(settings.offer()->isHidden());
    EXPECT_EQ(settings.offer()->text(), "改用 Ctrl+Alt+`");
    settings.offer()->click();
    EXPECT_EQ(settings.status()->text().toStdString(), "已启用");
    EXPECT_EQ(Preferences(window->siteSettings()).get(preferences::kBossKey), "Ctrl+Alt+`");

    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+grave"}), 0);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return !window->isVisible(); }));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+grave"}), 0);
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return window->isVisible(); }));
    settings.enabledBox()->setChecked(false);  // off: the key is let go
    EXPECT_EQ(window->bossKey()->state(), ui::GlobalHotKey::Grab::Unavailable);
}

}  // namespace
}  // namespace tarvel::test
