#pragma once

#include <functional>

#include "browser/engine/engine.h"

namespace tarvel {

// One full-screen state for the window, shared by the user's F11 and a page's own requests
// (a video's full-screen button), as in other browsers: the window is full screen while the
// user chose it or a page is full screen. Esc first ends the page's full screen, F11 ends
// everything, and a page is always told when it is taken out of full screen.
class FullScreenState {
public:
    struct Hooks {
        std::function<void(bool on)> showWindowFullScreen;  // only on a change
        std::function<void(BrowserKey page)> exitPage;      // the page leaves and then reports it
    };

    explicit FullScreenState(Hooks hooks) : hooks_(std::move(hooks)) {}

    bool windowFullScreen() const { return windowOn_; }
    bool userChose() const { return userOn_; }
    // The browser whose page is full screen; 0 when none.
    BrowserKey page() const { return page_; }

    // F11 and the toolbar button: on when nothing is full screen, otherwise everything ends.
    void toggle();
    // Esc: the page's full screen ends first; the user's own next.
    void leave();
    // A page entered or left full screen (a closing browser's page leaves it).
    void pageRequested(BrowserKey browser, bool on);
    // Another tab shown ends a page's full screen.
    void browserShown(BrowserKey browser);

private:
    void apply();
    // Takes the page out of full screen, if one is, and tells it.
    void endPage();

    Hooks hooks_;
    bool userOn_ = false;
    BrowserKey page_ = 0;
    bool windowOn_ = false;
};

}  // namespace tarvel
