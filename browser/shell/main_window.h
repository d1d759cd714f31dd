#pragma once

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browser/plugins/plugin_host.h"
#include "browser/session/session_store.h"
#include "browser/shell/full_screen_state.h"
#include "common/ui/skinned_window.h"

namespace tarvel {

struct TabHabits;
class BossKey;
class DevTools;
class ScreenshotTool;
class ChineseConversion;
class ReaderView;
class NightMode;
class PasswordManager;
class PasswordVault;

namespace ui {
class GlobalHotKey;
class TabStrip;
}  // namespace ui
class Engine;
class Toolbar;
class QuietPages;
class TabList;
class TabSet;
class BrowserCommands;
class PageEventHandler;
class SuggestionPopup;
class TypedLoads;
class MouseGestures;
class AddressSuggestions;
class HistoryStore;
class VuzazizLink;
class KeyBindings;
class FullScreenLayout;
class BrowserDatabase;
class SiteSettings;
class SqliteDatabase;
class PageTools;
class PageSafety;
class ContentFilter;
class PageFilter;
class LinkBubble;
namespace ui {
class InfoBar;
}
class SessionKeeper;
class HistoryWindow;
class HistoryService;
class DownloadsList;
class DownloadsWindow;
class DownloadsMark;
namespace ui {
class PageBars;
}
struct ClearedData;

// The browser's main window: tab strip, toolbar and the browser area, all drawn by the skin.
// It starts the engine when it is created and ends the program when it goes.
class MainWindow : public ui::SkinnedWindow {
    Q_OBJECT
public:
    // history may be null: browsing then keeps no history and suggests nothing. favourites
    // may be null: the favourites button then does nothing and the star stays as it is.
    // store (cnn/browser.db) may be null: preferences and per-site settings are then not kept.
    MainWindow(std::filesystem::path runDirectory, Engine& engine, PluginChoice plugin,
               HistoryStore* history = nullptr, VuzazizLink* favourites = nullptr,
               BrowserDatabase* store = nullptr);
    ~MainWindow() override;

    // 打开隐私窗口 (Ctrl+Shift+N): a window on an engine whose profile keeps nothing on disk;
    // it records no history, session or downloads, and goes with the main window. Null when
    // the engine has no such profile.
    MainWindow* openPrivateWindow();
    bool isPrivate() const { return private_; }
    // 新建窗口 (Ctrl+N, 在新窗口中打开链接, a tab dragged out of the strip): another window on
    // the same profile with its own tabs, toolbar and address box, kept with the session. It
    // opens address (the home page when empty), or with restoring the tabs kept for it; at
    // place when given, else maximised. Further windows go with the main window.
    MainWindow* openNewWindow(const QString& address = {}, QRect place = {});
    // The main window (itself, or the one a private or further window came from).
    MainWindow& mainWindow() { return opener_ != nullptr ? *opener_ : *this; }
    // The further windows open now.
    std::vector<MainWindow*> furtherWindows() const;
    // 老板键 (the main window's; none where the desktop has no global keys to give).
    BossKey* bossKey() { return mainWindow().bossKey_; }
    DevTools& devTools() const { return *devTools_; }
    ScreenshotTool& screenshot() const { return *screenshot_; }
    ChineseConversion& chineseConversion() const { return *chinese_; }
    ReaderView& readerView() const { return *readerView_; }
    NightMode& nightMode() const { return *nightMode_; }
    // The saved passwords (the main window's, which every window fills from) and this window's
    // offers and fills.
    PasswordVault& passwordVault() { return *mainWindow().passwordVault_; }
    PasswordManager& passwords() const { return *passwords_; }
    // Which window of the session this is: 0 for the main window.
    int windowNumber() const { return windowNumber_; }

