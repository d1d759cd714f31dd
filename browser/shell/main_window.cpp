#include "browser/shell/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "browser/downloads/downloads_list.h"
#include "browser/downloads/downloads_window.h"
#include "browser/engine/engine.h"
#include "browser/favourites/vuzaziz_link.h"
#include "browser/history/history_store.h"
#include "browser/history/history_window.h"
#include "browser/history/history_worker.h"
#include "browser/history/pinyin.h"
#include "browser/navigation/search_engines.h"
#include "browser/navigation/selection_search.h"
#include "browser/navigation/typed_text.h"
#include "browser/page_tools/find_bar.h"
#include "browser/page_tools/page_tools.h"
#include "browser/plugins/forced_viewing.h"
#include "browser/safety/page_safety.h"
#include "browser/safety/permission_requests.h"
#include "browser/session/session_keeper.h"
#include "browser/settings/clear_data_window.h"
#include "browser/settings/home_page.h"
#include "browser/settings/settings_window.h"
#include "browser/shell/address_suggestions.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/glyph_warmup.h"
#include "browser/shell/key_bindings.h"
#include "browser/shell/page_event_handler.h"
#include "browser/shell/resources.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "browser/shell/toolbar.h"
#include "browser/shell/window_manager_state.h"
#include "browser/site_settings/site_settings.h"
#include "browser/startup/desktop_shortcut.h"
#include "browser/startup/hot_key.h"
#include "browser/storage/browser_database.h"
#include "common/ui/edit_box.h"
#include "common/ui/image_button.h"
#include "common/ui/info_bar.h"
#include "common/ui/tab_strip.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kStripTop = 20;  // T: the tab strip's top

