#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "browser/engine/engine.h"
#include "browser/session/session_store.h"
#include "browser/site_settings/preferences.h"

namespace tarvel {

class CommandHandlers;
class PageEvents;
class SiteSettings;

// Keeps the open tabs within a second of any change, brings them back after a run that did not
// end normally (or after any run, when the user asked for that), and keeps the recently closed
// tabs for Ctrl+Shift+T. A restored tab other than the current one loads when first shown.
class SessionKeeper : public QObject {
    Q_OBJECT
public:
    // The tabs as the window has them, positions from 1.
    struct Tabs {
        std::function<int()> count;
        std::function<BrowserKey(int)> keyAt;
        std::function<int(BrowserKey)> indexOf;
        std::function<QString(int)> address;
        std::function<QString(int)> title;
        std::function<int()> current;
        // Shows a restored tab's address and title before it has loaded.
        std::function<void(int, const QString& address, const QString& title)> showTexts;
        std::function<void(int)> select;
        // The tab of a browser not yet reported created goes to this place (0: the end),
        // behind the current one when asked.
        std::function<void(BrowserKey, int place, bool inBackground)> place;
        // Whether a tab is pinned, and pinning one (a restored tab that was).
        std::function<bool(int)> pinned;
        std::function<void(int)> pin;
    };

    // window: whose tabs these are (0: the main window, which also keeps the run's marks).
    SessionKeeper(Engine& engine, SiteSettings& settings, SqliteDatabase* database, Tabs tabs,
                  QObject* parent = nullptr, int window = 0);

    // Follows the window's tabs, and reopens closed ones for their key and menu item.
    void listenTo(PageEvents& events, CommandHandlers& commands);

    // The last run ended unexpectedly within a minute of bringing tabs back: they come back
    // unloaded this time, each waiting for resume() (a page may be what ends the runs).
    bool holdsTabsBack() const { return holdBack_; }
    // 启动时打开上次的标签页: off by default.
    static bool restoresEveryStart(const SiteSettings& settings);
    static void setRestoresEveryStart(SiteSettings& settings, bool on);

    // The last session comes back at this start (after an unexpected end, or always when
    // the user asked for that).
    bool restoresAtStart() const;
    // In place of the home page: the last session into the first tab and new tabs behind it.
    // False when there is none to bring back (or it should not come back).
    bool restoreInstead(BrowserKey firstTab);
    // The further windows kept with the session, and forgetting them (a start that does not
    // restore, or a window the user closed).
    std::vector<int> keptWindows() const { return store_.otherWindows(); }
    void forgetWindow(int window) { store_.forgetWindow(window); }
    // This window closes by the user's hand, not with the program: it is not kept.
    void forgetWindow();

    // Something about the tabs changed: they are saved within a second (once the last session,
    // when it is to come back, has come back).
    void changed();
    // The window closes: the tabs are saved as they are, and the run counts as ended normally
    // (a run that ends before bringing the last session back keeps it, and the next start
    // brings it back).
    void closing();
    // A tab closes (not the window): it joins the recently closed ones.
    void tabClosing(BrowserKey browser);
    // Ctrl+Shift+T: the most recently closed tab, at its place, with its back/forward list.
    void reopenClosed();
    // 复制标签页: a copy of the tab with its back/forward list, right after it and current.
    void duplicate(int index);
    bool hasClosedTabs() const { return store_.closedCount() > 0; }
    // A tab as it would be kept: address, title, back/forward list and zoom.
    SavedTab tabAt(int index) const { return savedTab(index); }
    // The tab leaves for another window: its closing does not join the recently closed.
    void tabMovingAway(BrowserKey browser) { movedAway_.insert(browser); }
    // A browser takes a tab kept elsewhere (one moved from another window).
    void takeTab(BrowserKey browser, const SavedTab& tab);

    void onBrowserCreated(BrowserKey browser);
    void onTabShown(BrowserKey browser);
    void onRendererGone(BrowserKey browser, int status);
    // 恢复 on a tab held back: it loads now.
    void resume(BrowserKey browser);

signals:
    // A session was brought back after an unexpected end (the window tells the user).
    void restoredAfterCrash();
    // A tab held back (see holdsTabsBack) was shown: it waits for resume().
    void tabHeldBack(BrowserKey browser);

private:
    // Writes the tabs as they are now (the timer's end, the window's close).
    void saveNow();
    SavedTab savedTab(int index) const;
    void load(BrowserKey browser, const SavedTab& tab);
    // A new tab at place that takes tab's history when its browser comes, and is selected.
    void openInFront(SavedTab tab, int place);

    Engine& engine_;
    SiteSettings& settings_;
    Preferences marks_{settings_};  // the run's marks
    SessionStore store_;
    int window_;
    Tabs tabs_;
    // The tabs the last run kept, read as this keeper is made (before anything of this run can
    // be saved) when they are to come back, until restoreInstead brings them back: meanwhile
    // nothing is saved over them, however slow the start is to get there.
    std::optional<SavedSession> toRestore_;
    QTimer saveTimer_;
    bool endedUnexpectedly_ = false;
    bool closing_ = false;
    // Tabs brought back (or reopened) that have not loaded yet, and the one to show.
    std::map<BrowserKey, SavedTab> pending_;
    BrowserKey toSelect_ = 0;
    // Tabs restored at start; a renderer crash in one soon after is not restored again.
    std::set<BrowserKey> restored_;
    std::set<BrowserKey> dropped_;
    std::set<BrowserKey> movedAway_;
    QElapsedTimer sinceRestore_;
    bool holdBack_ = false;
    QTimer restoreSettled_;  // a minute after a restore: the restored pages did not end the run
};

}  // namespace tarvel
