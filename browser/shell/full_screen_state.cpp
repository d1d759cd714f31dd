/*
 * Derives one window state from two causes, the user's choice and a full-screen page. Callers
 * change a cause and then run apply, which calls the window hook only when the combined result
 * differs.
 */
#include "browser/shell/full_screen_state.h"

namespace tarvel {

void FullScreenState::toggle() {
    if (!windowOn_) {
        userOn_ = true;
        apply();
        return;
    }
    // Cleared before endPage runs apply; otherwise the window would stay full screen after the
    // page left.
    userOn_ = false;
    endPage();
}

void FullScreenState::leave() {
    if (page_ != 0) {
        endPage();
        return;
    }
    userOn_ = false;
    apply();
}

void FullScreenState::endPage() {
    const BrowserKey page = page_;
    page_ = 0;  // the window follows now; the page's report that it left comes later
    apply();
    if (page != 0 && hooks_.exitPage) {
        hooks_.exitPage(page);
    }
}

void FullScreenState::pageRequested(BrowserKey browser, bool on) {
    if (on) {
        // A leave report counts only from the browser recorded here, so a late one from another
        // browser changes nothing.
        page_ = browser;
    } else if (page_ == browser) {
        page_ = 0;
    }
    apply();
}

void FullScreenState::browserShown(BrowserKey browser) {
    if (page_ != 0 && page_ != browser) {
        leave();
    }
}

void FullScreenState::apply() {
    const bool on = userOn_ || page_ != 0;
    if (on != windowOn_) {
        windowOn_ = on;
        if (hooks_.showWindowFullScreen) {
            hooks_.showWindowFullScreen(on);
        }
    }
}

}  // namespace tarvel