// A private window's engine goes once it no longer waits inside one of its own calls.
void retireWhenIdle(std::unique_ptr<Engine> engine) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [timer, engine = engine.release()] {
        if (engine->idle()) {
            delete engine;
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path runDirectory, Engine& engine, PluginChoice plugin,
                       HistoryStore* history, VuzazizLink* favourites, BrowserDatabase* store)
    : MainWindow(std::move(runDirectory), engine, std::move(plugin), history, favourites, store,
                 nullptr, nullptr, false, 0, QString(), false, QRect()) {}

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
    initResources();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(isPrivate() ? QStringLiteral("隐私窗口 - Tarvel浏览器")
                               : QStringLiteral("Tarvel浏览器"));
    setWindowIcon(QIcon(QStringLiteral(":/toolbar/tarvel.png")));
    setFont(ui::uiFont(9));
    setCaptionHeight(kStripTop + 28);
    setMinimumSize(560, 240);
    setGeometry(50, 50, 805, 465);

    // The browser area: the engine shows its browsers in it.
    browserArea_ = new QWidget(this);
    browserArea_->setGeometry(pageArea());

    // 1. the desktop launcher
    if (opener == nullptr) {
        ensureDesktopShortcut();
    }

    // 4. the frame: tab strip, address box and toolbar
    strip_ = new ui::TabStrip(this);
    strip_->setGeometry(10, kStripTop, width() - 100, 28);
    const auto home = [this] { return QString::fromStdString(resolveHomeAddress(runDirectory_)); };
    toolbar_ = new Toolbar(
        this, QString::fromUtf8(kDefaultHomePage.data(), static_cast<int>(kDefaultHomePage.size())),
        plugin_.accepted);
    tabs_ = std::make_unique<TabList>(engine_, *toolbar_);
    tabSet_ =
        new TabSet(*strip_, *tabs_, *toolbar_,
                   TabSet::Hooks{home,
                                 [this] {
                                     refreshFavouritesButton();
                                     // Another tab shown ends a page's full screen, as in other
                                     // browsers.
                                     fullScreen_.browserShown(commands_->currentBrowser());
                                 },
                                 [this] { layoutMainWindow(width()); }, [this] { destroyWindow(); },
                                 [this] {
                                     const QWidget* focus = QApplication::focusWidget();
                                     return focus != nullptr && browserArea_->isAncestorOf(focus);
                                 }},
                   this);
    commands_ =
        std::make_unique<BrowserCommands>(engine_, *tabs_, *tabSet_, *toolbar_, home,
                                          [this] { return chosenSearchTemplate(*siteSettings_); });
    PageEventHandler::Hooks pageHooks;
    pageHooks.pageFullScreen = [this](BrowserKey page, bool on) {
        fullScreen_.pageRequested(page, on);
    };
    pageHooks.hideSuggestions = [this] { hideSuggestions(); };
    pageHooks.linkToNewWindow = [this](const QString& address) {
        // From a private window, a private window, as other browsers do.
        if (private_) {
            if (MainWindow* window = openPrivateWindow()) {
                window->events().hooks().firstPage = [address] { return address; };
            }
            return;
        }
        openNewWindow(address);
    };
    pageHooks.loadFinished = [this] {
        favouritesTimer_.start(1000);
        // The suggestion index is built once the home page is in (the start page comes before
        // it), off the start's path.
        if (events_->finishedLoads() >= 1) {
            startSuggestions();
        }
        emit finishedLoad(static_cast<int>(events_->finishedLoads()) + 1);
    };
    pageHooks.recordVisit = [this](const QString& address, const QString& title) {
        recordVisit(address, title);
    };
    events_ = std::make_unique<PageEventHandler>(runDirectory_, engine_, *tabs_, *tabSet_, *strip_,
                                                 *toolbar_, *commands_, std::move(pageHooks));
    makePageTools();
    makeSession(store != nullptr && store->isOpen() && !isPrivate() ? &store->database() : nullptr);
    if (opener == nullptr) {
        // The further windows kept with the last session come back with it; otherwise they
        // are forgotten.
        if (session_->restoresAtStart()) {
            const std::vector<int> kept = session_->keptWindows();
            QTimer::singleShot(0, this, [this, kept] {
                for (const int number : kept) {
                    makeFurtherWindow(QString(), number, true, {});
                }
            });
        } else {
            for (const int number : session_->keptWindows()) {
                session_->forgetWindow(number);
            }
        }
    }
    if (isPrivate()) {
        // Straight to the home page, without the start page.
        events_->hooks().firstPage = home;
        events_->hooks().insteadOfHomePage = [](BrowserKey) { return true; };
    } else if (opener != nullptr) {
        // A further window: its address (or the home page), or the tabs kept for it, without
        // the start page.
        if (restoring) {
            events_->hooks().firstPage = [] { return QStringLiteral("about:blank"); };
            events_->hooks().insteadOfHomePage = [this](BrowserKey first) {
                session_->restoreInstead(first);
                return true;
            };
        } else {
            events_->hooks().firstPage = [this, home, firstAddress] {
                return firstTab_                ? QStringLiteral("about:blank")
                       : firstAddress.isEmpty() ? home()
                                                : firstAddress;
            };
            events_->hooks().insteadOfHomePage = [this](BrowserKey first) {
                if (firstTab_) {
                    session_->takeTab(first, *firstTab_);
                    firstTab_.reset();
                }
                return true;
            };
        }
    }

    connect(toolbar_, &Toolbar::backClicked, this, [this] { commands_->goBack(); });
    connect(toolbar_, &Toolbar::forwardClicked, this, [this] { commands_->goForward(); });
    connect(toolbar_, &Toolbar::reloadClicked, this, [this] { commands_->reloadPage(); });
    connect(toolbar_, &Toolbar::homeClicked, this, [this] { commands_->openHomePage(); });
    connect(toolbar_, &Toolbar::visitClicked, this, [this] { commands_->visitAddress(); });
    connect(toolbar_, &Toolbar::favouritesClicked, this, &MainWindow::favouritesRequested);
    connect(toolbar_, &Toolbar::favouritesRightPressed, this,
            &MainWindow::favouritesWindowRequested);
    connect(this, &MainWindow::favouritesRequested, this, &MainWindow::openFavourites);
    connect(this, &MainWindow::favouritesWindowRequested, this, [this] {
        if (favourites_ != nullptr) {
            favourites_->openWindow();
        }
    });
    // 时钟1: the star follows the address box every second from the first finished load on.
    connect(&favouritesTimer_, &QTimer::timeout, this, &MainWindow::refreshFavouritesButton);
    connect(toolbar_, &Toolbar::forcedViewingClicked, this, &MainWindow::forcedViewing);
    connect(toolbar_, &Toolbar::settingsClicked, this, [this] {
        openSettingsWindow(
            runDirectory_, this, siteSettings_.get(), [this] { clearBrowsingData(); },
            engine_.versionText());
    });
    connect(toolbar_, &Toolbar::fullScreenClicked, this, [this] { toggleFullScreen(); });
    connect(toolbar_, &Toolbar::addressKeyReleased, this, &MainWindow::onAddressKeyUp);
    // Text from an input method (Chinese typed through fcitx or IBus), or pasted or cut with the
    // mouse, is suggested for as a typed key is.
    connect(toolbar_, &Toolbar::addressEditedWithoutKey, this, &MainWindow::showSuggestions);
    connect(strip_, &ui::TabStrip::layoutChanged, this, [this] { strip_->update(); });
    connect(strip_, &ui::TabStrip::tabDraggedOut, this, &MainWindow::moveTabToNewWindow);

    // 5. the frame's paint routine
    setPaintRoutine([this](QPainter& p, int w, int h) { paintMainWindow(p, w, h); });
    setCaptionInk(private_ ? QColor(235, 235, 240) : QColor(90, 90, 96));  // on the frame
    strip_->setOnDarkBand(private_);
    setCloseRoutine([this] {
        for (const QPointer<MainWindow>& window : privateWindows_) {
            if (window) {
                window->close();  // private windows go with the main window
            }
        }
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
        if (!closing_) {
            engine_.closeAll();  // the window goes at once, without waiting for the pages
        }
        closing_ = true;
        return true;
    });

    // 7. the suggestion popup, hidden
    popup_ = new SuggestionPopup(this);
    connect(popup_, &SuggestionPopup::chosen, this, &MainWindow::openSuggestion);
    connect(popup_, &SuggestionPopup::left, this, &MainWindow::hideSuggestions);
    AddressSuggestions::Hooks suggestionHooks;
    suggestionHooks.show = [this] { showSuggestions(); };
    suggestionHooks.open = [this](int row) { openSuggestion(row); };
    suggestionHooks.visitTyped = [this] { commands_->visitAddress(); };
    suggestionHooks.openInNewTab = [this](const QString& a) { commands_->openInNewTab(a); };
    suggestionHooks.visitTypedInNewTab = [this] { commands_->visitAddressInNewTab(); };
    suggestionHooks.pageAddress = [this] { return tabs_->tabText(tabSet_->currentTab(), 1); };
    suggestionHooks.forget = [this](const std::string& url, std::function<void()> done) {
        if (history_ == nullptr || history_->path().empty()) {
            return;
        }
        const QPointer<MainWindow> self(this);
        historyWorker().post([self, url, done = std::move(done)](HistoryStore& store) {
            store.deleteAddress(url);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, done] {
                    if (self) {
                        done();
                    }
                },
                Qt::QueuedConnection);
        });
    };
    suggestions_ =
        new AddressSuggestions(*toolbar_->addressBox(), *popup_, std::move(suggestionHooks), this);

    // 8. Alt+A anywhere opens the favourites
    if (opener == nullptr) {
        hotKey_ = std::make_unique<GlobalHotKey>([this] { emit favouritesRequested(); });
        hotKey_->registerAltA();
    }

    // The keyboard: what users expect of a browser, beside the mouse.
    KeyBindings::Actions actions;
    actions.toggleFullScreen = [this] { toggleFullScreen(); };
    const auto focusAddress = [this] { focusAddressForTyping(); };
    // A new tab waits for an address: the box has the focus, its text selected for the first key
    // to replace, as after the new-tab button.
    actions.newTab = [this, focusAddress] {
        tabSet_->newTab();
        focusAddress();
    };
    connect(strip_, &ui::TabStrip::newTabClicked, this, focusAddress);
    actions.closeTab = [this] { tabSet_->onTabCloseClicked(tabSet_->currentTab()); };
    actions.focusAddress = focusAddress;
    actions.reload = [this] { commands_->reloadPage(); };
    actions.back = [this] { commands_->goBack(); };
    actions.forward = [this] { commands_->goForward(); };
    actions.nextTab = [this] { stepTab(1); };
    actions.previousTab = [this] { stepTab(-1); };
    actions.leaveFullScreen = [this] { fullScreen_.leave(); };
    actions.find = [this] { pageTools_->openFind(); };
    actions.findNext = [this] { pageTools_->findNext(); };
    actions.findPrevious = [this] { pageTools_->findPrevious(); };
    actions.zoomIn = [this] { pageTools_->zoomCurrent(1); };
    actions.zoomOut = [this] { pageTools_->zoomCurrent(-1); };
    actions.zoomReset = [this] { pageTools_->resetZoom(commands_->currentBrowser()); };
    actions.print = [this] { pageTools_->print(); };
    actions.selectTab = [this](int number) { selectTabNumber(number); };
    actions.reopenClosedTab = [this] { session_->reopenClosed(); };
    actions.history = [this] { openHistoryWindow(); };
    actions.clearData = [this] { clearBrowsingData(); };
    actions.downloads = [this] { openDownloadsWindow(); };
    actions.privateWindow = [this] { openPrivateWindow(); };
    actions.newWindow = [this] {
        // The new window waits for an address, as a new tab does: its box has the keyboard,
        // its text selected for the first key to replace.
        if (MainWindow* window = openNewWindow()) {
            window->activateWindow();
            window->focusAddressForTyping();
        }
    };
    actions.homePage = [this] { commands_->openHomePage(); };
    actions.moveTabLeft = [this] { tabSet_->moveCurrentTab(-1); };
    actions.moveTabRight = [this] { tabSet_->moveCurrentTab(1); };
    const auto command = [this](Engine::PageCommand c) {
        return [this, c] { engine_.pageCommand(commands_->currentBrowser(), c); };
    };
    actions.hardReload = command(Engine::PageCommand::ReloadBypassingCache);
    actions.savePage = command(Engine::PageCommand::SavePage);
    actions.viewSource = command(Engine::PageCommand::ViewSource);
    // The favourites window with the address editor over it, holding this page: the entry goes
    // into the section shown, as with 添加网址.
    actions.addFavourite = [this] {
        openFavourites();
        addCurrentPageToFavourites();
    };
    actions.stopLoading = command(Engine::PageCommand::Stop);
    keys_ = new KeyBindings(this, browserArea_, std::move(actions));

    // 10. the frame's size-change routine
    setResizeRoutine([this](int w) { layoutMainWindow(w); });

    if (isPrivate()) {
        showInfoBar(
            new ui::InfoBar("隐私窗口：关闭后不留下浏览记录、Cookie、网站数据、缓存和下载列表；"
                            "下载的文件和添加的收藏会保留。"));
    } else if (opener == nullptr) {
        if (store != nullptr && store->opened() == BrowserDatabase::Opened::SetAside) {
            showInfoBar(
                new ui::InfoBar("浏览器数据文件 cnn/browser.db 已损坏，已另存为 " +
                                QString::fromStdString(store->setAside().filename().string()) +
                                " 并新建了一个；缩放和搜索引擎等设置已恢复默认。"));
        }
        if (history != nullptr && !history->setAside().empty()) {
            showInfoBar(
                new ui::InfoBar("浏览历史文件 cnn/convenient2.db 已损坏，已另存为 " +
                                QString::fromStdString(history->setAside().filename().string()) +
                                " 并新建了一个；以前的浏览历史不再显示。"));
        }
    }

    // 2. the engine; it reports readiness from the event loop, when all of the above exists
    engine_.start(events_.get(), browserArea_);

    // 3. shown maximised (a window made for a dragged tab: where it was let go)
    if (place.isNull()) {
        showMaximized();
    } else {
        setGeometry(place);
        show();
    }
    layoutMainWindow(width());

    // The suggestions' glyphs drawn ahead, while the window waits for the engine.
    QFont listFont = popup_->list()->font();
    QFont boldFont = listFont;
    boldFont.setBold(true);
    GlyphWarmup::start({listFont, boldFont}, this);
}

