#include "browser/shell/tab_set.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "browser/shell/navigation_view.h"
#include "browser/shell/tab_list.h"
#include "common/ui/event_pause.h"
#include "common/ui/tab_strip.h"

namespace tarvel {

TabSet::TabSet(ui::TabStrip& strip, TabList& tabs, NavigationView& view, Hooks hooks,
               QObject* parent)
    : QObject(parent), strip_(strip), tabs_(tabs), view_(view), hooks_(std::move(hooks)) {
    connect(&strip_, &ui::TabStrip::tabSelected, this, &TabSet::onTabSelected);
    connect(&strip_, &ui::TabStrip::closeClicked, this, &TabSet::onTabCloseClicked);
    connect(&strip_, &ui::TabStrip::newTabClicked, this, &TabSet::newTab);
    connect(&strip_, &ui::TabStrip::tabDoubleClicked, this, [this](int index) {
        if (habits().doubleClickCloses) {
            onTabCloseClicked(index);
        }
    });
    connect(&strip_, &ui::TabStrip::wheelTurned, this, &TabSet::onWheelTurned);
    connect(&strip_, &ui::TabStrip::tabMoved, this, [this](int from, int to) {
        tabs_.moveTab(from, to);
        emit tabsReordered();
    });
}

int TabSet::currentTab() const {
    return strip_.currentIndex();
}

void TabSet::newTab() {
    const QString home = hooks_.homeAddress ? hooks_.homeAddress() : QString();
    tabs_.newBrowser(home);
    view_.setAddressText(home);
}

void TabSet::moveCurrentTab(int by) {
    const int from = strip_.currentIndex();
    const int to = from + by;
    if (from == 0 || to < 1 || to > tabs_.tabCount() ||
        strip_.isPinned(from) != strip_.isPinned(to)) {
        return;
    }
    strip_.moveTab(from, to);
    tabs_.moveTab(from, to);
    emit tabsReordered();
}

void TabSet::setPinned(int index, bool pinned) {
    if (index < 1 || index > tabs_.tabCount() || strip_.isPinned(index) == pinned) {
        return;
    }
    const int to = strip_.setPinned(index, pinned);
    tabs_.moveTab(index, to);
    if (hooks_.relayout) {
        hooks_.relayout();
    }
    emit tabsReordered();
}

void TabSet::onWheelTurned(int steps) {
    if (!habits().wheelSwitches) {
        strip_.scrollTabs(-steps);
        return;
    }
    // Turned away from the user, the tab to the left, as in Chromium; no wrapping at the ends.
    const int to = std::clamp(strip_.currentIndex() - steps, 1, tabs_.tabCount());
    if (to != strip_.currentIndex()) {
        showTab(to);
    }
}

void TabSet::showTab(int index) {
    strip_.setCurrentIndex(index);
    onTabSelected(index);
}

void TabSet::placeOpened(BrowserKey key, BrowserKey opener, bool inBackground) {
    const int at = tabs_.indexOf(opener);
    if (at == 0) {
        return;  // no tab of its own (closed meanwhile): at the end
    }
    int place = at + 1;
    if (inBackground) {
        while (place <= tabs_.tabCount() && openedBy_.count(tabs_.handleAt(place)) != 0 &&
               openedBy_[tabs_.handleAt(place)] == opener) {
            ++place;
        }
        openedBy_[key] = opener;
    } else {
        returnTo_[key] = opener;
    }
    placeBrowser(key, place, inBackground);
}

void TabSet::onTabSelected(int index) {
    openedBy_.clear();  // the user moved on: new tabs start a run of their own
    if (returnTo_.count(tabs_.handleAt(index)) == 0) {
        returnTo_.clear();  // and tabs opened before no longer return to their openers
    }
    tabs_.selectTab(index);
    if (hooks_.refreshFavourites) {
        hooks_.refreshFavourites();
    }
    if (tabShown_) {
        tabShown_();
    }
}

void TabSet::onTabCloseClicked(int index) {
    tabs_.closeTabBrowser(index);
    ui::letPendingEventsRun();
    QThread::msleep(10);
    ui::letPendingEventsRun();
}

void TabSet::onTabBrowserCreated(BrowserKey key, bool inBackground) {
    int current = strip_.currentIndex();
    int place = tabs_.tabCount() + 1;
    if (const auto it = places_.find(key); it != places_.end()) {
        if (it->second.index > 0) {
            place = std::min(it->second.index, place);
        }
        inBackground = inBackground || it->second.inBackground;
        places_.erase(it);
    }
    place = std::max(place, strip_.pinnedCount() + 1);  // new tabs come after the pinned ones
    if (place <= current) {
        ++current;  // the current tab moves one on
    }
    strip_.insertTab(place, "新标签页");
    if (hooks_.relayout) {
        hooks_.relayout();
    }
    tabs_.insertTab(place, key);
    strip_.setState(tabs_.indexOf(key), ui::TabStrip::Plain);
    if (inBackground && current != 0) {
        strip_.setCurrentIndex(current);
        return;
    }
    // A page that opens a tab in front of itself hands it the focus, which would otherwise fall
    // to the address box when the page is hidden.
    const bool pageFocused = hooks_.pageFocused && hooks_.pageFocused();
    tabs_.activateTab(tabs_.indexOf(key));
    if (pageFocused) {
        tabs_.focusTab(tabs_.indexOf(key));
    }
    if (tabShown_) {
        tabShown_();
    }
}

void TabSet::onTabBrowserClosing(BrowserKey key) {
    openedBy_.erase(key);
    const int index = tabs_.indexOf(key);
    const bool wasCurrent = index != 0 && index == strip_.currentIndex();
    BrowserKey opener = 0;
    if (const auto it = returnTo_.find(key); it != returnTo_.end()) {
        opener = it->second;
        returnTo_.erase(it);
    }
    strip_.removeTab(index);
    tabs_.removeTab(index);
    if (tabs_.tabCount() < 1) {
        if (hooks_.lastTabClosed) {
            hooks_.lastTabClosed();
        }
        return;
    }
    if (wasCurrent) {
        // The strip keeps the tab to the left current; the opener, or the tab to the right when
        // the user chose that, takes over instead.
        if (opener != 0 && tabs_.indexOf(opener) != 0) {
            strip_.setCurrentIndex(tabs_.indexOf(opener));
        } else if (habits().rightAfterClose && index <= tabs_.tabCount()) {
            strip_.setCurrentIndex(index);
        }
    }
    tabs_.selectTab(strip_.currentIndex());
    if (tabShown_) {
        tabShown_();
    }
}

}  // namespace tarvel
