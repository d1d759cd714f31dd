#pragma once

#include <QString>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel {

class NavigationView;

// What the browser knows of a tab's page.
struct TabState {
    bool canGoForward = false;
    bool canGoBack = false;
    QString address;
    QString title;
};

// The tabs in tab-strip order (positions from 1), each with its browser's key and state.
// A position outside 1 .. tabCount() makes every operation do nothing and give 0 or "".
class TabList {
public:
    TabList(Engine& engine, NavigationView& view) : engine_(engine), view_(view) {}

    // Asks the engine for a browser loading address; its tab comes with onTabBrowserCreated.
    void newBrowser(const QString& address);
    void addTab(BrowserKey key);
    // The same at a place (1 for the first; past the end appends).
    void insertTab(int index, BrowserKey key);
    void removeTab(int index);
    // Moves a tab with its state to another place (both within 1 .. tabCount()).
    void moveTab(int from, int to);
    int tabCount() const { return static_cast<int>(keys_.size()); }
    BrowserKey handleAt(int index) const;
    // The first position holding key, or 0.
    int indexOf(BrowserKey key) const;

    // Shows the tab's page: it is the current tab from here on.
    void activateTab(int index);
    void focusTab(int index);
    // The tab's back/forward state and address, into the buttons and the box when it is the
    // current tab (a tab in the background never writes there).
    void showNavigation(int index);
    void showAddress(int index);
    // The tab last shown: the one whose state the box and the buttons show.
    bool isCurrent(BrowserKey key) const { return key != 0 && key == current_; }
    // activateTab, focusTab, showNavigation, showAddress.
    void selectTab(int index);
    // Asks the page to close; its tab goes when the engine reports the close.
    void closeTabBrowser(int index);

    // In the engine's order: back, then forward.
    void setNavigation(int index, bool canGoBack, bool canGoForward);
    // A new address (compared exactly) is stored, and shown in the address box when the tab
    // is the current one; a title is only stored.
    void setTexts(int index, const QString& address, bool setAddress, const QString& title,
                  bool setTitle);
    // which 1: the address; 2: the title.
    QString tabText(int index, int which) const;
    const TabState* state(int index) const;

private:
    bool valid(int index) const { return index >= 1 && index <= tabCount(); }

    Engine& engine_;
    NavigationView& view_;
    std::vector<BrowserKey> keys_;
    std::vector<TabState> states_;
    BrowserKey current_ = 0;
};

}  // namespace tarvel