MainWindow::~MainWindow() {
    delete suggestions_;           // no answer comes after this
    delete historyWindow_.data();  // before the worker it posts to
    historyWorker_.reset();
    for (const QPointer<MainWindow>& window : privateWindows_) {
        delete window.data();
    }
    for (const QPointer<MainWindow>& window : furtherWindows_) {
        delete window.data();  // their engines share this one's profile: they go first
    }
    // The pages go before the window's widgets, and no engine event comes after this.
    engine_.quit();
    if (ownEngine_ != nullptr) {
        retireWhenIdle(std::move(ownEngine_));
        return;
    }
    QCoreApplication::quit();
}

MainWindow* MainWindow::openPrivateWindow() {
    if (opener_ != nullptr) {
        return opener_->openPrivateWindow();
    }
    std::unique_ptr<Engine> engine = engine_.offTheRecord();
    if (engine == nullptr) {
        return nullptr;
    }
    Engine& own = *engine;
    auto* window = new MainWindow(runDirectory_, own, plugin_, nullptr, favourites_, store_, this,
                                  std::move(engine), true, 0, QString(), false, QRect());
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

void MainWindow::moveTabToNewWindow(int index, QPoint at) {
    if (private_ || index < 1 || index > tabs_->tabCount() || tabs_->tabCount() < 2) {
        return;  // the only tab stays: there would be nothing left here
    }
    // The size this window has when not maximised (the designed first size when it never was).
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    QRect place(QPoint(), normal.isValid() ? normal.size() : QSize(805, 465));
    place.moveTopLeft(at - QPoint(60, 30));  // the tab under the pointer, as it was held
    MainWindow& main = mainWindow();
    if (main.makeFurtherWindow(QString(), main.nextWindowNumber(), false, place,
                               session_->tabAt(index)) == nullptr) {
        return;
    }
    session_->tabMovingAway(tabs_->handleAt(index));
    tabSet_->onTabCloseClicked(index);
}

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
    favourites_->registerCallbacks(
        [this](const QString& address) { commands_->loadInCurrentTab(address); },
        [this] { addCurrentPageToFavourites(); });
    favourites_->openWindow();
}

