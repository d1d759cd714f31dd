#include "browser/shell/typed_loads.h"

#include "browser/engine/page_events.h"

namespace tarvel {

void TypedLoads::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::loadStarted, this, [this](BrowserKey browser) {
        const auto marked = loadsStarted_.find(browser);
        if (marked != loadsStarted_.end() && ++marked->second > 1) {
            loadsStarted_.erase(marked);  // a load after the typed one
        }
    });
}

void TypedLoads::mark(BrowserKey browser) {
    if (browser != 0) {
        loadsStarted_[browser] = 0;
    }
}

bool TypedLoads::take(BrowserKey browser) {
    const auto marked = loadsStarted_.find(browser);
    if (marked == loadsStarted_.end() || marked->second == 0) {
        return false;  // not marked, or the end of a load that began before the mark
    }
    loadsStarted_.erase(marked);
    return true;
}

}  // namespace tarvel
