/*
 * Runs the suggestion searches on one worker thread that owns the opening, use and closing of the
 * connection. ask() replaces the waiting text and raises the request number; the worker takes both
 * together, searches and calls back without holding the mutex. A stopped search leaves its request
 * unanswered, so the loop starts again at once with the newest text.
 */
#include "browser/history/suggestion_service.h"

#include "browser/history/background_priority.h"

namespace tarvel {

SuggestionService::SuggestionService(std::string path, std::string password, Answer answer)
    : answer_(std::move(answer)),
      worker_([this, path = std::move(path), password = std::move(password)] {
          run(path, password);
      }) {}

SuggestionService::~SuggestionService() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss the wake-up between testing its condition
        // and sleeping; stop_ is the atomic twin that a running search reads without locking.
        stopping_ = true;
    }
    stop_ = true;
    wake_.notify_all();
    worker_.join();
}

std::uint64_t SuggestionService::ask(std::string typed) {
    std::uint64_t request = 0;
    {
        const std::lock_guard lock(mutex_);
        typed_ = std::move(typed);
        request = ++asked_;
    }
    wake_.notify_all();
    return request;
}

void SuggestionService::waitForSuggestionIndex() {
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return opened_; });
    }
    store_.waitForSuggestionIndex();
}

void SuggestionService::run(const std::string& path, const std::string& password) {
    lowerThisThreadsPriority(kUserWaitsNiceness);
    // Keying the connection takes a while: it is done here, not on the caller's thread.
    store_.openFile(path, password);
    std::uint64_t running = 0;
    // The callback refers to the local running, so it is removed again before run() returns.
    store_.setStop(
        [this, &running] { return stop_ || asked_ != running || store_.suggestionIndexWaiting(); });
    {
        const std::lock_guard lock(mutex_);
        opened_ = true;
    }
    wake_.notify_all();
    std::uint64_t answered = 0;
    for (;;) {
        std::string typed;
        {
            std::unique_lock lock(mutex_);
            // If request 2 is stopped by 3 after 1 was answered, answered is still 1 and this does
            // not wait.
            wake_.wait(lock, [&] { return stopping_ || asked_ != answered; });
            if (stopping_) {
                break;
            }
            typed = typed_;
            running = asked_;
        }
        std::vector<HistorySuggestion> found;
        if (!store_.suggest(typed, found)) {
            continue;  // stopped: a newer text, the index ready, or the end
        }
        answered = running;
        answer_(running, std::move(found));
    }
    store_.setStop(nullptr);
    database_.close();
}

}  // namespace tarvel