void MainWindow::addCurrentPageToFavourites() {
    if (favourites_ != nullptr) {
        const int tab = tabSet_->currentTab();
        favourites_->addAddress(tabs_->tabText(tab, 2), tabs_->tabText(tab, 1));
    }
}

void MainWindow::refreshFavouritesButton() {
    if (favourites_ != nullptr) {
        toolbar_->showFavouriteStar(favourites_->isCollected(toolbar_->addressBox()->text()));
    }
}

void MainWindow::destroyWindow() {
    closing_ = true;
    close();
}

void MainWindow::paintMainWindow(QPainter& p, int width, int height) {
    const int t = kStripTop;
    p.fillRect(0, 0, width, height, Qt::white);
    if (private_) {
        // A private window: a dark band behind the caption and the tabs, marked 隐私.
        p.fillRect(0, 0, width, t + 30, QColor(58, 58, 70));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QRect mark(10, 3, QFontMetrics(bold).horizontalAdvance("隐私") + 14, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(124, 92, 196));
        p.drawRoundedRect(mark, 3, 3);
        p.setPen(Qt::white);
        p.drawText(mark, Qt::AlignCenter, "隐私");
        p.setBrush(Qt::NoBrush);
        p.setFont(font());
    }
    p.fillRect(0, t + 30, width, 67, QColor(240, 240, 244));
    p.setPen(QColor(222, 222, 225));
    p.drawRect(0, t + 66, width - 1, 29);
    layoutPageArea();
    p.setPen(QColor(216, 216, 219));
    p.drawLine(160, t + 39, 160, t + 58);
    p.drawLine(width - 120, t + 39, width - 120, t + 58);
    p.setPen(QColor(191, 191, 191));
    p.drawRect(0, 0, width - 1, height - 1);
}

