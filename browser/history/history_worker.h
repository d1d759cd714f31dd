#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tarvel {

class HistoryStore;

// The one thread that reads and changes the history for the windows (the history window's
// lists and deletions, clearing browsing data), with a connection of its own opened at its
// first job: a deletion of many rows never holds the interface. Jobs run in the order given;
// each tells its own result back (a queued call to the interface thread).
class HistoryWorker {
public:
    HistoryWorker(std::string path, std::string password);
    // Finishes the job that runs and drops the others.
    ~HistoryWorker();
    HistoryWorker(const HistoryWorker&) = delete;
    HistoryWorker& operator=(const HistoryWorker&) = delete;

    void post(std::function<void(HistoryStore&)> job);

private:
    void runJobs();

    std::string path_;
    std::string password_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(HistoryStore&)>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tarvel
