#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/history/history_store.h"

namespace tarvel {

// The address box's suggestions, found on a thread of their own with a connection of their own
// to the history: a key release never waits for the history, not even in the first seconds
// after start while the suggestion index is still being built. Only the newest text is
// answered: asking again stops the search for an older one, and so does the index becoming
// ready (the search starts over with it).
class SuggestionService {
public:
    // Called on the service's thread with the request's number and what HistoryStore::suggest
    // found (empty when nothing matches).
    using Answer = std::function<void(std::uint64_t request, std::vector<HistorySuggestion>)>;

    SuggestionService(std::string path, std::string password, Answer answer);
    ~SuggestionService();
    SuggestionService(const SuggestionService&) = delete;
    SuggestionService& operator=(const SuggestionService&) = delete;

    // Asks for the suggestions for typed; gives the request's number.
    std::uint64_t ask(std::string typed);
    // Waits until the suggestion index is built (for measurements and tests).
    void waitForSuggestionIndex();

private:
    void run(const std::string& path, const std::string& password);

    Answer answer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string typed_;  // the newest text asked for
    bool stopping_ = false;
    bool opened_ = false;
    std::atomic<std::uint64_t> asked_{0};
    std::atomic<bool> stop_{false};
    SqliteDatabase database_;
    HistoryStore store_{database_};
    std::thread worker_;
};

}  // namespace tarvel
