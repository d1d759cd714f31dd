/*
 * Keeps at most one info bar for a tab key in a map of guarded pointers, so a bar deleted
 * elsewhere reads as null instead of dangling.
 */
#include "common/ui/tab_bars.h"

namespace tarvel::ui {

void TabBars::set(std::int64_t key, InfoBar* bar) {
    close(key);
    bars_[key] = bar;
}

bool TabBars::forget(std::int64_t key, const InfoBar* bar) {
    const auto found = bars_.find(key);
    if (found == bars_.end() || (bar != nullptr && found->second != bar)) {
        return false;
    }
    bars_.erase(found);
    return true;
}

void TabBars::close(std::int64_t key) {
    const auto found = bars_.find(key);
    if (found == bars_.end()) {
        return;
    }
    const QPointer<InfoBar> bar = found->second;
    // The entry goes first, so a handler that hide() sets off finds the key already free.
    bars_.erase(found);
    if (bar) {
        bar->hide();
        // Deletion waits for the event loop, as the call may come from the bar's own handler.
        bar->deleteLater();
    }
}

InfoBar* TabBars::barFor(std::int64_t key) const {
    const auto found = bars_.find(key);
    return found != bars_.end() ? found->second.data() : nullptr;
}

void TabBars::showFor(std::int64_t shown) {
    for (const auto& [key, bar] : bars_) {
        if (bar) {
            bar->setVisible(key == shown);
        }
    }
}

}  // namespace tarvel::ui