void MainWindow::layoutMainWindow(int newWidth) {
    toolbar_->layout(newWidth);
    if (downloadsMark_ != nullptr) {
        downloadsMark_->setGeometry(newWidth - 112, kStripTop + 37, 48, 24);
    }
    strip_->setGeometry(10, kStripTop, width() - 110, 28);
    strip_->update();
    layoutPageArea();
}

void MainWindow::makeSession(SqliteDatabase* database) {
    SessionKeeper::Tabs tabs;
    tabs.count = [this] { return tabs_->tabCount(); };
    tabs.keyAt = [this](int index) { return tabs_->handleAt(index); };
    tabs.indexOf = [this](BrowserKey key) { return tabs_->indexOf(key); };
    tabs.address = [this](int index) { return tabs_->tabText(index, 1); };
    tabs.title = [this](int index) { return tabs_->tabText(index, 2); };
    tabs.current = [this] { return tabSet_->currentTab(); };
    tabs.showTexts = [this](int index, const QString& address, const QString& title) {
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
    session_ =
        new SessionKeeper(engine_, *siteSettings_, database, std::move(tabs), this, windowNumber_);
    connect(session_, &SessionKeeper::tabHeldBack, this,
            [this](BrowserKey b) { pageSafety_->holdBack(b, [this, b] { session_->resume(b); }); });
    connect(session_, &SessionKeeper::restoredAfterCrash, this, [this] {
        showInfoBar(new ui::InfoBar(
            session_->holdsTabsBack() ? "Tarvel浏览器上次在恢复标签页后不久意外关闭，标签页已恢复，"
                                        "但没有自动打开。"
                                      : "Tarvel浏览器上次意外关闭，已恢复上次打开的标签页。"));
    });
    PageEventHandler::Hooks& page = events_->hooks();
    page.browserCreated = [this](BrowserKey b) { session_->onBrowserCreated(b); };
    page.rendererGone = [this](BrowserKey b, int status) {
        session_->onRendererGone(b, status);
        pageSafety_->onRendererGone(b, status);
    };
    page.insteadOfHomePage = [this](BrowserKey first) { return session_->restoreInstead(first); };
    connect(strip_, &ui::TabStrip::menuRequested, this, &MainWindow::showTabMenu);
    // A link or text dropped on a tab loads there; beside the tabs, in a new tab at the end.
    connect(strip_, &ui::TabStrip::dropped, this, [this](int index, const QString& text) {
        const QString dropped = withoutScriptScheme(text);
        if (dropped.isEmpty()) {
            return;
        }
        const QString target = commands_->targetOf(dropped);
        if (index != 0) {
            tabSet_->showTab(index);
            commands_->loadInCurrentTab(target);
        } else {
            tabs_->newBrowser(target);  // at the end
        }
    });
    // A right click on 后退 or 前进 lists the pages behind or ahead, as other browsers do.
    connect(toolbar_->backButton(), &ui::ImageButton::rightPressed, this,
            [this] { showNavigationMenu(true); });
    connect(toolbar_->forwardButton(), &ui::ImageButton::rightPressed, this,
            [this] { showNavigationMenu(false); });

    // The profile's downloads are the main window's: a further window keeps no list of its own
    // (the table is the main window's) and shows the main window's.
    const bool further = opener_ != nullptr && !private_;
    downloads_ = new DownloadsList(engine_, further ? nullptr : database, this);
    page.downloadStarted = [this](quint32 id, const QString& address, const QString& path) {
        downloads_->onStarted(id, address, path);
    };
    page.downloadChanged = [this](quint32 id, qint64 received, qint64 total, int state,
                                  const QString& reason) {
        downloads_->onChanged(id, received, total, state, reason);
    };
    // A mark on the toolbar while any download runs.
    downloadsMark_ = new QToolButton(this);
    downloadsMark_->setObjectName("downloadsMark");
    downloadsMark_->setAutoRaise(true);
    downloadsMark_->setToolTip("下载 (Ctrl+J)");
    downloadsMark_->hide();
    connect(downloadsMark_, &QToolButton::clicked, this, [this] { openDownloadsWindow(); });
    connect(downloads_, &DownloadsList::changed, this, [this] {
        const int running = downloads_->running();
        downloadsMark_->setText(QStringLiteral("↓ %1").arg(running));
        downloadsMark_->setVisible(running > 0);
        layoutMainWindow(width());
    });
}

DownloadsWindow* MainWindow::openDownloadsWindow() {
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

void MainWindow::showNavigationMenu(bool back) {
    const BrowserKey key = commands_->currentBrowser();
    const auto entries = engine_.historyEntries(key, back);
    if (entries.empty()) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    for (const Engine::HistoryEntryInfo& entry : entries) {
        QString text = entry.title.isEmpty() ? entry.address : entry.title;
        text = menu->fontMetrics().elidedText(text, Qt::ElideRight, 320);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));  // not a mnemonic
        QAction* item = menu->addAction(text);
        item->setToolTip(entry.address);
        const int index = entry.index;
        connect(item, &QAction::triggered, this,
                [this, key, index] { engine_.goToEntry(key, index); });
    }
    menu->addSeparator();
    connect(menu->addAction("显示全部历史记录"), &QAction::triggered, this,
            [this] { openHistoryWindow(); });
    const QWidget* button = back ? static_cast<QWidget*>(toolbar_->backButton())
                                 : static_cast<QWidget*>(toolbar_->forwardButton());
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void MainWindow::updateStopKey() {
    if (keys_ != nullptr) {
        keys_->setPageLoading(strip_->state(tabSet_->currentTab()) == ui::TabStrip::Loading);
    }
}

void MainWindow::focusAddressForTyping() {
    toolbar_->addressBox()->setFocus(Qt::ShortcutFocusReason);
    toolbar_->selectWholeAddress();
}

void MainWindow::showTabMenu(int index, const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction("新建标签页"), &QAction::triggered, this, [this] {
        tabSet_->newTab();
        focusAddressForTyping();
    });
    if (index != 0) {
        const BrowserKey key = tabs_->handleAt(index);
        menu->addSeparator();
        connect(menu->addAction("重新加载"), &QAction::triggered, this,
                [this, key] { engine_.reload(key); });
        connect(menu->addAction("复制标签页"), &QAction::triggered, this,
                [this, key] { session_->duplicate(tabs_->indexOf(key)); });
        const bool muted = strip_->audio(index) == ui::TabStrip::Muted;
        connect(menu->addAction(muted ? "取消静音" : "静音标签页"), &QAction::triggered, this,
                [this, key, muted] { engine_.setMuted(key, !muted); });
        menu->addSeparator();
        connect(menu->addAction("关闭标签页"), &QAction::triggered, this,
                [this, key] { tabSet_->onTabCloseClicked(tabs_->indexOf(key)); });
        // The tabs to close are named by their browsers: each close moves the places after it.
        const auto closeAll = [this](std::vector<BrowserKey> keys) {
            for (const BrowserKey k : keys) {
                if (const int at = tabs_->indexOf(k); at != 0) {
                    tabSet_->onTabCloseClicked(at);
                }
            }
        };
        std::vector<BrowserKey> others;
        std::vector<BrowserKey> right;
        for (int i = 1; i <= tabs_->tabCount(); ++i) {
            if (i != index) {
                others.push_back(tabs_->handleAt(i));
            }
            if (i > index) {
                right.push_back(tabs_->handleAt(i));
            }
        }
        QAction* closeOthers = menu->addAction("关闭其他标签页");
        closeOthers->setEnabled(!others.empty());
        connect(closeOthers, &QAction::triggered, this, [closeAll, others] { closeAll(others); });
        QAction* closeRight = menu->addAction("关闭右侧标签页");
        closeRight->setEnabled(!right.empty());
        connect(closeRight, &QAction::triggered, this, [closeAll, right] { closeAll(right); });
    }
    menu->addSeparator();
    QAction* reopen = menu->addAction("重新打开关闭的标签页");
    reopen->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    reopen->setEnabled(session_->hasClosedTabs());
    connect(reopen, &QAction::triggered, session_, &SessionKeeper::reopenClosed);
    menu->popup(at);
}