    void paintMainWindow(QPainter& p, int width, int height);
    void layoutMainWindow(int newWidth);
    // F11: the window full screen, or out of it with any page that was.
    void toggleFullScreen();
    bool isFullScreenOn() const { return fullScreen_.windowFullScreen(); }
    FullScreenState& fullScreen() { return fullScreen_; }
    // 清除浏览数据 (Ctrl+Shift+Delete): asks what to clear, then clears it.
    void clearBrowsingData();
    // Clears what data names; the history on a thread of its own (done follows on this one).
    void clearData(const ClearedData& data, std::function<void()> done = {});
    // 下载 (Ctrl+J, or the toolbar's mark while a download runs), or the one already open.
    DownloadsWindow* openDownloadsWindow();
    DownloadsList& downloads() const { return *downloads_; }
    // 历史记录 (Ctrl+H), or the one already open brought forward; null without a history.
    HistoryWindow* openHistoryWindow();
    // Shows a bar above the pages (it goes when closed).
    void showInfoBar(ui::InfoBar* bar);
    // Brings the window forward and opens each address in a new tab (another program's link).
    void openAddresses(const QStringList& addresses);
    void hideSuggestions();
    // Asks for the suggestions for the address box's text; the list follows when they come.
    void refreshSuggestions();
    // True while the newest suggestions asked for have not come.
    bool suggestionsPending() const;
    // A finished load goes into the history with the pinyin initials of its title.
    void recordVisit(BrowserKey browser, const QString& address, const QString& title);
    // Enter in the address box (or its 转到) with no row chosen: what the box's text reads as.
    void visitTyped();
    void openSuggestion(int row);
    // 强制观看: the current tab goes to the parsing service the plug-in names.
    void forcedViewing();
    // The favourites window, after registering what it hands back: its open callback loads
    // an address in the current tab, its add callback is addCurrentPageToFavourites.
    void openFavourites();
    // The address editor of the favourites for the current tab's title and address.
    void addCurrentPageToFavourites();
    // The star: filled when the text of the address box is among the favourites.
    void refreshFavouritesButton();
    const PluginChoice& plugin() const { return plugin_; }

    Engine& engine() const { return engine_; }
    QWidget* browserArea() const { return browserArea_; }
    ui::TabStrip& tabStrip() const { return *strip_; }
    Toolbar& toolbar() const { return *toolbar_; }
    TabList& tabs() const { return *tabs_; }
    TabSet& tabSet() const { return *tabSet_; }
    BrowserCommands& commands() const { return *commands_; }
    PageEventHandler& events() const { return *events_; }
    SuggestionPopup& suggestions() const { return *popup_; }
    AddressSuggestions& addressSuggestions() const { return *suggestions_; }
    SiteSettings& siteSettings() const { return *siteSettings_; }
    PageTools& pageTools() const { return *pageTools_; }
    PageSafety& pageSafety() const { return *pageSafety_; }
    // 广告过滤: the browser's one, made by the main window; every window's pages pass it.
    ContentFilter& contentFilter() { return *mainWindow().contentFilter_; }
    PageFilter& pageFilter() const { return *pageFilter_; }
    LinkBubble& linkBubble() const { return *linkBubble_; }
    MouseGestures& mouseGestures() const { return *gestures_; }
    SessionKeeper& session() const { return *session_; }
    const QRect& savedWindowRect() const;

signals:
    void finishedLoad(int count);
    // The favourites button or Alt+A: open the favourites window.
    void favouritesRequested();
    // A right click on the favourites button.
    void favouritesWindowRequested();

private:
    // opener: the window a private or further window comes from; it runs on ownEngine.
    // number: a further window's number in the session (0 for a private window).
    MainWindow(std::filesystem::path runDirectory, Engine& engine, PluginChoice plugin,
               HistoryStore* history, VuzazizLink* favourites, BrowserDatabase* store,
               MainWindow* opener, std::unique_ptr<Engine> ownEngine, bool privateWindow,
               int number, QString firstAddress, bool restoring, QRect place);
    MainWindow* makeFurtherWindow(const QString& address, int number, bool restoring, QRect place,
                                  std::optional<SavedTab> firstTab = {});
    int nextWindowNumber() const;
    // A tab dragged out of the strip: a window of its own at the point it was let go, with the
    // tab's page, back/forward list and zoom; the tab leaves this window.
    void moveTabToNewWindow(int index, QPoint at);
    void onAddressKeyUp(int key);
    // The suggestion popup under the address box, for its current text.
    void showSuggestions();
    // The window itself: its caption, icon, font and first size, and the browser area.
    void setUpWindow();
    // The frame's parts: the tab strip, the toolbar, the tabs, their commands and page events.
    void makeFrame();
    QString homeAddress() const;
    // 设置 → 标签页, as the user chose.
    TabHabits tabHabits() const;
    // 老板键: the main window's, with the other windows' sound.
    void makeBossKey();
    // Mutes the pages not muted yet, or unmutes those it muted.
    void quietPages(bool on);
    // 工具: the tools for the current page, under the button.
    void showToolsMenu(const QPoint& corner);
    // 超级拖拽: a dropped link, image or text in a new tab: a web address, or a search for
    // anything else (BrowserCommands::droppedTarget).
    void openDropped(const QString& text);
    // What the first tab shows instead of the start page, and what follows it.
    void chooseFirstPage(const QString& firstAddress, bool restoring);
    void connectToolbar();
    // The close routine: the window's tabs are kept as they are; its private and further
    // windows close with the main window.
    bool closeWindow();
    // The suggestion popup and the address box's keys for it.
    void makeSuggestions();
    // The commands the window itself does, for its keys and menus.
    void setWindowCommands();
    // The bars a window starts with: a private window's note, a data file set aside.
    void showStartBars(const HistoryStore* history, const BrowserDatabase* store);
    // 在新窗口中打开链接.
    void openLinkInNewWindow(const QString& address);
    // The history's thread and connection (the main window's, for every window of the
    // profile), started at its first job; null without an open history.
    HistoryService* historyService();
    // The suggestion service with its index, from the first finished load or the first text
    // typed into the address box, whichever comes first.
    void startSuggestions();
    // The bars above the page, with the find bar; zoom and printing.
    void makePageTools();
    // Certificates, permissions, pop-ups, dialogs, crashed and hung pages.
    void makePageSafety();
    void makeContentFilter();
    void makeLinkBubble();
    // 鼠标手势 on the pages.
    void makeMouseGestures();
    // 繁简转换 (after the engine started: its script goes into the profile) and 阅读模式.
    void makeReading();
    void makePasswords();
    // Saving and restoring the tabs, the recently closed ones, and the tab strip's menu.
    void makeSession(SqliteDatabase* database);
    // The downloads list (the main window's, also for further windows) and its mark.
    void makeDownloads(SqliteDatabase* database);
    // The address box takes the keyboard with its text selected, for an address to be typed.
    void focusAddressForTyping();
    // Where the pages and the bars above them go, outside full screen.
    QRect pageArea() const;
    // The bars above the page (the find bar), then the browser area below them.
    void layoutPageArea();
    // Ctrl+1…Ctrl+8: that tab; Ctrl+9: the last.
    void selectTabNumber(int number);
    // Makes a tab current as a click on it does; steps wrap around.
    void stepTab(int step);
    void destroyWindow();
    // Lays the window over the whole screen, or back where it was.
    void layOutFullScreen(bool on);

