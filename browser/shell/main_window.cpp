/*
 * Builds a browser window from its parts and passes events between them: what pages report goes to
 * the tabs, toolbar, history, filters and full-screen state, while toolbar buttons, keys and menus
 * meet in one table of commands. Parts are handed small callbacks that look up the current tab or
 * browser at the moment of the call. The same code serves the main window, which has no opener,
 * private windows with an off-the-record engine, and further windows with a sibling engine; these
 * two kinds hang from the main window and use its password vault and content filter. Construction
 * order matters, because later parts are handed earlier ones and the engine starts near the end.
 * Closing takes the dependent windows first, then this window's session and pages; when the main
 * window goes, the application quits.
 */
#include "browser/shell/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

#include "browser/boss_key/boss_key.h"
#include "browser/boss_key/quiet_pages.h"
#include "browser/commands/accelerator_table.h"
#include "browser/downloads/downloads_list.h"
#include "browser/downloads/downloads_mark.h"
#include "browser/downloads/downloads_window.h"
#include "browser/engine/engine.h"
#include "browser/engine/page_events.h"
#include "browser/favourites/vuzaziz_link.h"
#include "browser/filtering/content_filter.h"
#include "browser/filtering/page_filter.h"
#include "browser/gestures/mouse_gestures.h"
#include "browser/gestures/super_drag.h"
#include "browser/history/history_service.h"
#include "browser/history/history_store.h"
#include "browser/history/history_window.h"
#include "browser/navigation/dropped_text.h"
#include "browser/navigation/host_display.h"
#include "browser/navigation/search_engines.h"
#include "browser/navigation/selection_search.h"
#include "browser/navigation/typed_text.h"
#include "browser/page_tools/dev_tools.h"
#include "browser/page_tools/find_bar.h"
#include "browser/page_tools/page_tools.h"
#include "browser/passwords/password_manager.h"
#include "browser/passwords/password_vault.h"
#include "browser/plugins/forced_viewing.h"
#include "browser/reading/chinese_conversion.h"
#include "browser/reading/night_mode.h"
#include "browser/reading/reader_view.h"
#include "browser/safety/outdated_engine_notice.h"
#include "browser/safety/page_safety.h"
#include "browser/safety/popup_blocker.h"
#include "browser/screenshot/screenshot_tool.h"
#include "browser/session/session_keeper.h"
#include "browser/settings/clear_data_window.h"
#include "browser/settings/home_page.h"
#include "browser/settings/settings_window.h"
#include "browser/shell/address_suggestions.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/full_screen_layout.h"
#include "browser/shell/glyph_warmup.h"
#include "browser/shell/key_bindings.h"
#include "browser/shell/link_bubble.h"
#include "browser/shell/navigation_menu.h"
#include "browser/shell/page_event_handler.h"
#include "browser/shell/resources.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_menu.h"
#include "browser/shell/tab_set.h"
#include "browser/shell/tab_strip_drops.h"
#include "browser/shell/toolbar.h"
#include "browser/shell/typed_loads.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "browser/startup/desktop_shortcut.h"
#include "browser/storage/browser_database.h"
#include "browser/storage/store_notices.h"
#include "common/ui/edit_box.h"
#include "common/ui/global_hot_key.h"
#include "common/ui/image_button.h"
#include "common/ui/info_bar.h"
#include "common/ui/page_bars.h"
#include "common/ui/tab_strip.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

// The strip is 28 high from here, so it ends at 48, and the pages begin at 20 + 67 = 87.
// paintMainWindow uses literals measured from the same top (its last chrome line is at 20 + 66 =
// 86, one row above the pages), so a changed height has to be changed there too.
constexpr int kStripTop = 20;      // T: the tab strip's top
constexpr int kChromeHeight = 67;  // the toolbar's band under the strip, above the pages
// What the tab strip leaves free of the window's width, for the caption buttons: as first made,
// and at every layout after.
constexpr int kStripSpareAtStart = 100;
// The strip starts at x 10, so a width of w - 110 ends it 100 pixels before the right edge: in a
// window 805 wide it covers 10 to 705.
constexpr int kStripSpare = 110;