void MainWindow::makePageTools() {
    pageBars_ = new QWidget(this);
    auto* bars = new QVBoxLayout(pageBars_);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);
    PageTools::Hooks hooks;
    hooks.currentBrowser = [this] { return commands_->currentBrowser(); };
    hooks.currentTitle = [this] { return tabs_->tabText(tabSet_->currentTab(), 2); };
    hooks.barsChanged = [this] { layoutPageArea(); };
    pageTools_ = new PageTools(engine_, *siteSettings_, toolbar_->addressMarks(), pageBars_,
                               std::move(hooks));
    bars->addWidget(pageTools_->findBar());

    PageSafety::Hooks safety;
    safety.currentBrowser = [this] { return commands_->currentBrowser(); };
    safety.pageAddress = [this](BrowserKey b) { return tabs_->tabText(tabs_->indexOf(b), 1); };
    safety.openInNewTab = [this](const QString& address) { tabs_->newBrowser(address); };
    safety.openHomePage = [this] { commands_->openHomePage(); };
    safety.showBar = [this](ui::InfoBar* bar) { showInfoBar(bar); };
    safety.barsChanged = [this] { layoutPageArea(); };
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

    tabSet_->setTabShown([this] {
        updateStopKey();
        hideSuggestions();  // they were for the tab that was shown
        pageTools_->onTabShown(commands_->currentBrowser());
        pageSafety_->onTabShown(commands_->currentBrowser());
        if (session_ != nullptr) {
            session_->onTabShown(commands_->currentBrowser());
        }
    });
    PageEventHandler::Hooks& page = events_->hooks();
    page.pageAddress = [this](BrowserKey b, const QString& a) {
        pageTools_->onPageAddress(b, a);
        pageSafety_->onPageAddress(b);
        session_->changed();
    };
    page.pageLoaded = [this](BrowserKey b, int httpStatus) {
        updateStopKey();
        pageTools_->onLoadEnd(b);
        pageSafety_->onLoadEnded(b, httpStatus);
        session_->changed();
    };
    connect(tabSet_, &TabSet::tabsReordered, this, [this] { session_->changed(); });
    page.browserClosed = [this](BrowserKey b) {
        session_->tabClosing(b);
        pageTools_->onBrowserClosed(b);
        pageSafety_->onBrowserClosed(b);
    };
    page.popupRequested = [this](BrowserKey opener, const QString& address, bool userGesture) {
        return pageSafety_->onPopupRequested(opener, address, userGesture);
    };
    page.loadStarted = [this](BrowserKey b) {
        updateStopKey();
        pageSafety_->onLoadStarted(b);
    };
    page.certificateError = [this](BrowserKey b, const CertificateProblem& problem) {
        return pageSafety_->onCertificateError(b, problem);
    };
    page.permissionRequested = [this](BrowserKey b, const QString& origin, PagePermission p) {
        pageSafety_->permissions().onRequested(b, origin, p);
    };
    page.permissionCanceled = [this](BrowserKey b, const QString& origin, PagePermission p) {
        pageSafety_->permissions().onCanceled(b, origin, p);
    };
    page.pageDialog = [this](BrowserKey b, PageDialog& dialog) {
        return pageSafety_->onPageDialog(b, dialog);
    };
    page.notification = [this](const QString& origin, const QString& title,
                               const QString& message) {
        pageSafety_->onNotification(origin, title, message);
    };
    page.findResult = [this](BrowserKey b, int active, int matches) {
        pageTools_->onFindResult(b, active, matches);
    };
    page.zoomWheel = [this](BrowserKey b, int steps) { pageTools_->zoomBy(b, steps); };
    page.contextMenu = [this](BrowserKey b, QMenu* menu, const QString& selection) {
        // Selected text is searched (an address gone to) in a new tab beside this one.
        if (const auto action = selectionAction(selection, chosenSearchTemplate(*siteSettings_))) {
            menu->addSeparator();
            const QString address = action->address;
            connect(menu->addAction(action->label), &QAction::triggered, this,
                    [this, address] { commands_->openInNewTab(address); });
        }
        pageTools_->onContextMenu(b, menu);
    };
    // A tab playing sound shows a speaker; a click on it mutes or unmutes the page.
    page.audio = [this](BrowserKey b, bool audible, bool muted) {
        strip_->setAudio(tabs_->indexOf(b), muted     ? ui::TabStrip::Muted
                                            : audible ? ui::TabStrip::Playing
                                                      : ui::TabStrip::Silent);
    };
    connect(strip_, &ui::TabStrip::audioClicked, this, [this](int index) {
        engine_.setMuted(tabs_->handleAt(index), strip_->audio(index) != ui::TabStrip::Muted);
    });
}

