/*
 * One process-wide atomic callback, loaded once per call so that the test and the call see the
 * same pointer.
 */
#include "common/db/pending_events.h"

#include <atomic>

namespace tarvel {
namespace {

std::atomic<PendingEventsHook> installedHook{nullptr};

}  // namespace

void setPendingEventsHook(PendingEventsHook hook) {
    installedHook.store(hook);
}

void processPendingEvents() {
    if (const PendingEventsHook hook = installedHook.load()) {
        hook();
    }
}

}  // namespace tarvel
