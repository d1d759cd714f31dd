#pragma once

#include <QString>
#include <functional>

#include "browser/commands/command_handlers.h"
#include "browser/engine/engine.h"

namespace tarvel {

class TabList;
class TabSet;
class NavigationView;

// The window's commands: the toolbar's own here, each acting on the current tab and doing
// nothing without one; the rest each set by the part of the browser that does it.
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
          searchTemplate_(std::move(searchTemplate)) {
        setOwnHandlers();
    }

    // Runs a command of the window, by a key, a menu item or a button; false when nothing
    // does it.
    bool execute(Command command) const { return handlers_.execute(command); }
    CommandHandlers& handlers() { return handlers_; }
    const CommandHandlers& handlers() const { return handlers_; }

    // The browser of the current tab, or 0.
    BrowserKey currentBrowser() const;
    // Loads address in the current tab exactly as given; typed when the user typed or chose it
    // in the address box (only then may it be one of the engine's internal addresses).
    void loadInCurrentTab(const QString& address, LoadOrigin origin = LoadOrigin::Browser);
    void goBack();
    void goForward();
    void reloadPage();
    void openHomePage();
    // The address box's text, typed: an address loads, anything else is searched for.
    void visitAddress();
    // Alt+Enter: the same in a new tab in front, right after the current one.
    void visitAddressInNewTab();
    void openInNewTab(const QString& address, LoadOrigin origin = LoadOrigin::Browser);
    // What a text opens: an address itself, anything else its search.
    QString targetOf(const QString& text) const;
    // What a dropped text opens (readDroppedText): a web address itself, anything else its
    // search; empty for nothing.
    QString droppedTarget(const QString& text) const;

private:
    QString typedTarget() const;
    void setOwnHandlers();

    Engine& engine_;
    TabList& tabs_;
    TabSet& tabSet_;
    NavigationView& view_;
    std::function<QString()> homeAddress_;
    std::function<QString()> searchTemplate_;
    CommandHandlers handlers_;
};

}  // namespace tarvel
