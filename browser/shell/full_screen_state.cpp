#include "browser/shell/full_screen_state.h"

namespace tarvel {

void FullScreenState::toggle() {
    if (!windowOn_) {
        userOn_ = true;
        apply();
        return;
    }
    userOn_ = false;
    const BrowserKey page = page_;
    page_ = 0;  // the window leaves now; the page's report that it left follows
    apply();
    if (page != 0 && hooks_.exitPage) {
        hooks_.exitPage(page);
    }
}

void FullScreenState::leave() {
    if (page_ != 0) {
        const BrowserKey page = page_;
        page_ = 0;
        apply();
        if (hooks_.exitPage) {
            hooks_.exitPage(page);
        }
        return;
    }
    userOn_ = false;
    apply();
}

void FullScreenState::pageRequested(BrowserKey browser, bool on) {
    if (on) {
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
