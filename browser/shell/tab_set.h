#pragma once

#include <QObject>
#include <functional>

#include "browser/engine/engine.h"

namespace tarvel {

namespace ui {
class TabStrip;
}
class TabList;
class NavigationView;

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
    };

    TabSet(ui::TabStrip& strip, TabList& tabs, NavigationView& view, Hooks hooks,
           QObject* parent = nullptr);

    int currentTab() const;
    // Called whenever another tab becomes the current one (selected, new, or left after a
    // close), for what follows the current tab beside the designed steps.
    void setTabShown(std::function<void()> shown) { tabShown_ = std::move(shown); }

    void newTab();
    void onTabSelected(int index);
    void onTabCloseClicked(int index);
    // A new browser's tab, made current unless it opens in the background.
    void onTabBrowserCreated(BrowserKey key, bool inBackground = false);
    void onTabBrowserClosing(BrowserKey key);

private:
    ui::TabStrip& strip_;
    TabList& tabs_;
    NavigationView& view_;
    Hooks hooks_;
    std::function<void()> tabShown_;
};

}  // namespace tarvel
