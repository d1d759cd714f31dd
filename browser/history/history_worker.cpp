/*
 * Runs posted jobs one after another on a thread of its own. post() and the destructor hand over
 * through jobs_ and stopping_, both guarded by mutex_, and wake the loop in runJobs(), which owns
 * the database.
 */
#include "browser/history/history_worker.h"

#include "browser/history/history_store.h"

namespace tarvel {

HistoryWorker::HistoryWorker(std::string path, std::string password)
    : path_(std::move(path)), password_(std::move(password)) {
    // Started last, once all the members that runJobs() uses are built.
    thread_ = std::thread([this] { runJobs(); });
}

HistoryWorker::~HistoryWorker() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void HistoryWorker::post(std::function<void(HistoryStore&)> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HistoryWorker::runJobs() {
    SqliteDatabase database;
    HistoryStore store(database);
    store.useSuggestionIndex(false);
    for (;;) {
        std::function<void(HistoryStore&)> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                break;
            }
            // The lock is released before the job runs, so post() does not wait for a long one.
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (!database.isOpen()) {
            store.openFile(path_, password_);
        }
        job(store);
    }
    database.close();
}

}  // namespace tarvel
