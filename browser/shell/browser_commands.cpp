/*
 * Ties commands to the engine through handlers that look up the current tab's browser when they
 * run, so a change of tab needs no new binding. Typed or dropped text is first turned into an
 * address or a search address, then loaded in the current tab or in a new browser placed beside
 * it. A key of 0 means there is no browser, and actions on the current tab then do nothing.
 */
#include "browser/shell/browser_commands.h"

#include "browser/navigation/dropped_text.h"
#include "browser/navigation/search_engines.h"
#include "browser/navigation/typed_text.h"
#include "browser/shell/navigation_view.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"

namespace tarvel {

// The handlers capture this, so they keep pointing at the object that set them; a copy's handlers
// would act on the original.
void BrowserCommands::setOwnHandlers() {
    handlers_.set(Command::Back, [this] { goBack(); });
    handlers_.set(Command::Forward, [this] { goForward(); });
    handlers_.set(Command::Reload, [this] { reloadPage(); });
    handlers_.set(Command::Home, [this] { openHomePage(); });
    const auto pageCommand = [this](Command command, Engine::PageCommand pageCommand) {
        handlers_.set(command, [this, pageCommand] {
            if (const BrowserKey key = currentBrowser()) {
                engine_.pageCommand(key, pageCommand);
            }
        });
    };
    pageCommand(Command::HardReload, Engine::PageCommand::ReloadBypassingCache);
    pageCommand(Command::SavePage, Engine::PageCommand::SavePage);
    pageCommand(Command::ViewSource, Engine::PageCommand::ViewSource);
    pageCommand(Command::Stop, Engine::PageCommand::Stop);
    pageCommand(Command::ScrollToTop, Engine::PageCommand::ScrollToTop);
    pageCommand(Command::ScrollToBottom, Engine::PageCommand::ScrollToBottom);
}

BrowserKey BrowserCommands::currentBrowser() const {
    const BrowserKey key = tabs_.handleAt(tabSet_.currentTab());
    // A tab may still hold the key of a browser the engine no longer has; that counts as none.
    return key != 0 && engine_.exists(key) ? key : 0;
}

void BrowserCommands::loadInCurrentTab(const QString& address, LoadOrigin origin) {
    if (const BrowserKey key = currentBrowser()) {
        engine_.load(key, address, origin);
    }
}

void BrowserCommands::goBack() {
    const BrowserKey key = currentBrowser();
    if (key != 0 && engine_.canGoBack(key)) {
        engine_.goBack(key);
    }
}

void BrowserCommands::goForward() {
    const BrowserKey key = currentBrowser();
    if (key != 0 && engine_.canGoForward(key)) {
        engine_.goForward(key);
    }
}

void BrowserCommands::reloadPage() {
    if (const BrowserKey key = currentBrowser()) {
        engine_.reload(key);
    }
}

void BrowserCommands::openHomePage() {
    // Without a homeAddress_ function an empty address is what gets loaded.
    loadInCurrentTab(homeAddress_ ? homeAddress_() : QString());
}

QString BrowserCommands::typedTarget() const {
    return targetOf(view_.addressText());
}

// The template is fetched at each call, so a changed search engine applies to the next search.
// Without one, even search words come back unchanged.
QString BrowserCommands::targetOf(const QString& text) const {
    if (searchTemplate_ && isSearchText(text)) {
        return searchAddress(searchTemplate_(), searchWords(text));
    }
    return text;
}

// Unlike targetOf, words dropped with no template give an empty string, not the words themselves.
QString BrowserCommands::droppedTarget(const QString& text) const {
    const DroppedText dropped = readDroppedText(text);
    if (dropped.kind == DroppedText::Search && searchTemplate_) {
        return searchAddress(searchTemplate_(), dropped.text);
    }
    return dropped.kind == DroppedText::Address ? dropped.text : QString();
}

void BrowserCommands::visitAddress() {
    loadInCurrentTab(typedTarget(), LoadOrigin::Typed);
    // As in Chromium, the page takes the keyboard as its load starts: PageDown scrolls it, and
    // its autofocus field gets the caret.
    if (const BrowserKey key = currentBrowser()) {
        engine_.focus(key);
    }
}

void BrowserCommands::visitAddressInNewTab() {
    openInNewTab(typedTarget(), LoadOrigin::Typed);
}

// The new tab goes right after the current one: with tab 2 current it is placed at 3. If no
// browser could be created, the tabs stay as they are.
void BrowserCommands::openInNewTab(const QString& address, LoadOrigin origin) {
    if (const BrowserKey key = engine_.createBrowser(address, origin); key != 0) {
        tabSet_.placeBrowser(key, tabSet_.currentTab() + 1);
    }
}

}  // namespace tarvel
