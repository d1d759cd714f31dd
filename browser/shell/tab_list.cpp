/*
 * Keeps browser keys and page states in two parallel vectors, in tab order, and passes requests
 * about a tab on to the engine and the toolbar view. Positions shift as tabs come, go and move,
 * while a key stays with its tab. The key last shown by activateTab is kept as the current one and
 * decides whether a new address or button state reaches the toolbar.
 */
#include "browser/shell/tab_list.h"

#include <algorithm>

#include "browser/shell/navigation_view.h"

namespace tarvel {

void TabList::newBrowser(const QString& address) {
    engine_.createBrowser(address);
}

void TabList::addTab(BrowserKey key) {
    insertTab(tabCount() + 1, key);
}

void TabList::insertTab(int index, BrowserKey key) {
    // With three tabs, index 0 gives offset 0 and index 9 gives offset 3, the end.
    const auto at = static_cast<std::size_t>(std::clamp(index, 1, tabCount() + 1) - 1);
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(at), key);
    states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(at), TabState{});
}

// The current key is left alone, which lets moveTab take out and reinsert the current tab without
// it ceasing to be current.
void TabList::removeTab(int index) {
    if (valid(index)) {
        keys_.erase(keys_.begin() + (index - 1));
        states_.erase(states_.begin() + (index - 1));
    }
}

void TabList::moveTab(int from, int to) {
    if (!valid(from) || !valid(to) || from == to) {
        return;
    }
    // Key and state are copied first, because removeTab drops both and insertTab starts with an
    // empty state.
    const BrowserKey key = keys_[static_cast<size_t>(from - 1)];
    const TabState state = states_[static_cast<size_t>(from - 1)];
    removeTab(from);
    // The target counts in the list without the tab: moving 1 to 3 in A B C leaves B C, then gives
    // B C A.
    insertTab(to, key);
    states_[static_cast<size_t>(to - 1)] = state;
}

BrowserKey TabList::handleAt(int index) const {
    return valid(index) ? keys_[static_cast<size_t>(index - 1)] : 0;
}

int TabList::indexOf(BrowserKey key) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The pointer goes into the vector, so it holds only until a tab is inserted or removed.
const TabState* TabList::state(int index) const {
    return valid(index) ? &states_[static_cast<size_t>(index - 1)] : nullptr;
}

void TabList::activateTab(int index) {
    if (valid(index) && engine_.exists(handleAt(index))) {
        // Set before show, so anything the engine reports back during that call already finds this
        // tab current.
        current_ = handleAt(index);
        engine_.show(handleAt(index));
    }
}

void TabList::focusTab(int index) {
    if (valid(index)) {
        engine_.focus(handleAt(index));
    }
}

void TabList::showNavigation(int index) {
    if (const TabState* s = state(index); s != nullptr && isCurrent(handleAt(index))) {
        view_.setBackEnabled(s->canGoBack);
        view_.setForwardEnabled(s->canGoForward);
    }
}

void TabList::showAddress(int index) {
    if (const TabState* s = state(index)) {
        view_.setAddressText(s->address);
    }
}

void TabList::selectTab(int index) {
    // Has to come first: showNavigation writes only for the current tab.
    activateTab(index);
    focusTab(index);
    showNavigation(index);
    showAddress(index);
}

void TabList::closeTabBrowser(int index) {
    if (valid(index) && engine_.exists(handleAt(index))) {
        engine_.close(handleAt(index));
    }
}

void TabList::setNavigation(int index, bool canGoBack, bool canGoForward) {
    if (valid(index)) {
        TabState& s = states_[static_cast<size_t>(index - 1)];
        s.canGoForward = canGoForward;
        s.canGoBack = canGoBack;
    }
}

void TabList::setTexts(int index, const QString& address, bool setAddress, const QString& title,
                       bool setTitle) {
    if (!valid(index)) {
        return;
    }
    TabState& s = states_[static_cast<size_t>(index - 1)];
    // A repeated report of the same address leaves the address box untouched.
    if (setAddress && address != s.address) {
        s.address = address;
        if (isCurrent(handleAt(index))) {
            view_.showPageAddress(address);
        }
    }
    if (setTitle) {
        s.title = title;
    }
}

QString TabList::tabText(int index, int which) const {
    const TabState* s = state(index);
    if (s == nullptr) {
        return {};
    }
    return which == 1 ? s->address : which == 2 ? s->title : QString();
}

}  // namespace tarvel