QRect MainWindow::pageArea() const {
    // Under the toolbar, out to the window's edges.
    return QRect(0, kStripTop + 67, width(), height() - (kStripTop + 67));
}

void MainWindow::layoutPageArea() {
    if (isFullScreenOn()) {
        // The page fills the window, at whatever size the window manager gives it.
        if (browserArea_->geometry() != rect()) {
            browserArea_->setGeometry(rect());
        }
        return;
    }
    const QRect area = pageArea();
    const int bars = pageBars_ != nullptr ? pageBars_->sizeHint().height() : 0;
    if (pageBars_ != nullptr) {
        pageBars_->setGeometry(area.x(), area.y(), area.width(), bars);
        pageBars_->setVisible(bars > 0);
    }
    const QRect below = area.adjusted(0, bars, 0, 0);
    if (browserArea_->geometry() != below) {
        browserArea_->setGeometry(below);
    }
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
            return window != nullptr && result == 1 ? std::make_optional(window->choice())
                                                    : std::nullopt;
        });
    if (choice) {
        clearData(*choice);
    }
}

void MainWindow::clearData(const ClearedData& data, std::function<void()> done) {
    engine_.clearBrowsingData(data.cookies, data.cache, data.history);
    if (data.siteSettings) {
        siteSettings_->removeSites();
        pageTools_->applyKeptZoomEverywhere();
    }
    if (data.downloads) {
        downloads_->clear();
    }
    if (!data.history || history_ == nullptr || history_->path().empty()) {
        if (done) {
            done();
        }
        return;
    }
    // Deleting many rows takes a while: the history worker does it.
    const QPointer<MainWindow> self(this);
    const std::optional<std::time_t> since =
        data.within < 0
            ? std::nullopt
            : std::make_optional(std::time(nullptr) - static_cast<std::time_t>(data.within));
    historyWorker().post([self, since, done](HistoryStore& store) {
        store.deleteVisitedSince(since);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done] {
                if (self && done) {
                    done();
                }
            },
            Qt::QueuedConnection);
    });
}