// A private window's engine goes once it no longer waits inside one of its own calls.
void retireWhenIdle(std::unique_ptr<Engine> engine) {
    // The timer belongs to the application, not to the window, because the window is being
    // destroyed when this is called and the wait has to outlast it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(100);
    // From here the lambda alone holds the engine, as a raw pointer. It looks every 100 ms and
    // deletes the engine on the first tick that finds it idle.
    QObject::connect(timer, &QTimer::timeout, [timer, engine = engine.release()] {
        if (engine->idle()) {
            delete engine;
            // The timer's own signal is being handled at this point, so it can't be deleted on the
            // spot; deleteLater leaves that to the event loop.
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace

// The short form makes the main window: no opener, no engine of its own, not private, number 0,
// nothing to restore, and a null place, which shows it maximised.
MainWindow::MainWindow(std::filesystem::path runDirectory, Engine& engine, PluginChoice plugin,
                       HistoryStore* history, VuzazizLink* favourites, BrowserDatabase* store)
    : MainWindow(std::move(runDirectory), engine, std::move(plugin), history, favourites, store,
                 nullptr, nullptr, false, 0, QString(), false, QRect()) {}

// The kind of window follows from opener and privateWindow: no opener is the main window, an
// opener with privateWindow a private one, an opener without it a further one, numbered from 1.
// engine_ is bound to *ownEngine_ when there is one, and members are initialised in the order the
// class declares them, so ownEngine_ has to be declared before engine_. A private window drops the
// history but still reads the stored settings, with site values held for this window only.
MainWindow::MainWindow(std::filesystem::path runDirectory, Engine& engine, PluginChoice plugin,
                       HistoryStore* history, VuzazizLink* favourites, BrowserDatabase* store,
                       MainWindow* opener, std::unique_ptr<Engine> ownEngine, bool privateWindow,
                       int number, QString firstAddress, bool restoring, QRect place)
    : runDirectory_(std::move(runDirectory)),
      ownEngine_(std::move(ownEngine)),
      engine_(ownEngine_ != nullptr ? *ownEngine_ : engine),
      opener_(opener),
      private_(privateWindow),
      windowNumber_(number),
      store_(store),
      plugin_(std::move(plugin)),
      history_(!privateWindow ? history : nullptr),
      favourites_(favourites),
      siteSettings_(std::make_unique<SiteSettings>(
          store != nullptr && store->isOpen() ? &store->database() : nullptr,
          !privateWindow ? SiteSettings::SiteValues::Kept
                         : SiteSettings::SiteValues::ForThisWindow)),
      fullScreen_(
          FullScreenState::Hooks{[this](bool on) { layOutFullScreen(on); },
                                 [this](BrowserKey page) { engine_.exitFullScreen(page); }}) {
    // Comes before the other steps because it makes browserArea_, which the engine, the page
    // safety, the gestures and the screenshot tool are given later.
    setUpWindow();
    // 1. the desktop launcher
    if (opener == nullptr) {
        ensureDesktopShortcut();
    }
    // 4. the frame: tab strip, address box and toolbar, with the tabs and their page events
    makeFrame();
    // Makes pageBars_, through which showInfoBar works, so it has to precede whatever shows a bar:
    // the session's crash notice, the start bars, the password and reading parts.
    makePageTools();
    // Has to precede makeSession, whose held-back tabs go to pageSafety_, and makeContentFilter,
    // which sets the advert check on its popup blocker.
    makePageSafety();
    // Null for a private window and when the store is absent or not open. The session and the
    // download list then get no table to write to.
    SqliteDatabase* database =
        store != nullptr && store->isOpen() && !isPrivate() ? &store->database() : nullptr;
    makeSession(database);
    makeDownloads(database);
    // Follows makeSession because the main window asks session_ here and now whether it restores
    // and which further windows it kept.
    chooseFirstPage(firstAddress, restoring);
    connectToolbar();
    // 5. the frame's paint routine
    setPaintRoutine([this](QPainter& p, int w, int h) { paintMainWindow(p, w, h); });
    setCaptionInk(private_ ? QColor(235, 235, 240) : QColor(90, 90, 96));  // on the frame
    strip_->setOnDarkBand(private_);
    setCloseRoutine([this] { return closeWindow(); });
    // 7. the suggestion popup, hidden
    makeSuggestions();
    // 8. Alt+A anywhere opens the favourites
    if (opener == nullptr) {
        // Registered by the main window alone, so one press asks once for the favourites however
        // many windows are open.
        hotKey_ = std::make_unique<ui::GlobalHotKey>([this] { emit favouritesRequested(); });
        hotKey_->registerAltA();
        makeBossKey();
    }
    // The keyboard: what users expect of a browser, beside the mouse.
    setWindowCommands();
    // The loading test is a callback because the answer changes with the tab and its load;
    // KeyBindings asks again when it needs to know, and the strip's state for the current tab is
    // the single source for it.
    keys_ = new KeyBindings(this, browserArea_, commands_->handlers(), events_->events(), [this] {
        return strip_->state(tabSet_->currentTab()) == ui::TabStrip::Loading;
    });
    // 10. the frame's size-change routine
    setResizeRoutine([this](int w) { layoutMainWindow(w); });
    showStartBars(history, store);

    // 2. the engine; it reports readiness from the event loop, when all of the above exists
    engine_.start(events_.get(), browserArea_);
    // The parts from here on are made after start() has returned, but still before the event loop
    // runs again. That is why they too are listening when the engine first reports, and why
    // nothing between start() and the end of the constructor may run a nested event loop.
    makeContentFilter();
    makeLinkBubble();
    makeMouseGestures();
    makeReading();
    makePasswords();

    // 3. shown maximised (a window made for a dragged tab: where it was let go)
    if (place.isNull()) {
        showMaximized();
    } else {
        setGeometry(place);
        show();
    }
    // Called by hand as well as through the resize routine, so the toolbar, strip and downloads
    // mark have their places even if showing the window brought no change of size.
    layoutMainWindow(width());

    // The suggestions' glyphs drawn ahead, while the window waits for the engine.
    QFont listFont = popup_->list()->font();
    QFont boldFont = listFont;
    boldFont.setBold(true);
    GlyphWarmup::start({listFont, boldFont}, this);
}

void MainWindow::setUpWindow() {
    initResources();
    // Closing deletes the window, through the event loop. Whoever keeps a pointer to one therefore
    // holds a QPointer and tests it, as the two window lists do.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(isPrivate() ? QStringLiteral("隐私窗口 - Tarvel浏览器")
                               : QStringLiteral("Tarvel浏览器"));
    setWindowIcon(QIcon(QStringLiteral(":/toolbar/tarvel.png")));
    setFont(ui::uiFont(9));
    // Reaches down to the lower edge of the tab strip: 20 + 28 = 48, with the same 28 that the
    // strip's geometry uses.
    setCaptionHeight(kStripTop + 28);
    setMinimumSize(560, 240);
    setGeometry(50, 50, 805, 465);
    // The browser area: the engine shows its browsers in it.
    browserArea_ = new QWidget(this);
    browserArea_->setGeometry(pageArea());
    // Full-screen layout asks isFullScreenOn again a moment after it was applied, so it gets a
    // callback and not the value of the time.
    fullScreenLayout_ = std::make_unique<FullScreenLayout>(*this, *browserArea_,
                                                           [this] { return isFullScreenOn(); });
}

const QRect& MainWindow::savedWindowRect() const {
    return fullScreenLayout_->savedRect();
}

// Builds upwards: strip and toolbar, the tab list over the toolbar, the tab set over all three,
// then the commands and the page events that use them. Later make steps connect to
// events_->events(), so this has to come before them.
void MainWindow::makeFrame() {
    strip_ = new ui::TabStrip(this);
    strip_->setGeometry(10, kStripTop, width() - kStripSpareAtStart, 28);
    // Resolves the home address afresh on each call, so the tab set and the commands don't hold on
    // to an address that was current when the window opened.
    const auto home = [this] { return homeAddress(); };
    toolbar_ = new Toolbar(
        this, QString::fromUtf8(kDefaultHomePage.data(), static_cast<int>(kDefaultHomePage.size())),
        plugin_.accepted);
    tabs_ = std::make_unique<TabList>(engine_, *toolbar_);
    // The hooks are matched by position, and several take nothing and return nothing, so two
    // swapped by mistake would still compile. In order: home address, another tab shown, relayout,
    // last tab gone, whether the keyboard is in the pages, and the tab habits.
    tabSet_ =
        new TabSet(*strip_, *tabs_, *toolbar_,
                   TabSet::Hooks{home,
                                 [this] {
                                     // The star belongs to the address in the box, which has just
                                     // changed with the tab; without this it would stay wrong
                                     // until the next tick of favouritesTimer_. The line after it
                                     // uses commands_, which is made further down, so this hook
                                     // must not run before makeFrame is through.
                                     refreshFavouritesButton();
                                     // Another tab shown ends a page's full screen, as in other
                                     // browsers.
                                     fullScreen_.browserShown(commands_->currentBrowser());
                                 },
                                 [this] { layoutMainWindow(width()); },
                                 [this] {
                                     // The last tab closed by the user's hand: the home page
                                     // in its place, when the user chose that.
                                     if (!closing_ && tabHabits().lastTabOpensHome) {
                                         tabSet_->newTab();
                                     } else {
                                         // Taken whatever the user's habit once closing_ is set; a
                                         // window on its way out would otherwise get a new tab
                                         // with the home page.
                                         destroyWindow();
                                     }
                                 },
                                 [this] {
                                     const QWidget* focus = QApplication::focusWidget();
                                     return focus != nullptr && browserArea_->isAncestorOf(focus);
                                 },
                                 [this] { return tabHabits(); }},
                   this);
    commands_ =
        std::make_unique<BrowserCommands>(engine_, *tabs_, *tabSet_, *toolbar_, home,
                                          [this] { return chosenSearchTemplate(*siteSettings_); });
    events_ = std::make_unique<PageEventHandler>(runDirectory_, engine_, *tabs_, *tabSet_, *strip_,
                                                 *toolbar_, *commands_);
    PageEvents& page = events_->events();
    // A page's request doesn't touch the window directly. It goes to fullScreen_, which weighs it
    // against the user's own choice and calls layOutFullScreen when the window's state has to
    // change.
    connect(&page, &PageEvents::pageFullScreenChanged, this,
            [this](BrowserKey b, bool on) { fullScreen_.pageRequested(b, on); });
    connect(&page, &PageEvents::linkToNewWindow, this, &MainWindow::openLinkInNewWindow);
    quietPages_ = new QuietPages(
        engine_,
        [this] {
            // Collected anew at each call, since tabs come and go between them. Tabs are numbered
            // from 1, so the loop runs up to and including tabCount().
            std::vector<BrowserKey> open;
            for (int i = 1; i <= tabs_->tabCount(); ++i) {
                open.push_back(tabs_->handleAt(i));
            }
            return open;
        },
        [this] { return bossKey() != nullptr && bossKey()->windowsHidden(); }, this);
    quietPages_->listenTo(page);
    typedLoads_ = new TypedLoads(this);
    typedLoads_->listenTo(page);
    connect(&page, &PageEvents::visited, this, &MainWindow::recordVisit);
    connect(&page, &PageEvents::loadEnded, this, [this] {
        if (events_->finishedLoads() == 0) {
            // The start page is in: the history's connection opens (keying the file takes a
            // moment) while the home page loads, ready for its visit.
            if (HistoryService* history = historyService()) {
                history->post([](HistoryStore&) {});
            }
        }
        // Starting a running QTimer again begins its interval anew, so each finished load puts the
        // next look at the star a full second off.
        favouritesTimer_.start(1000);
        // The suggestion index is built once the home page is in (the start page comes before
        // it), off the start's path.
        if (events_->finishedLoads() >= 1) {
            startSuggestions();
        }
        // The count read here does not yet include the load that just ended: the start page sees 0
        // and is reported as 1, the home page after it sees 1 and is reported as 2.
        emit finishedLoad(static_cast<int>(events_->finishedLoads()) + 1);
    });
    // A tab playing sound shows a speaker; a click on it mutes or unmutes the page.
    connect(&page, &PageEvents::audioChanged, this, [this](BrowserKey b, bool audible, bool muted) {
        // Muted is tested before audible, so a page that plays while muted shows the muted mark.
        // The click handler below reads that mark to choose the direction, which is why it must
        // win.
        strip_->setAudio(tabs_->indexOf(b), muted     ? ui::TabStrip::Muted
                                            : audible ? ui::TabStrip::Playing
                                                      : ui::TabStrip::Silent);
    });
    // The click only asks the engine: a tab marked Playing gives setMuted(true), one marked Muted
    // gives setMuted(false). The mark itself changes when the page reports back through
    // audioChanged.
    connect(strip_, &ui::TabStrip::audioClicked, this, [this](int index) {
        engine_.setMuted(tabs_->handleAt(index), strip_->audio(index) != ui::TabStrip::Muted);
    });
    new TabStripDrops(*strip_, *tabSet_, *tabs_, *commands_, this);
    connect(strip_, &ui::TabStrip::layoutChanged, this, [this] { strip_->update(); });
    connect(strip_, &ui::TabStrip::tabDraggedOut, this, &MainWindow::moveTabToNewWindow);
    connect(strip_, &ui::TabStrip::newTabClicked, this, &MainWindow::focusAddressForTyping);
    new NavigationMenu(engine_, *toolbar_, *commands_, this);
}

// A new menu is built for each click and deletes itself when closed, so its items reflect the
// present state. Each command item runs through commands_, the same way as its key.
void MainWindow::showToolsMenu(const QPoint& corner) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto item = [&](const QString& text, Command command) {
        QAction* action = menu->addAction(text);
        action->setShortcut(shortcutFor(command));
        connect(action, &QAction::triggered, this,
                [this, command] { commands_->execute(command); });
    };
    item("网页截图", Command::Screenshot);
    item("开发者工具", Command::DevTools);
    if (nightMode_ != nullptr) {
        nightMode_->addMenuItems(menu);
    }
    // corner is where the menu's top right goes, so its width is taken off: a corner at x 900 with
    // a menu 200 wide opens it at 700.
    menu->popup(corner - QPoint(menu->sizeHint().width(), 0));
}

// Made in the main window only, because its two lists name the other windows. Entries of windows
// already deleted read as null and stay in the list until another window of that kind is made,
// hence the test in the loop.
void MainWindow::makeBossKey() {
    // Every window's pages go quiet with the windows, and come back as they were.
    bossKey_ = new BossKey(
        [this](bool on) {
            quietPages(on);
            for (const auto* windows : {&privateWindows_, &furtherWindows_}) {
                for (const QPointer<MainWindow>& window : *windows) {
                    if (window != nullptr) {
                        window->quietPages(on);
                    }
                }
            }
        },
        this);
    // The BossKey object exists even when the preference is off; it just gets no key here, and the
    // settings window can still be handed it.
    const Preferences kept(*siteSettings_);
    if (kept.get(preferences::kBossKeyOn)) {
        bossKey_->setKey(QString::fromStdString(kept.get(preferences::kBossKey)));
    }
}

void MainWindow::quietPages(bool on) {
    quietPages_->setQuiet(on);
}

// Read from the preferences at each call, so a change in the settings works from the next click or
// closed tab on, with no need to tell the tab set.
TabHabits MainWindow::tabHabits() const {
    const Preferences kept(*siteSettings_);
    TabHabits habits;
    habits.doubleClickCloses = kept.get(preferences::kTabDoubleClickCloses);
    // The text "right" alone turns this on; other values leave the other behaviour.
    habits.rightAfterClose = kept.get(preferences::kTabAfterClose) == "right";
    habits.wheelSwitches = kept.get(preferences::kTabWheelSwitches);
    habits.lastTabOpensHome = kept.get(preferences::kLastTabOpensHome);
    return habits;
}

QString MainWindow::homeAddress() const {
    return QString::fromStdString(resolveHomeAddress(runDirectory_));
}

void MainWindow::openLinkInNewWindow(const QString& address) {
    // From a private window, a private window, as other browsers do.
    if (private_) {
        if (MainWindow* window = openPrivateWindow()) {
            // Replaces the home address that the new window's chooseFirstPage has just set. There
            // is still time, because its engine asks for the first page later, from the event
            // loop.
            window->events().setFirstPage([address] { return address; });
        }
        return;
    }
    openNewWindow(address);
}

// Gives the start two answers: which address the first browser loads, and whether something takes
// the place of the home page that would follow. True from the second means the home page is not
// loaded on top. A private window loads the home page as its first page and so answers true at
// once.
void MainWindow::chooseFirstPage(const QString& firstAddress, bool restoring) {
    if (opener_ == nullptr) {
        // The further windows kept with the last session come back with it; otherwise they
        // are forgotten.
        if (session_->restoresAtStart()) {
            const std::vector<int> kept = session_->keptWindows();
            // Delayed to the event loop because makeFurtherWindow asks engine_ for a sibling, and
            // at this point in the constructor engine_ has not been started. With this as context
            // the call is dropped if the window goes first.
            QTimer::singleShot(0, this, [this, kept] {
                for (const int number : kept) {
                    makeFurtherWindow(QString(), number, true, {});
                }
            });
        } else {
            // Without this the numbers would stay kept and nextWindowNumber would count on from
            // them.
            for (const int number : session_->keptWindows()) {
                session_->forgetWindow(number);
            }
        }
        events_->setInsteadOfHomePage(
            [this](BrowserKey first) { return session_->restoreInstead(first); });
    } else if (isPrivate()) {
        // Straight to the home page, without the start page.
        events_->setFirstPage([this] { return homeAddress(); });
        events_->setInsteadOfHomePage([](BrowserKey) { return true; });
    } else if (restoring) {
        // A further window: the tabs kept for it, without the start page.
        events_->setFirstPage([] { return QStringLiteral("about:blank"); });
        events_->setInsteadOfHomePage([this](BrowserKey first) {
            // Its answer is not passed on, unlike in the main window: true is given either way, so
            // a restored further window isn't sent to the home page as well.
            session_->restoreInstead(first);
            return true;
        });
    } else {
        // A further window: its address (or the home page, or the tab dragged into it).
        events_->setFirstPage([this, firstAddress] {
            // firstTab_ is still empty while the constructor runs; makeFurtherWindow fills it
            // after the constructor returns. It is therefore read here, when the engine asks, and
            // a dragged tab begins as about:blank for takeTab to fill.
            return firstTab_                ? QStringLiteral("about:blank")
                   : firstAddress.isEmpty() ? homeAddress()
                                            : firstAddress;
        });
        events_->setInsteadOfHomePage([this](BrowserKey first) {
            if (firstTab_) {
                session_->takeTab(first, *firstTab_);
                // Emptied once taken, so the dragged tab is handed over a single time.
                firstTab_.reset();
            }
            return true;
        });
    }
}

void MainWindow::connectToolbar() {
    // Makes a handler for a command, so the toolbar's buttons run the same entry of the command
    // table as the keys and menus do.
    const auto run = [this](Command command) {
        return [this, command] { commands_->execute(command); };
    };
    connect(toolbar_, &Toolbar::backClicked, this, run(Command::Back));
    connect(toolbar_, &Toolbar::forwardClicked, this, run(Command::Forward));
    connect(toolbar_, &Toolbar::reloadClicked, this, run(Command::Reload));
    connect(toolbar_, &Toolbar::homeClicked, this, run(Command::Home));
    connect(toolbar_, &Toolbar::fullScreenClicked, this, run(Command::ToggleFullScreen));
    connect(toolbar_, &Toolbar::visitClicked, this, [this] { visitTyped(); });
    connect(toolbar_, &Toolbar::favouritesClicked, this, &MainWindow::favouritesRequested);
    connect(toolbar_, &Toolbar::favouritesRightPressed, this,
            &MainWindow::favouritesWindowRequested);
    connect(this, &MainWindow::favouritesRequested, this, &MainWindow::openFavourites);
    // Opens the favourites without registering callbacks, which is how it differs from
    // openFavourites.
    connect(this, &MainWindow::favouritesWindowRequested, this, [this] {
        if (favourites_ != nullptr) {
            favourites_->openWindow();
        }
    });
    // 时钟1: the star follows the address box every second from the first finished load on.
    connect(&favouritesTimer_, &QTimer::timeout, this, &MainWindow::refreshFavouritesButton);
    connect(toolbar_, &Toolbar::forcedViewingClicked, this, &MainWindow::forcedViewing);
    connect(toolbar_, &Toolbar::toolsClicked, this, &MainWindow::showToolsMenu);
    connect(toolbar_, &Toolbar::settingsClicked, this, [this] {
        // openSettingsWindow returns when the settings are closed, and events run in the meantime.
        // Should this window be deleted by then, chinese_ and nightMode_ below would be read from
        // a dead object.
        const QPointer<MainWindow> self(this);
        openSettingsWindow(
            runDirectory_, this, siteSettings_.get(), [this] { clearBrowsingData(); },
            engine_.version(), &contentFilter(), bossKey(), &passwordVault(),
            &mainWindow().engine());  // the cache in Userdata, also from a private window
        if (self == nullptr) {
            return;  // the window went while 设置 was open
        }
        // What 设置 → 阅读 changed, for the pages loaded from now on.
        chinese_->refresh();
        nightMode_->refresh();
    });
    connect(toolbar_, &Toolbar::addressKeyReleased, this, &MainWindow::onAddressKeyUp);
    // Text from an input method (Chinese typed through fcitx or IBus), or pasted or cut with the
    // mouse, is suggested for as a typed key is.
    connect(toolbar_, &Toolbar::addressEditedWithoutKey, this, [this] {
        suggestions_->editedWithoutKey();  // nothing filled in after a paste
        showSuggestions();
    });
}

// Runs when the window is asked to close, by the user, by the main window's own close or by
// destroyWindow. The order is: dependent windows, then the session's record, then the pages.
bool MainWindow::closeWindow() {
    for (const QPointer<MainWindow>& window : privateWindows_) {
        if (window) {
            window->close();  // private windows go with the main window
        }
    }
    // Set before the further windows are closed, because each of them reads it from its opener in
    // its own closeWindow. When the main window ends the run they find it true and stay in the
    // session; closed one at a time by the user they find it false and are forgotten.
    endingRun_ = opener_ == nullptr;
    for (const QPointer<MainWindow>& window : furtherWindows_) {
        if (window) {
            window->close();  // as do further windows, kept with the session
        }
    }
    if (opener_ != nullptr && !private_ && !opener_->endingRun_) {
        session_->forgetWindow();  // a further window closed by the user's hand
    }
    session_->closing();  // the tabs are kept as they are, before they close
    // destroyWindow sets closing_ before it calls close(), as the last tab is already gone then.
    // On that way in there are no pages left to close.
    if (!closing_) {
        engine_.closeAll();  // the window goes at once, without waiting for the pages
    }
    closing_ = true;
    return true;
}

// Joins the address box, the popup and the suggestion logic through hooks. suggestions_ is made
// last because it is handed the popup and the finished hooks; signals connected above use it only
// when they fire.
void MainWindow::makeSuggestions() {
    popup_ = new SuggestionPopup(this);
    connect(popup_, &SuggestionPopup::chosen, this, &MainWindow::openSuggestion);
    connect(popup_, &SuggestionPopup::searchRowChosen, this,
            [this] { suggestions_->openSearchRow(); });
    connect(popup_, &SuggestionPopup::left, this, &MainWindow::hideSuggestions);
    AddressSuggestions::Hooks hooks;
    hooks.show = [this] { showSuggestions(); };
    hooks.open = [this](int row) { openSuggestion(row); };
    hooks.visitTyped = [this] { visitTyped(); };
    hooks.openInNewTab = [this](const QString& a) {
        commands_->openInNewTab(a, LoadOrigin::Typed);
    };
    hooks.visitTypedInNewTab = [this] { commands_->visitAddressInNewTab(); };
    hooks.pageAddress = [this] {
        return displayedAddress(tabs_->tabText(tabSet_->currentTab(), 1));  // as the box shows it
    };
    hooks.searchRowText = [this](const QString& text) {
        // Words to search for are shown with the name of the chosen search engine after them;
        // something that reads as an address is shown as typed, without the blanks around it.
        if (isSearchText(text)) {
            return searchWords(text) + QStringLiteral(" – ") +
                   searchName(chosenSearchTemplate(*siteSettings_));
        }
        return text.trimmed();
    };
    hooks.openAddress = [this](const QString& address) {
        // Marked before the load starts, so that the visit this load reports finds the mark in
        // recordVisit and counts as typed.
        typedLoads_->mark(commands_->currentBrowser());
        commands_->loadInCurrentTab(address, LoadOrigin::Typed);
        hideSuggestions();
        engine_.focus(commands_->currentBrowser());  // the page takes the keyboard, as after Enter
    };
    hooks.forget = [this](const std::string& url, std::function<void()> done) {
        if (HistoryService* history = historyService()) {
            history->post(
                this, [url](HistoryStore& store) { store.deleteAddress(url); }, std::move(done));
        }
    };
    suggestions_ = new AddressSuggestions(*toolbar_->addressBox(), *popup_, std::move(hooks), this);
    suggestions_->listenTo(events_->events());
}

// Fills in the commands that concern the window itself; page tools, developer tools, session and
// others are handed the same table in their own listenTo or constructor.
void MainWindow::setWindowCommands() {
    CommandHandlers& handlers = commands_->handlers();
    handlers.set(Command::ToggleFullScreen, [this] { toggleFullScreen(); });
    handlers.set(Command::ExitFullScreen, [this] { fullScreen_.leave(); });
    // A new tab waits for an address: the box has the focus, its text selected for the first key
    // to replace, as after the new-tab button.
    handlers.set(Command::NewTab, [this] {
        tabSet_->newTab();
        focusAddressForTyping();
    });
    // Goes through the same slot as a click on the tab's close button, so key and mouse close a
    // tab alike.
    handlers.set(Command::CloseTab, [this] { tabSet_->onTabCloseClicked(tabSet_->currentTab()); });
    handlers.set(Command::FocusAddress, [this] { focusAddressForTyping(); });
    handlers.set(Command::NextTab, [this] { stepTab(1); });
    handlers.set(Command::PreviousTab, [this] { stepTab(-1); });
    for (int number = 1; number <= 8; ++number) {
        // Relies on SelectTab1 and the seven commands after it having consecutive values: number 3
        // gives SelectTab1 + 2. A command put between them would bind the wrong keys to tabs.
        handlers.set(static_cast<Command>(static_cast<int>(Command::SelectTab1) + number - 1),
                     [this, number] { selectTabNumber(number); });
    }
    handlers.set(Command::SelectLastTab, [this] { selectTabNumber(9); });
    handlers.set(Command::MoveTabLeft, [this] { tabSet_->moveCurrentTab(-1); });
    handlers.set(Command::MoveTabRight, [this] { tabSet_->moveCurrentTab(1); });
    handlers.set(Command::History, [this] { openHistoryWindow(); });
    handlers.set(Command::ClearData, [this] { clearBrowsingData(); });
    handlers.set(Command::Downloads, [this] { openDownloadsWindow(); });
    handlers.set(Command::PrivateWindow, [this] { openPrivateWindow(); });
    handlers.set(Command::NewWindow, [this] {
        // The new window waits for an address, as a new tab does: its box has the keyboard,
        // its text selected for the first key to replace.
        if (MainWindow* window = openNewWindow()) {
            // The window is made active first, as keyboard focus set on a widget takes effect in
            // the active window.
            window->activateWindow();
            window->focusAddressForTyping();
        }
    });
    // The favourites window with the address editor over it, holding this page: the entry goes
    // into the section shown, as with 添加网址.
    handlers.set(Command::AddFavourite, [this] {
        openFavourites();
        addCurrentPageToFavourites();
    });
}

// Bars for the start, by kind of window: a private window explains itself, a further window shows
// none, and the main window tells of the stores and the engine's age. Showing them from the main
// window alone keeps the same notice from appearing in each window.
void MainWindow::showStartBars(const HistoryStore* history, const BrowserDatabase* store) {
    if (isPrivate()) {
        showInfoBar(
            new ui::InfoBar("隐私窗口：关闭后不留下浏览记录、Cookie、网站数据、缓存和下载列表；"
                            "下载的文件和添加的收藏会保留。"));
        return;
    }
    if (opener_ != nullptr) {
        return;
    }
    for (const std::string& notice : storeNotices(history, store)) {
        showInfoBar(new ui::InfoBar(QString::fromStdString(notice)));
    }
    if (const QString notice = outdatedEngineNoticeOnce(engine_.version()); !notice.isEmpty()) {
        showInfoBar(new ui::InfoBar(notice));
    }
}

MainWindow::~MainWindow() {
    // Deleted by hand, as is the history window next, because a QObject's children would go only
    // after this body, when the history service they use has been reset.
    delete suggestions_;           // no answer comes after this
    delete historyWindow_.data();  // before the history service it posts to
    for (const QPointer<MainWindow>& window : privateWindows_) {
        // A window already deleted reads as null, and deleting null does nothing. One that was
        // closed but still waits for its deferred deletion is deleted now, while the main window
        // it reaches through opener_ is whole.
        delete window.data();
    }
    for (const QPointer<MainWindow>& window : furtherWindows_) {
        delete window.data();  // their engines share this one's profile: they go first
    }
    historyService_.reset();  // after every window that records visits through it
    // The pages go before the window's widgets, and no engine event comes after this.
    engine_.quit();
    if (ownEngine_ != nullptr) {
        // Only the ownership moves: the engine lives on until it is idle, so engine_ still refers
        // to a living object while the remaining members are destroyed.
        retireWhenIdle(std::move(ownEngine_));
        return;
    }
    // Reached by the main window alone, the one kind that runs on an engine it doesn't own.
    // Closing a private or further window returned above and leaves the application running.
    QCoreApplication::quit();
}

MainWindow* MainWindow::openPrivateWindow() {
    // Passing the request up keeps the windows one level deep: each private or further window has
    // the main window as its opener and stands in the main window's lists, so closing and deleting
    // need no recursion.
    if (opener_ != nullptr) {
        return opener_->openPrivateWindow();
    }
    std::unique_ptr<Engine> engine = engine_.offTheRecord();
    if (engine == nullptr) {
        return nullptr;
    }
    // The reference is taken beforehand because the order in which arguments are evaluated is not
    // fixed: *engine in the same call as std::move(engine) could be read after the pointer was
    // emptied.
    Engine& own = *engine;
    auto* window = new MainWindow(runDirectory_, own, plugin_, nullptr, favourites_, store_, this,
                                  std::move(engine), true, 0, QString(), false, QRect());
    // Drops the entries of private windows that have since been deleted, so the list doesn't grow
    // with each one opened and closed.
    std::erase_if(privateWindows_, [](const QPointer<MainWindow>& w) { return w.isNull(); });
    privateWindows_.emplace_back(window);
    return window;
}

MainWindow* MainWindow::openNewWindow(const QString& address, QRect place) {
    if (opener_ != nullptr) {
        return opener_->openNewWindow(address, place);
    }
    return makeFurtherWindow(address, nextWindowNumber(), false, place);
}

// One more than the highest number in use, without filling gaps: with windows 1 and 3 open and 2
// and 5 kept, the next is 6. With none it is 1, as 0 is the main window's. A number used twice
// would mix two windows' kept tabs.
int MainWindow::nextWindowNumber() const {
    // The next number not taken by a window open now or kept from the last session.
    int number = 1;
    for (const MainWindow* window : furtherWindows()) {
        number = std::max(number, window->windowNumber() + 1);
    }
    for (const int kept : session_->keptWindows()) {
        number = std::max(number, kept + 1);
    }
    return number;
}

MainWindow* MainWindow::makeFurtherWindow(const QString& address, int number, bool restoring,
                                          QRect place, std::optional<SavedTab> firstTab) {
    // A sibling shares the profile of the main window's engine, where a private window gets an
    // off-the-record one. Without an engine no window is made and the caller gets null.
    std::unique_ptr<Engine> engine = engine_.sibling();
    if (engine == nullptr) {
        return nullptr;
    }
    Engine& own = *engine;
    auto* window = new MainWindow(runDirectory_, own, plugin_, history_, favourites_, store_, this,
                                  std::move(engine), false, number, address, restoring, place);
    window->firstTab_ = std::move(firstTab);  // taken when its engine is ready, later
    std::erase_if(furtherWindows_, [](const QPointer<MainWindow>& w) { return w.isNull(); });
    furtherWindows_.emplace_back(window);
    return window;
}

// Moves a tab by making a new window from a record of it and then closing the tab here. index
// counts from 1; at is where the tab was let go. A private window's tabs stay where they are.
void MainWindow::moveTabToNewWindow(int index, QPoint at) {
    if (private_ || index < 1 || index > tabs_->tabCount() || tabs_->tabCount() < 2) {
        return;  // the only tab stays: there would be nothing left here
    }
    // The size this window has when not maximised (the designed first size when it never was).
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    // The fallback repeats the size set in setUpWindow, so the two go together.
    QRect place(QPoint(), normal.isValid() ? normal.size() : QSize(805, 465));
    // Let go at (500, 300), the new window has its top left at (440, 270).
    place.moveTopLeft(at - QPoint(60, 30));  // the tab under the pointer, as it was held
    MainWindow& main = mainWindow();
    // The new window comes first and the tab is closed after it. If no window can be made the
    // function returns with the tab untouched.
    if (main.makeFurtherWindow(QString(), main.nextWindowNumber(), false, place,
                               session_->tabAt(index)) == nullptr) {
        return;
    }
    // Told before the close, while index still leads to this tab's browser.
    session_->tabMovingAway(tabs_->handleAt(index));
    tabSet_->onTabCloseClicked(index);
}

// Leaves out windows that are closing: after closeWindow they still exist until their deferred
// deletion runs, and would otherwise be taken for open ones.
std::vector<MainWindow*> MainWindow::furtherWindows() const {
    std::vector<MainWindow*> open;
    for (const QPointer<MainWindow>& window : furtherWindows_) {
        if (window != nullptr && !window->closing_) {
            open.push_back(window.data());
        }
    }
    return open;
}

void MainWindow::openFavourites() {
    if (favourites_ == nullptr) {
        return;
    }
    // Registered at each opening and for this window, so that an address chosen in the favourites
    // loads in the window they were last opened from.
    favourites_->registerCallbacks(
        [this](const QString& address) { commands_->loadInCurrentTab(address); },
        [this] { addCurrentPageToFavourites(); });
    favourites_->openWindow();
}

void MainWindow::addCurrentPageToFavourites() {
    if (favourites_ != nullptr) {
        const int tab = tabSet_->currentTab();
        // A tab's text 1 is its address and text 2 its title; here the title goes first.
        favourites_->addAddress(tabs_->tabText(tab, 2), tabs_->tabText(tab, 1));
    }
}

void MainWindow::refreshFavouritesButton() {
    if (favourites_ != nullptr) {
        // Looks up the text in the address box, not the page's address, so while the user types
        // the star answers for what has been typed.
        toolbar_->showFavouriteStar(favourites_->isCollected(toolbar_->addressText()));
    }
}

void MainWindow::destroyWindow() {
    // Set before close(), because closeWindow takes it as the sign that the pages are gone
    // already.
    closing_ = true;
    close();
}

// Paints the frame from the back to the front: white ground, the private window's band, the
// toolbar's band, dividers, and the border last so that nothing covers it. The child widgets lie
// over what is painted here.
void MainWindow::paintMainWindow(QPainter& p, int width, int height) {
    const int t = kStripTop;
    p.fillRect(0, 0, width, height, Qt::white);
    if (private_) {
        // A private window: a dark band behind the caption and the tabs, marked 隐私.
        p.fillRect(0, 0, width, t + 30, QColor(58, 58, 70));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        // The text's width plus 14 leaves 7 pixels on either side of the centred text.
        const QRect mark(10, 3, QFontMetrics(bold).horizontalAdvance("隐私") + 14, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(124, 92, 196));
        p.drawRoundedRect(mark, 3, 3);
        p.setPen(Qt::white);
        p.drawText(mark, Qt::AlignCenter, "隐私");
        // Brush and font are put back for what follows. With the violet brush still set, the
        // drawRect for the border at the end would fill the whole window.
        p.setBrush(Qt::NoBrush);
        p.setFont(font());
    }
    p.fillRect(0, t + 30, width, 67, QColor(240, 240, 244));
    p.setPen(QColor(222, 222, 225));
    p.drawRect(0, t + 66, width - 1, 29);
    // Painting also brings the page area up to date. layoutPageArea moves the browser area only
    // when its rectangle differs, which keeps a paint from setting off another without need.
    layoutPageArea();
    p.setPen(QColor(216, 216, 219));
    p.drawLine(160, t + 39, 160, t + 58);
    p.drawLine(width - 120, t + 39, width - 120, t + 58);
    p.setPen(QColor(191, 191, 191));
    // A one-pixel outline reaches one pixel beyond the width and height given to drawRect, hence
    // the - 1: in a window 805 wide the lines run at columns 0 and 804.
    p.drawRect(0, 0, width - 1, height - 1);
}

// Places what depends on the width. The toolbar goes first because the downloads mark is placed
// from its settings button.
void MainWindow::layoutMainWindow(int newWidth) {
    toolbar_->layout(newWidth);
    if (downloadsMark_ != nullptr) {
        // Left of 设置 and 工具.
        downloadsMark_->setGeometry(toolbar_->settingsButton()->x() - 64, kStripTop + 37, 48, 24);
    }
    strip_->setGeometry(10, kStripTop, width() - kStripSpare, 28);
    strip_->update();
    layoutPageArea();
}

void MainWindow::makePageTools() {
    pageBars_ = new ui::PageBars(this);
    // A bar shown or hidden changes the height taken above the page, and the page area has to give
    // or regain that room at once.
    connect(pageBars_, &ui::PageBars::heightChanged, this, &MainWindow::layoutPageArea);
    PageTools::Hooks hooks;
    hooks.currentBrowser = [this] { return commands_->currentBrowser(); };
    hooks.currentTitle = [this] { return tabs_->tabText(tabSet_->currentTab(), 2); };
    PageEvents& page = events_->events();
    // Selected text is searched (an address gone to) in a new tab beside this one: first in the
    // page's menu, before the page tools' items.
    connect(&page, &PageEvents::contextMenuShown, this,
            [this](BrowserKey, QMenu* menu, const QString& selection) {
                if (const auto action =
                        selectionAction(selection, chosenSearchTemplate(*siteSettings_))) {
                    menu->addSeparator();
                    // Copied out for the handler, since action ends with this block while the menu
                    // item may be clicked much later.
                    const QString address = action->address;
                    connect(menu->addAction(action->label), &QAction::triggered, this,
                            [this, address] { commands_->openInNewTab(address); });
                }
            });
    pageTools_ = new PageTools(engine_, *siteSettings_, toolbar_->addressMarks(), pageBars_,
                               std::move(hooks));
    pageBars_->addBar(pageTools_->findBar());
    // Qt runs slots in the order they were connected, so connecting the page tools after the
    // handler above is what puts their menu items below the search item.
    pageTools_->listenTo(page, commands_->handlers());
    DevTools::Hooks tools;
    tools.currentBrowser = [this] { return commands_->currentBrowser(); };
    tools.currentTitle = [this] { return tabs_->tabText(tabSet_->currentTab(), 2); };
    // Opening, closing or docking the tools changes how the page area is divided, which
    // layoutPageArea alone works out.
    tools.relayout = [this] { layoutPageArea(); };
    devTools_ = new DevTools(engine_, *siteSettings_, this, std::move(tools), this);
    devTools_->listenTo(page, commands_->handlers());
    ScreenshotTool::Hooks shot;
    shot.currentBrowser = [this] { return commands_->currentBrowser(); };
    shot.currentTitle = [this] { return tabs_->tabText(tabSet_->currentTab(), 2); };
    screenshot_ = new ScreenshotTool(engine_, browserArea_, std::move(shot), this);
    screenshot_->listenTo(page, commands_->handlers());
}

// The hooks take a BrowserKey and turn it into a tab index when called. An index kept from earlier
// would name another tab once one has been closed or moved; the key stays with its browser.
void MainWindow::makePageSafety() {
    PageSafety::Hooks safety;
    safety.currentBrowser = [this] { return commands_->currentBrowser(); };
    safety.pageAddress = [this](BrowserKey b) { return tabs_->tabText(tabs_->indexOf(b), 1); };
    safety.openInNewTab = [this](const QString& address) { tabs_->newBrowser(address); };
    safety.openHomePage = [this] { commands_->openHomePage(); };
    safety.showBar = [this](ui::InfoBar* bar) { showInfoBar(bar); };
    safety.loading = [this](BrowserKey b) {
        return strip_->state(tabs_->indexOf(b)) == ui::TabStrip::Loading;
    };
    safety.markCrashed = [this](BrowserKey b, bool crashed) {
        strip_->setState(tabs_->indexOf(b), crashed ? ui::TabStrip::Crashed : ui::TabStrip::Loaded);
    };
    safety.markHeld = [this](BrowserKey b, const QString& caption) {
        const int index = tabs_->indexOf(b);
        strip_->setState(index, ui::TabStrip::Loaded);
        strip_->setCaption(index, caption);
    };
    pageSafety_ = new PageSafety(engine_, *siteSettings_, toolbar_->addressMarks(), browserArea_,
                                 std::move(safety), this);
    pageSafety_->listenTo(events_->events());
}

void MainWindow::makeReading() {
    ChineseConversion::Hooks hooks;
    hooks.currentBrowser = [this] { return commands_->currentBrowser(); };
    hooks.pageAddress = [this](BrowserKey b) { return tabs_->tabText(tabs_->indexOf(b), 1); };
    hooks.showBar = [this](ui::InfoBar* bar) { showInfoBar(bar); };
    // Windows on the same pages' profile share what they convert in this run.
    ChineseConversion* shared = private_ || &mainWindow() == this ? nullptr : mainWindow().chinese_;
    // shared is null in the main window and in private windows, which keep what they convert to
    // themselves. For a further window it points into the main window, whose chinese_ exists by
    // then and which deletes its further windows before its own parts go.
    chinese_ = new ChineseConversion(engine_, *siteSettings_, shared, std::move(hooks), this);
    chinese_->listenTo(events_->events());
    ReaderView::Hooks reader;
    reader.currentBrowser = [this] { return commands_->currentBrowser(); };
    readerView_ =
        new ReaderView(engine_, *siteSettings_, toolbar_->addressMarks(), std::move(reader), this);
    pageBars_->addBar(readerView_->bar());
    NightMode::Hooks night;
    night.currentBrowser = [this] { return commands_->currentBrowser(); };
    night.pageAddress = [this](BrowserKey b) { return tabs_->tabText(tabs_->indexOf(b), 1); };
    // Gives the keys of the open tabs at the time of the call, numbered from 1 as elsewhere.
    night.browsers = [this] {
        std::vector<BrowserKey> all;
        for (int tab = 1; tab <= tabs_->tabCount(); ++tab) {
            all.push_back(tabs_->handleAt(tab));
        }
        return all;
    };
    nightMode_ = new NightMode(engine_, *siteSettings_, std::move(night), this);
    readerView_->listenTo(events_->events(), commands_->handlers());
}

void MainWindow::makePasswords() {
    // One vault for the run, held by the main window. passwordVault() below is how the other
    // windows come to it, as their own passwordVault_ stays empty.
    if (opener_ == nullptr) {
        passwordVault_ = std::make_unique<PasswordVault>(runDirectory_);
    }
    PasswordManager::Hooks hooks;
    hooks.currentBrowser = [this] { return commands_->currentBrowser(); };
    hooks.pageAddress = [this](BrowserKey b) { return tabs_->tabText(tabs_->indexOf(b), 1); };
    hooks.showBar = [this](ui::InfoBar* bar) { showInfoBar(bar); };
    // Asks the page safety part, so a host whose certificate warning was passed is known as such
    // to the password manager too.
    hooks.passedCertificate = [this](const QString& host) {
        return pageSafety_->passedCertificate(host);
    };
    passwords_ = new PasswordManager(engine_, passwordVault(), *siteSettings_, private_,
                                     browserArea_, std::move(hooks), this);
    passwords_->listenTo(events_->events());
}

void MainWindow::makeMouseGestures() {
    gestures_ = new MouseGestures(browserArea_, commands_->handlers(), siteSettings_.get(), this);
    engine_.addPageInputFilter(gestures_);
    // 超级拖拽, with its script in every page of the profile.
    SuperDrag::Hooks drag;
    // Read from the preferences when asked, so switching it in the settings needs no new window.
    drag.enabled = [this] { return Preferences(*siteSettings_).get(preferences::kSuperDrag); };
    drag.current = [this] { return commands_->currentBrowser(); };
    drag.open = [this](const QString& text) { openDropped(text); };
    drag.load = [this](const QString& address) {
        // An address alone replaces the current page here. Dropped words are ignored, whereas the
        // open hook above hands its text to openDropped.
        if (const DroppedText dropped = readDroppedText(address);
            dropped.kind == DroppedText::Address) {
            commands_->loadInCurrentTab(dropped.text);
        }
    };
    engine_.addPageDropFilter(new SuperDrag(engine_, std::move(drag), this));
    engine_.setDocumentScript("tarvel-super-drag", SuperDrag::documentScript(),
                              Engine::ScriptWorld::Page);
}

void MainWindow::openDropped(const QString& text) {
    const QString target = commands_->droppedTarget(text);
    const BrowserKey opener = commands_->currentBrowser();
    // Nothing is opened when the text yields no target, or when there is no current browser (key
    // 0) to place the new tab beside.
    if (target.isEmpty() || opener == 0) {
        return;
    }
    // After the current tab, as a link a page opens: behind it (after the ones it opened
    // before) unless the user chose in front.
    const bool front = Preferences(*siteSettings_).get(preferences::kSuperDragInFront);
    // A key of 0 means no browser was made, and then there is nothing to place. Otherwise the tab
    // is placed in the background unless front was chosen.
    if (const BrowserKey key = engine_.createBrowser(target); key != 0) {
        tabSet_->placeOpened(key, opener, !front);
    }
}

void MainWindow::makeLinkBubble() {
    linkBubble_ = new LinkBubble(browserArea_);
    PageEvents& events = events_->events();
    connect(&events, &PageEvents::linkHovered, this, [this](BrowserKey b, const QString& address) {
        // Reports from pages in other tabs are dropped; they would put an address over a page that
        // has no such link under the pointer.
        if (b == commands_->currentBrowser()) {
            linkBubble_->showAddress(address);
        }
    });
    // The address shown belongs to the page just left, so changing tabs takes it away without
    // waiting for that page to report anything.
    connect(&events, &PageEvents::tabShown, linkBubble_, [this] { linkBubble_->showAddress({}); });
}

void MainWindow::makeContentFilter() {
    // One filter for the run, made and started by the main window before contentFilter() is asked
    // for it below. Other windows attach their engine to the same one.
    if (opener_ == nullptr) {
        contentFilter_ =
            new ContentFilter(siteSettings_.get(),
                              store_ != nullptr && store_->isOpen() ? &store_->database() : nullptr,
                              runDirectory_, this);
        contentFilter_->start();
    }
    ContentFilter& filter = contentFilter();
    std::shared_ptr<ContentFilter::Profile> profile = filter.attach(engine_, this, private_);
    PageFilter::Hooks hooks;
    hooks.currentBrowser = [this] { return commands_->currentBrowser(); };
    hooks.pageAddress = [this](BrowserKey b) { return tabs_->tabText(tabs_->indexOf(b), 1); };
    // The lambda copies the shared pointer to the profile, so this has to stand before the
    // std::move further down, which leaves the local one empty. It holds the filter by reference,
    // which holds because the main window deletes the other windows before its own parts.
    pageSafety_->popups().setAdCheck(
        [&filter, profile](const QString& address, const QString& opener) {
            return filter.blocksPopup(address, opener, profile.get());
        });
    pageFilter_ = new PageFilter(filter, std::move(profile), engine_, toolbar_->addressMarks(),
                                 std::move(hooks), this);
    pageFilter_->listenTo(events_->events());
}

// Gives the session keeper its view of the tabs as callbacks by index, counted from 1, or by
// BrowserKey. windowNumber_ tells the windows' kept tabs apart, with 0 for the main window.
void MainWindow::makeSession(SqliteDatabase* database) {
    SessionKeeper::Tabs tabs;
    tabs.count = [this] { return tabs_->tabCount(); };
    tabs.keyAt = [this](int index) { return tabs_->handleAt(index); };
    tabs.indexOf = [this](BrowserKey key) { return tabs_->indexOf(key); };
    tabs.address = [this](int index) { return tabs_->tabText(index, 1); };
    tabs.title = [this](int index) { return tabs_->tabText(index, 2); };
    tabs.current = [this] { return tabSet_->currentTab(); };
    tabs.showTexts = [this](int index, const QString& address, const QString& title) {
        // Read before setTexts, which can write to the address box even when the tab is in the
        // background; the old text is put back below.
        const QString shown = toolbar_->addressText();
        tabs_->setTexts(index, address, true, title, true);
        strip_->setCaption(index, title);
        if (index != tabSet_->currentTab()) {
            toolbar_->setAddressText(shown);  // the address box stays the current tab's
        }
    };
    tabs.select = [this](int index) { tabSet_->showTab(index); };
    tabs.place = [this](BrowserKey key, int place, bool inBackground) {
        tabSet_->placeBrowser(key, place, inBackground);
    };
    tabs.pinned = [this](int index) { return strip_->isPinned(index); };
    tabs.pin = [this](int index) { tabSet_->setPinned(index, true); };
    session_ =
        new SessionKeeper(engine_, *siteSettings_, database, std::move(tabs), this, windowNumber_);
    session_->listenTo(events_->events(), commands_->handlers());
    connect(tabSet_, &TabSet::tabsReordered, session_, &SessionKeeper::changed);
    // A tab held back shows the page safety part's notice in place of its page. The callback given
    // along is what lets it load after all, and it names the tab by key, as its index may have
    // changed by then.
    connect(session_, &SessionKeeper::tabHeldBack, this,
            [this](BrowserKey b) { pageSafety_->holdBack(b, [this, b] { session_->resume(b); }); });
    connect(session_, &SessionKeeper::restoredAfterCrash, this, [this] {
        showInfoBar(new ui::InfoBar(
            session_->holdsTabsBack() ? "Tarvel浏览器上次在恢复标签页后不久意外关闭，标签页已恢复，"
                                        "但没有自动打开。"
                                      : "Tarvel浏览器上次意外关闭，已恢复上次打开的标签页。"));
    });
    // Made here and not with the rest of the frame because the menu needs the session as well as
    // the tabs.
    new TabMenu(engine_, *tabs_, *tabSet_, *strip_, *session_, *commands_, this);
}

void MainWindow::makeDownloads(SqliteDatabase* database) {
    // The profile's downloads are the main window's: a further window keeps no list of its own
    // (the table is the main window's) and shows the main window's.
    const bool further = opener_ != nullptr && !private_;
    // A private window has a list of its own, and its database is already null from the
    // constructor. So the main window's list is the one that gets the stored table.
    downloads_ = new DownloadsList(engine_, further ? nullptr : database, this);
    downloads_->listenTo(events_->events());
    // Placed with the rest of the window at each layout; it only shows and hides by itself.
    downloadsMark_ = new DownloadsMark(*downloads_, commands_->handlers(), this);
}

DownloadsWindow* MainWindow::openDownloadsWindow() {
    // A further window passes the call on, while a private window goes on to show its own list and
    // so keeps its downloads out of the main window's.
    if (opener_ != nullptr && !private_) {
        return opener_->openDownloadsWindow();
    }
    if (downloadsWindow_ == nullptr) {
        downloadsWindow_ = new DownloadsWindow(*downloads_, this);
    }
    downloadsWindow_->show();
    downloadsWindow_->raise();
    downloadsWindow_->activateWindow();
    return downloadsWindow_;
}

// In a window of 805 by 465 this is x 0, y 87, 805 wide and 378 high. It leaves out neither bars
// nor developer tools; layoutPageArea takes those off.
QRect MainWindow::pageArea() const {
    // Under the toolbar, out to the window's edges.
    return QRect(0, kStripTop + kChromeHeight, width(), height() - (kStripTop + kChromeHeight));
}

// Divides the area under the toolbar from top to bottom: bars, page, docked developer tools. It is
// called from painting, resizing and changes of bars or tools, so it works everything out from the
// present state and may run at any time, also before the bars and tools exist.
void MainWindow::layoutPageArea() {
    if (isFullScreenOn()) {
        // The page fills the window, at whatever size the window manager gives it.
        if (browserArea_->geometry() != rect()) {
            browserArea_->setGeometry(rect());
        }
        return;
    }
    const QRect area = pageArea();
    const int bars = pageBars_ != nullptr ? pageBars_->barsHeight() : 0;
    if (pageBars_ != nullptr) {
        pageBars_->setGeometry(area.x(), area.y(), area.width(), bars);
        pageBars_->setVisible(bars > 0);
    }
    // With an area 378 high from y 87 and bars of 30, this leaves 348 from y 117.
    QRect below = area.adjusted(0, bars, 0, 0);
    if (devTools_ != nullptr && devTools_->dock()->isVisible()) {
        // Docked developer tools take the lower part of the page area.
        const int tools = std::max(160, below.height() * 2 / 5);
        // Two fifths of the height, but at least 160: of 348 that would be 139, so the tools get
        // 160 and the page 188. QRect's bottom() is the last row inside, hence the + 1: the tools
        // start at 464 + 1 - 160 = 305, just where the page ends (117 + 188).
        devTools_->dock()->setGeometry(below.x(), below.bottom() + 1 - tools, below.width(), tools);
        below.setHeight(below.height() - tools);
    }
    if (browserArea_->geometry() != below) {
        browserArea_->setGeometry(below);
    }
}

void MainWindow::focusAddressForTyping() {
    toolbar_->addressBox()->setFocus(Qt::ShortcutFocusReason);
    toolbar_->selectWholeAddress();
}

void MainWindow::clearBrowsingData() {
    if (opener_ != nullptr) {
        // What a private window keeps goes with it: the choice is about the browser's data.
        if (opener_ != nullptr) {
            opener_->clearBrowsingData();
        }
        return;
    }
    const std::optional<ClearedData> choice =
        ui::runModal(new ClearDataWindow(this), [](ClearDataWindow* window, int result) {
            // Anything but a result of 1, or a window that no longer exists, gives no choice, and
            // then nothing is cleared.
            return window != nullptr && result == 1 ? std::make_optional(window->choice())
                                                    : std::nullopt;
        });
    if (choice) {
        clearData(*choice);
    }
}

// Clears the kinds of data chosen. The time limit applies to the history's own rows; the other
// kinds are cleared without it. done runs at once when there is no history to delete, otherwise it
// is handed to the history service with the deletion.
void MainWindow::clearData(const ClearedData& data, std::function<void()> done) {
    engine_.clearBrowsingData(data.cookies, data.cache, data.history);
    if (data.siteSettings) {
        siteSettings_->removeSites();
        // The pages still stand at the zoom of the settings just removed, so it is applied again
        // to the open ones after the removal.
        pageTools_->applyKeptZoomEverywhere();
    }
    if (data.downloads) {
        downloads_->clear();
    }
    if (data.passwords) {
        passwordVault().withStore([](PasswordStore* store) {
            if (store != nullptr) {
                store->clear();
            }
        });
    }
    HistoryService* history = data.history ? historyService() : nullptr;
    if (history == nullptr) {
        if (done) {
            done();
        }
        return;
    }
    // Deleting many rows takes a while: the history's thread does it, in order with visits.
    const std::optional<std::time_t> since =
        data.within < 0
            ? std::nullopt
            : std::make_optional(std::time(nullptr) - static_cast<std::time_t>(data.within));
    // since is empty for a negative within, which sets no limit in time; 3600 gives the moment an
    // hour ago. It is worked out here, so time spent waiting behind other jobs doesn't shift the
    // limit.
    history->post(
        this, [since](HistoryStore& store) { store.deleteVisitedSince(since); }, std::move(done));
}

// Gives the one history service of the run, made on first use and held by the main window, so that
// visits and deletions from different windows go through the same queue. It returns null for a
// private window and when there is no history file, and callers test for that.
HistoryService* MainWindow::historyService() {
    if (private_) {
        return nullptr;  // a private window keeps no history
    }
    if (opener_ != nullptr) {
        return opener_->historyService();
    }
    if (history_ == nullptr || history_->path().empty()) {
        return nullptr;
    }
    if (historyService_ == nullptr) {
        historyService_ = std::make_unique<HistoryService>(history_->path(), history_->password());
    }
    return historyService_.get();
}

HistoryWindow* MainWindow::openHistoryWindow() {
    if (opener_ != nullptr) {
        return opener_ != nullptr ? opener_->openHistoryWindow() : nullptr;
    }
    // The same test as in historyService(), which in the main window returns null in just these
    // cases; it is what allows the result to be dereferenced below.
    if (history_ == nullptr || history_->path().empty()) {
        return nullptr;
    }
    if (historyWindow_ == nullptr) {
        historyWindow_ = new HistoryWindow(
            *historyService(),
            [this](const QString& address, bool inNewTab) {
                if (inNewTab) {
                    tabs_->newBrowser(address);
                } else {
                    commands_->loadInCurrentTab(address);
                }
            },
            [](const QString& address) { return displayedAddress(address); }, this);
    }
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
    return historyWindow_;
}

void MainWindow::showInfoBar(ui::InfoBar* bar) {
    pageBars_->showBar(bar);
}

// Brings the window to the front and opens each address in a tab of its own; with an empty list it
// just comes to the front.
void MainWindow::openAddresses(const QStringList& addresses) {
    if (isMinimized()) {
        showMaximized();
    }
    raise();
    activateWindow();
    for (const QString& address : addresses) {
        tabs_->newBrowser(address);
    }
}

void MainWindow::selectTabNumber(int number) {
    const int count = strip_->count();
    // With three tabs, 2 shows the second, 5 does nothing and 9 shows the third. With ten tabs 9
    // shows the tenth, not the ninth.
    if (count < 1 || (number != 9 && number > count)) {
        return;
    }
    tabSet_->showTab(number == 9 ? count : number);  // Ctrl+9: the last tab
}

void MainWindow::stepTab(int step) {
    const int count = strip_->count();
    if (count < 2) {
        return;
    }
    // Goes round at both ends. The index counts from 1, so it is brought to 0 first, and adding
    // count keeps the remainder from being negative: of five tabs, from the first back gives (0 -
    // 1 + 5) % 5 + 1 = 5, from the fifth on gives (4 + 1 + 5) % 5 + 1 = 1.
    tabSet_->showTab((strip_->currentIndex() - 1 + step + count) % count + 1);
}

void MainWindow::toggleFullScreen() {
    fullScreen_.toggle();
}

// Called by fullScreen_ and not directly by keys or buttons, which go through toggle() and
// leave(), so that the window and the recorded state can't drift apart.
void MainWindow::layOutFullScreen(bool on) {
    if (keys_ != nullptr) {
        keys_->setFullScreen(on);
    }
    fullScreenLayout_->apply(on);
    if (!on) {
        layoutMainWindow(width());  // the chrome is back at once, whatever size comes next
        update();
    }
}

void MainWindow::forcedViewing() {
    if (plugin_.accepted) {
        // The qualified name picks the free function; a plain forcedViewing would find this method
        // instead.
        tarvel::forcedViewing(runDirectory_, plugin_.fileName, toolbar_->addressText(), engine_,
                              commands_->currentBrowser());
    }
}

void MainWindow::hideSuggestions() {
    // The popup's signals that lead here are connected before suggestions_ is made.
    if (suggestions_ != nullptr) {
        suggestions_->hide();
    }
}

bool MainWindow::suggestionsPending() const {
    return suggestions_->pending();
}

void MainWindow::onAddressKeyUp(int key) {
    suggestions_->keyReleased(key);
}

void MainWindow::showSuggestions() {
    const QWidget* box = toolbar_->addressBox();
    constexpr int kPopupLeft = 175;  // under the address box, out to the window's right edge
    if (popup_->x() != kPopupLeft) {
        popup_->setGeometry(kPopupLeft, box->y() + box->height(), width() - kPopupLeft,
                            popup_->height());
    }
    refreshSuggestions();  // the popup shows when the answer has rows
    activateWindow();      // typing goes on in the address box
}

void MainWindow::visitTyped() {
    // Only an address is marked as typed. Words to search for lead to a results page whose address
    // the user did not type, so its visit counts as an ordinary one.
    if (!isSearchText(toolbar_->addressText())) {
        typedLoads_->mark(commands_->currentBrowser());
    }
    commands_->visitAddress();
}

void MainWindow::recordVisit(BrowserKey browser, const QString& address, const QString& title) {
    // Taken before asking for the history, so the mark is used up by this visit even in a window
    // that keeps none and can't pass to a later one.
    const bool typed = typedLoads_->take(browser);
    if (HistoryService* history = historyService()) {
        history->recordVisit(address, title, typed);
    }
}

void MainWindow::refreshSuggestions() {
    startSuggestions();
    suggestions_->refresh();
}

// Called after finished loads and again before each refresh, so it may run many times in a window.
// A private window has no history_ and starts nothing here.
void MainWindow::startSuggestions() {
    if (history_ != nullptr && !history_->path().empty()) {
        suggestions_->start(history_->path(), history_->password());
    }
}

void MainWindow::openSuggestion(int row) {
    const QListWidgetItem* item = popup_->list()->item(row);
    // A row outside the list has no item, for instance when the rows changed before the choice
    // arrived.
    if (item == nullptr) {
        return;
    }
    // Fetched before hideSuggestions, while the rows are still those the user chose from.
    const QString address = suggestions_->rowAddress(row);
    toolbar_->setAddressText(address);
    typedLoads_->mark(commands_->currentBrowser());
    commands_->loadInCurrentTab(address, LoadOrigin::Typed);
    popup_->setFocus();
    setFocus();
    hideSuggestions();
    engine_.focus(commands_->currentBrowser());  // the page takes the keyboard, as after Enter
}

}  // namespace tarvel
