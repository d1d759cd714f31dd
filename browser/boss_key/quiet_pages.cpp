/*
 * Mutes pages through the engine and notes in quieted_ those it muted itself, so that going back
 * leaves alone a page that was muted before. A page created while hidden_() is true takes the same
 * path through mute().
 */
#include "browser/boss_key/quiet_pages.h"

#include <algorithm>

#include "browser/engine/page_events.h"

namespace tarvel {

QuietPages::QuietPages(Engine& engine, std::function<std::vector<BrowserKey>()> openPages,
                       std::function<bool()> hidden, QObject* parent)
    : QObject(parent),
      engine_(engine),
      openPages_(std::move(openPages)),
      hidden_(std::move(hidden)) {}

void QuietPages::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::browserCreated, this, [this](BrowserKey browser) {
        if (hidden_()) {
            mute(browser);
        }
    });
}

void QuietPages::setQuiet(bool on) {
    if (on) {
        for (const BrowserKey key : openPages_()) {
            mute(key);
        }
        return;
    }
    const std::vector<BrowserKey> open = openPages_();
    for (const BrowserKey key : quieted_) {
        // A page closed meanwhile is still in quieted_, so its key goes to the engine only if it
        // is among the pages open now.
        if (std::find(open.begin(), open.end(), key) != open.end()) {
            engine_.setMuted(key, false);
        }
    }
    quieted_.clear();
}

void QuietPages::mute(BrowserKey key) {
    // A second setQuiet(true) finds these pages muted and does not list them twice.
    if (!engine_.isMuted(key)) {
        engine_.setMuted(key, true);
        quieted_.push_back(key);
    }
}

}  // namespace tarvel