    std::filesystem::path runDirectory_;
    std::unique_ptr<Engine> ownEngine_;  // a private window's
    Engine& engine_;
    QPointer<MainWindow> opener_;  // the window a private one was opened from
    bool private_;
    int windowNumber_ = 0;
    std::vector<QPointer<MainWindow>> privateWindows_;
    std::vector<QPointer<MainWindow>> furtherWindows_;
    // A further window made for a tab dragged out: the tab it takes first.
    std::optional<SavedTab> firstTab_;
    BrowserDatabase* store_;
    PluginChoice plugin_;
    HistoryStore* history_;
    VuzazizLink* favourites_;
    std::unique_ptr<SiteSettings> siteSettings_;
    QWidget* browserArea_ = nullptr;
    ui::PageBars* pageBars_ = nullptr;
    PageTools* pageTools_ = nullptr;
    PageSafety* pageSafety_ = nullptr;
    ContentFilter* contentFilter_ = nullptr;  // the main window's
    PageFilter* pageFilter_ = nullptr;
    LinkBubble* linkBubble_ = nullptr;
    MouseGestures* gestures_ = nullptr;
    SessionKeeper* session_ = nullptr;
    std::unique_ptr<HistoryService> historyService_;
    QPointer<HistoryWindow> historyWindow_;
    DownloadsList* downloads_ = nullptr;
    QPointer<DownloadsWindow> downloadsWindow_;
    DownloadsMark* downloadsMark_ = nullptr;
    ui::TabStrip* strip_ = nullptr;
    Toolbar* toolbar_ = nullptr;
    SuggestionPopup* popup_ = nullptr;
    TypedLoads* typedLoads_ = nullptr;
    AddressSuggestions* suggestions_ = nullptr;
    std::unique_ptr<TabList> tabs_;
    TabSet* tabSet_ = nullptr;
    std::unique_ptr<BrowserCommands> commands_;
    std::unique_ptr<PageEventHandler> events_;
    std::unique_ptr<ui::GlobalHotKey> hotKey_;
    BossKey* bossKey_ = nullptr;  // the main window's, for every window
    DevTools* devTools_ = nullptr;
    ScreenshotTool* screenshot_ = nullptr;
    ChineseConversion* chinese_ = nullptr;
    ReaderView* readerView_ = nullptr;
    std::unique_ptr<PasswordVault> passwordVault_;
    PasswordManager* passwords_ = nullptr;
    NightMode* nightMode_ = nullptr;
    QuietPages* quietPages_ = nullptr;  // the pages the boss key mutes
    KeyBindings* keys_ = nullptr;
    QTimer favouritesTimer_;
    FullScreenState fullScreen_;
    bool closing_ = false;
    bool endingRun_ = false;  // the main window closes, and every window with it
    std::unique_ptr<FullScreenLayout> fullScreenLayout_;
};

}  // namespace tarvel
