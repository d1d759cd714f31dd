#pragma once

#include <QString>
#include <functional>

#include "browser/engine/engine.h"

namespace tarvel {

class TabList;
class TabSet;
class NavigationView;

// The toolbar's commands; each acts on the current tab and does nothing without one.
class BrowserCommands {
public:
    // searchTemplate gives the search engine's address with %s for the words.
    BrowserCommands(Engine& engine, TabList& tabs, TabSet& tabSet, NavigationView& view,
                    std::function<QString()> homeAddress,
                    std::function<QString()> searchTemplate = {})
        : engine_(engine),
          tabs_(tabs),
          tabSet_(tabSet),
          view_(view),
          homeAddress_(std::move(homeAddress)),
          searchTemplate_(std::move(searchTemplate)) {}

    // The browser of the current tab, or 0.
    BrowserKey currentBrowser() const;
    // Loads address in the current tab exactly as given.
    void loadInCurrentTab(const QString& address);
    void goBack();
    void goForward();
    void reloadPage();
    void openHomePage();
    // The address box's text: an address loads, anything else is searched for.
    void visitAddress();
    // Alt+Enter: the same in a new tab in front, right after the current one.
    void visitAddressInNewTab();
    void openInNewTab(const QString& address);
    // What a text opens: an address itself, anything else its search.
    QString targetOf(const QString& text) const;

private:
    QString typedTarget() const;

    Engine& engine_;
    TabList& tabs_;
    TabSet& tabSet_;
    NavigationView& view_;
    std::function<QString()> homeAddress_;
    std::function<QString()> searchTemplate_;
};

}  // namespace tarvel