HistoryWorker& MainWindow::historyWorker() {
    if (historyWorker_ == nullptr) {
        historyWorker_ = std::make_unique<HistoryWorker>(history_->path(), history_->password());
    }
    return *historyWorker_;
}

HistoryWindow* MainWindow::openHistoryWindow() {
    if (opener_ != nullptr) {
        return opener_ != nullptr ? opener_->openHistoryWindow() : nullptr;
    }
    if (history_ == nullptr || history_->path().empty()) {
        return nullptr;
    }
    if (historyWindow_ == nullptr) {
        historyWindow_ = new HistoryWindow(
            historyWorker(),
            [this](const QString& address, bool inNewTab) {
                if (inNewTab) {
                    tabs_->newBrowser(address);
                } else {
                    commands_->loadInCurrentTab(address);
                }
            },
            this);
    }
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
    return historyWindow_;
}

void MainWindow::showInfoBar(ui::InfoBar* bar) {
    static_cast<QVBoxLayout*>(pageBars_->layout())->insertWidget(0, bar);
    // Laid out again once the closed bar has gone.
    connect(bar, &ui::InfoBar::closed, this,
            [this] { QTimer::singleShot(0, this, [this] { layoutPageArea(); }); });
    bar->show();
    layoutPageArea();
}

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
    tabSet_->showTab((strip_->currentIndex() - 1 + step + count) % count + 1);
}

void MainWindow::toggleFullScreen() {
    fullScreen_.toggle();
}

void MainWindow::layOutFullScreen(bool on) {
    if (keys_ != nullptr) {
        keys_->setFullScreen(on);
    }
    if (on) {
        // Straight from the state the window is in to full screen: a maximised window does not
        // pass through its normal size on the way.
        wasMaximised_ = isMaximized();
        savedWindowRect_ = wasMaximised_ ? normalGeometry() : geometry();
        const QRect screenRect =
            screen() != nullptr ? screen()->geometry() : QRect(0, 0, 1024, 768);
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
        show();
        askWindowManagerForFullScreen(this, true);
        setCaptionButtonsShown(false);
        browserArea_->setGeometry(rect());
        browserArea_->raise();
        // A window manager makes the window cover the screen; where none has done so a moment
        // later, the window covers it itself. (Placing the widget would drop the state asked
        // of the manager: the native window is placed.)
        QTimer::singleShot(600, this, [this, screenRect] {
            if (isFullScreenOn() && geometry() != screenRect && windowHandle() != nullptr) {
                windowHandle()->setGeometry(screenRect);
            }
        });
    } else {
        browserArea_->lower();  // the toolbar, its popup and the bars lie over the page again
        setCaptionButtonsShown(true);
        if (wasMaximised_) {
            setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
            show();
            askWindowManagerForFullScreen(this, false);
            askWindowManagerToMaximise(this, true);
        } else {
            setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
            show();
            askWindowManagerForFullScreen(this, false);
            setGeometry(savedWindowRect_);
        }
        layoutMainWindow(width());  // the chrome is back at once, whatever size comes next
        update();
    }
}

void MainWindow::forcedViewing() {
    if (plugin_.accepted) {
        tarvel::forcedViewing(runDirectory_, plugin_.fileName, toolbar_->addressText(), engine_,
                              commands_->currentBrowser());
    }
}

void MainWindow::hideSuggestions() {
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
    if (popup_->x() != 175) {
        popup_->setGeometry(175, box->y() + box->height(), width() - 175, popup_->height());
    }
    refreshSuggestions();  // the popup shows when the answer has rows
    activateWindow();      // typing goes on in the address box
}

void MainWindow::recordVisit(const QString& address, const QString& title) {
    if (history_ == nullptr) {
        return;
    }
    HistoryEntry entry{address.toStdString(), title.toStdString(), {}};
    entry.initials = pinyinInitials(entry.title);  // also folds the title to half-width
    history_->recordVisit(entry);
}

void MainWindow::refreshSuggestions() {
    startSuggestions();
    suggestions_->refresh();
}

void MainWindow::startSuggestions() {
    if (history_ != nullptr && !history_->path().empty()) {
        suggestions_->start(history_->path(), history_->password());
    }
}

void MainWindow::openSuggestion(int row) {
    const QListWidgetItem* item = popup_->list()->item(row);
    if (item == nullptr) {
        return;
    }
    const QString address = suggestions_->rowAddress(row);
    toolbar_->setAddressText(address);
    commands_->loadInCurrentTab(address);
    popup_->setFocus();
    setFocus();
    hideSuggestions();
    engine_.focus(commands_->currentBrowser());  // the page takes the keyboard, as after Enter
}

}  // namespace tarvel
