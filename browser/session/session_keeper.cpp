#include "browser/session/session_keeper.h"

#include <utility>

#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"

#include "browser/site_settings/site_settings.h"

namespace tarvel {

void SessionKeeper::listenTo(PageEvents& events, CommandHandlers& commands) {
    connect(&events, &PageEvents::browserCreated, this, &SessionKeeper::onBrowserCreated);
    connect(&events, &PageEvents::browserClosed, this, &SessionKeeper::tabClosing);
    connect(&events, &PageEvents::tabShown, this, &SessionKeeper::onTabShown);
    connect(&events, &PageEvents::addressChanged, this, [this] { changed(); });
    connect(&events, &PageEvents::pageLoaded, this, [this] { changed(); });
    connect(&events, &PageEvents::rendererGone, this, &SessionKeeper::onRendererGone);
    commands.set(Command::ReopenClosedTab, [this] { reopenClosed(); });
}
namespace {

constexpr int kRestoreSettledMs = 60000;
// A restored page whose renderer dies this soon is taken to have caused it.
constexpr qint64 kCrashAfterRestoreMs = 15000;

}  // namespace

SessionKeeper::SessionKeeper(Engine& engine, SiteSettings& settings, SqliteDatabase* database,
                             Tabs tabs, QObject* parent, int window)
    : QObject(parent),
      engine_(engine),
      settings_(settings),
      store_(database, window),
      window_(window),
      tabs_(std::move(tabs)) {
    // The main window keeps the run's marks: a run that ended unexpectedly right after a
    // restore may have been ended by the restored pages.
    if (store_.keepsSessions() && window_ == 0) {
        endedUnexpectedly_ = !marks_.get(preferences::kCleanExit);
        holdBack_ = endedUnexpectedly_ && marks_.get(preferences::kRestoring);
        marks_.set(preferences::kCleanExit, false);
    }
    // A further window is made with the session only to bring its tabs back.
    if (store_.keepsSessions() && (window_ != 0 || restoresAtStart())) {
        SavedSession kept = store_.load();
        if (!kept.tabs.empty()) {
            toRestore_ = std::move(kept);
        }
    }
    restoreSettled_.setSingleShot(true);
    restoreSettled_.setInterval(kRestoreSettledMs);
    connect(&restoreSettled_, &QTimer::timeout, this,
            [this] { marks_.set(preferences::kRestoring, false); });
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(1000);
    connect(&saveTimer_, &QTimer::timeout, this, &SessionKeeper::saveNow);
}

bool SessionKeeper::restoresEveryStart(const SiteSettings& settings) {
    return Preferences(settings).get(preferences::kRestoreLastTabs);
}

void SessionKeeper::setRestoresEveryStart(SiteSettings& settings, bool on) {
    Preferences(settings).set(preferences::kRestoreLastTabs, on);
}

// After an unexpected end the tabs come back even if the user has not chosen to restore at each
// start.
bool SessionKeeper::restoresAtStart() const {
    return store_.keepsSessions() && (endedUnexpectedly_ || restoresEveryStart(settings_));
}

bool SessionKeeper::restoreInstead(BrowserKey firstTab) {
    // Nothing kept to come back at this start (read as the keeper was made).
    if (!toRestore_) {
        return false;
    }
    const SavedSession session = *std::exchange(toRestore_, std::nullopt);
    sinceRestore_.start();
    if (window_ == 0) {
        marks_.set(preferences::kRestoring, true);
        restoreSettled_.start();
    }
    // The first tab takes the first saved one now (held back, it waits like the others); the
    // others come behind it and load when shown, except the one that was current, which comes
    // forward.
    restored_.insert(firstTab);
    if (session.tabs.front().pinned && tabs_.pin) {
        tabs_.pin(tabs_.indexOf(firstTab));
    }
    const int first = tabs_.indexOf(firstTab);
    tabs_.showTexts(first, session.tabs.front().address, session.tabs.front().title);
    if (holdBack_ || session.current != 0) {
        // Held back, or not the current one: it loads when first shown, as the others do.
        pending_[firstTab] = session.tabs.front();
    } else {
        engine_.restoreHistory(firstTab, session.tabs.front().history);
    }
    for (std::size_t i = 1; i < session.tabs.size(); ++i) {
        const BrowserKey key = engine_.createBrowser(QString());
        if (key == 0) {
            break;
        }
        pending_[key] = session.tabs[i];
        restored_.insert(key);
        const bool current = static_cast<int>(i) == session.current;
        tabs_.place(key, 0, !current);
        if (current) {
            toSelect_ = key;
        }
    }
    if (endedUnexpectedly_) {
        emit restoredAfterCrash();
    }
    if (holdBack_ && session.current == 0) {
        emit tabHeldBack(firstTab);
    }
    changed();
    return true;
}

// Browsers not in pending_ merely cause a save. A waiting one gets its pin and texts, and if it is
// the tab to select or already the current one, it is treated as shown and loads now.
void SessionKeeper::onBrowserCreated(BrowserKey browser) {
    const auto it = pending_.find(browser);
    if (it != pending_.end()) {
        if (it->second.pinned && tabs_.pin) {
            tabs_.pin(tabs_.indexOf(browser));
        }
        tabs_.showTexts(tabs_.indexOf(browser), it->second.address, it->second.title);
        if (browser == toSelect_ || tabs_.keyAt(tabs_.current()) == browser) {
            toSelect_ = 0;
            onTabShown(browser);
        }
    }
    changed();
}

void SessionKeeper::onTabShown(BrowserKey browser) {
    const auto it = pending_.find(browser);
    if (it != pending_.end()) {
        // Holding back applies to restored tabs alone; one reopened or duplicated in the same run
        // loads normally. A held tab stays in pending_ until resume().
        if (holdBack_ && restored_.count(browser) != 0) {
            emit tabHeldBack(browser);
        } else {
            // Copied out because erasing destroys the entry. Once it is erased, savedTab() reads
            // the live tab instead of the saved one.
            const SavedTab tab = it->second;
            pending_.erase(it);
            load(browser, tab);
        }
    }
    changed();
}

// Loads a held-back tab regardless of holdBack_. Others stay held, and a second call for the same
// tab finds nothing to do.
void SessionKeeper::resume(BrowserKey browser) {
    const auto it = pending_.find(browser);
    if (it != pending_.end()) {
        const SavedTab tab = it->second;
        pending_.erase(it);
        load(browser, tab);
    }
}

// The history is preferred, as it brings back more than the address; with neither, the tab is left
// as it was created.
void SessionKeeper::load(BrowserKey browser, const SavedTab& tab) {
    if (!tab.history.isEmpty()) {
        engine_.restoreHistory(browser, tab.history);
    } else if (!tab.address.isEmpty()) {
        engine_.load(browser, tab.address);
    }
}

// A running timer is not restarted, so a steady stream of changes cannot put the save off: it
// comes one second after the first of them.
void SessionKeeper::changed() {
    if (!closing_ && !saveTimer_.isActive()) {
        saveTimer_.start();
    }
}

// Takes a position counted from 1. A tab still waiting has no live history to ask for, so its
// saved state is passed on unchanged except for the pin.
SavedTab SessionKeeper::savedTab(int index) const {
    const BrowserKey key = tabs_.keyAt(index);
    if (const auto it = pending_.find(key); it != pending_.end()) {
        SavedTab kept = it->second;  // not loaded yet: as it was kept
        kept.pinned = false;         // (whether it is pinned is the strip's to say)
        return kept;
    }
    return SavedTab{tabs_.address(index), tabs_.title(index), engine_.saveHistory(key),
                    engine_.zoom(key)};
}

void SessionKeeper::saveNow() {
    if (closing_ || !store_.keepsSessions() || toRestore_) {
        return;
    }
    saveTimer_.stop();
    SavedSession session;
    for (int index = 1; index <= tabs_.count(); ++index) {
        if (dropped_.count(tabs_.keyAt(index)) != 0) {
            continue;
        }
        if (index == tabs_.current()) {
            session.current = static_cast<int>(session.tabs.size());
        }
        session.tabs.push_back(savedTab(index));
        session.tabs.back().pinned = tabs_.pinned && tabs_.pinned(index);
    }
    store_.save(session);
}

void SessionKeeper::closing() {
    saveNow();
    closing_ = true;
    if (store_.keepsSessions() && window_ == 0) {
        // Ended before the tabs of an unexpected end came back: the next start brings them.
        marks_.set(preferences::kCleanExit, !(toRestore_ && endedUnexpectedly_));
        if (restoreSettled_.isActive()) {
            restoreSettled_.stop();
            marks_.set(preferences::kRestoring, false);
        }
    }
}

// Setting closing_ keeps later events from saving the window again after its session has been
// removed.
void SessionKeeper::forgetWindow() {
    saveTimer_.stop();
    closing_ = true;
    store_.forgetWindow(window_);
}

void SessionKeeper::takeTab(BrowserKey browser, const SavedTab& tab) {
    load(browser, tab);
    engine_.setZoom(browser, tab.zoom);
    changed();
}

// A tab marked as moved away is not recorded as closed, and erasing uses up its mark. For others
// the state is taken before pending_ is cleared, since a tab not yet loaded has its history just
// there.
void SessionKeeper::tabClosing(BrowserKey browser) {
    const int index = tabs_.indexOf(browser);
    if (movedAway_.erase(browser) != 0) {
        changed();
        return;
    }
    if (closing_ || index == 0) {
        return;
    }
    store_.pushClosed(savedTab(index), index);
    pending_.erase(browser);
    changed();
}

void SessionKeeper::reopenClosed() {
    auto closed = store_.popClosed();
    if (!closed) {
        return;
    }
    openInFront(std::move(closed->first), closed->second);
}

// The copy goes right behind the original: tab 3 gives place 4. Positions outside 1 to count are
// ignored.
void SessionKeeper::duplicate(int index) {
    if (index >= 1 && index <= tabs_.count()) {
        openInFront(savedTab(index), index + 1);
    }
}

void SessionKeeper::openInFront(SavedTab tab, int place) {
    const BrowserKey key = engine_.createBrowser(QString());
    if (key == 0) {
        return;
    }
    // Both are set before the tab is placed, so that onBrowserCreated() finds the saved state and
    // loads it at once.
    pending_[key] = std::move(tab);
    toSelect_ = key;
    tabs_.place(key, place, false);
}

// The time runs from the restore, not from the tab's own loading: a renderer gone after 8 seconds
// drops its tab, one gone after 20 does not. Dropping leaves the tab in the strip and merely keeps
// it out of saves; the save follows at once instead of waiting for the timer.
void SessionKeeper::onRendererGone(BrowserKey browser, int status) {
    // A page that takes its renderer down right after being restored is not restored again:
    // the next start would only crash it once more.
    if (status != 0 && restored_.count(browser) != 0 && sinceRestore_.isValid() &&
        sinceRestore_.elapsed() < kCrashAfterRestoreMs) {
        dropped_.insert(browser);
        saveNow();
    }
}

}  // namespace tarvel
