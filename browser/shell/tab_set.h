#pragma once

#include <QObject>
#include <functional>
#include <map>

#include "browser/engine/engine.h"

namespace tarvel {

namespace ui {
class TabStrip;
}
class TabList;
class NavigationView;

// The user's choices of how tabs behave (设置 → 标签页), read as each is needed.
struct TabHabits {
    bool doubleClickCloses = true;  // a double click on a tab closes it
    bool rightAfterClose = false;   // after the current tab closes, the right one (else the left)
    bool wheelSwitches = true;      // the wheel over the strip picks tabs (else it scrolls them)
    bool lastTabOpensHome = false;  // closing the last tab opens the home page in its place
};

// The commands of the tab set: the tab strip's buttons and the engine's reports of browsers
// that come and go.
class TabSet : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> homeAddress;     // the address a new tab opens
        std::function<void()> refreshFavourites;  // the favourites star, at once
        std::function<void()> relayout;           // lays the main window out again
        std::function<void()> lastTabClosed;      // ends the program
        std::function<bool()> pageFocused;        // whether a page has the keyboard focus
        std::function<TabHabits()> habits;        // the user's choices; defaults without
    };

    TabSet(ui::TabStrip& strip, TabList& tabs, NavigationView& view, Hooks hooks,
           QObject* parent = nullptr);

    int currentTab() const;
    // Called whenever another tab becomes the current one (selected, new, or left after a
    // close), for what follows the current tab beside the designed steps.
    void setTabShown(std::function<void()> shown) { tabShown_ = std::move(shown); }

    void newTab();
    void onTabSelected(int index);
    // Makes a tab current, as a click on it does.
    void showTab(int index);
    void onTabCloseClicked(int index);
    // A new browser's tab, made current unless it opens in the background; at the end, or at
    // the place given for it (placeBrowser).
    void onTabBrowserCreated(BrowserKey key, bool inBackground = false);
    // The tab of a browser not yet reported created goes to this place (1 for the first;
    // 0 for the end), and stays behind the current one when inBackground.
    void placeBrowser(BrowserKey key, int index, bool inBackground = false) {
        places_[key] = {index, inBackground};
    }
    // A browser a page opened: as in Chromium, in front right after its opener; behind, after
    // the tabs the opener has opened so far (right after it, for the first). The run of opened
    // tabs is forgotten once the user chooses another tab.
    void placeOpened(BrowserKey key, BrowserKey opener, bool inBackground);
    void onTabBrowserClosing(BrowserKey key);
    // Ctrl+Shift+PgUp / PgDown: the current tab one place to the left (-1) or right (1), among
    // the pinned tabs or among the others.
    void moveCurrentTab(int by);
    // 固定标签页: the tab goes to the end of the pinned ones (or, let go, after them).
    void setPinned(int index, bool pinned);

signals:
    // The tabs' order changed: dragged in the strip, or moved by the keys.
    void tabsReordered();

private:
    ui::TabStrip& strip_;
    TabList& tabs_;
    NavigationView& view_;
    Hooks hooks_;
    std::function<void()> tabShown_;
    struct Place {
        int index;
        bool inBackground;
    };
    std::map<BrowserKey, Place> places_;
    TabHabits habits() const { return hooks_.habits ? hooks_.habits() : TabHabits{}; }
    void onWheelTurned(int steps);

    std::map<BrowserKey, BrowserKey> openedBy_;  // the tabs opened from the current one
    // A tab opened in front from a page, and that page's tab: closed before the user picks
    // another tab, it hands back to its opener.
    std::map<BrowserKey, BrowserKey> returnTo_;
};

}  // namespace tarvel
