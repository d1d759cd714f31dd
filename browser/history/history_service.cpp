/*
 * Callers on other threads only append closures to a mutex-guarded queue; one worker thread takes
 * them off in order and runs each against a store and connection that live on its own stack.
 * Visits are marked in the queue so that they outlast shutdown, while the other jobs waiting then
 * are discarded. Failed writes feed back through a flag that makes the worker reopen the file
 * before its next job.
 */
#include "browser/history/history_service.h"

#include <QtGlobal>

#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"

namespace tarvel {

HistoryService::HistoryService(std::string path, std::string password)
    : path_(std::move(path)), password_(std::move(password)) {
    thread_ = std::thread([this] { runJobs(); });
}

HistoryService::~HistoryService() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // A queue of visit, list, visit becomes visit, visit; the list's done is then never
        // called.
        std::erase_if(jobs_, [](const Job& job) { return !job.visit; });
    }
    wake_.notify_one();
    thread_.join();
}

void HistoryService::recordVisit(const QString& address, const QString& title, bool typed) {
    HistoryEntry entry{address.toStdString(), title.toStdString(), {}};
    VisitDetails details;
    details.typed = typed;
    details.shownTitle = entry.title;  // as the page wrote it
    enqueue({[this, entry = std::move(entry),
              details = std::move(details)](HistoryStore& store) mutable {
                 // Runs on the worker, so the shown title had to be copied before this call
                 // changes entry.title.
                 entry.initials = pinyinInitials(entry.title);  // also folds the title
                 if (!store.recordVisit(entry, details)) {
                     // The failed visit is not tried again; only the next job gets a fresh
                     // connection.
                     reopen_ = true;
                     ++lostVisits_;
                     qWarning("浏览历史：一次访问未能写入 (%s)", store.lastError().c_str());
                 }
             },
             true});
}

void HistoryService::post(std::function<void(HistoryStore&)> job) {
    enqueue({std::move(job), false});
}

void HistoryService::post(QObject* context, std::function<void(HistoryStore&)> job,
                          std::function<void()> done) {
    auto answer = ui::answerOn<>(context, std::move(done));
    post([job = std::move(job), answer = std::move(answer)](HistoryStore& store) {
        job(store);
        answer();
    });
}

void HistoryService::enqueue(Job job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HistoryService::runJobs() {
    SqliteDatabase database;
    HistoryStore store(database);
    store.useSuggestionIndex(false);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Woken with an empty queue means stopping_ is set; while visits remain, the loop goes
            // on despite it.
            if (jobs_.empty()) {
                break;  // stopping, with every visit written
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Opened at the first job, and again after a visit that could not be written (a full
        // disk, a file another user's or only readable): it is taken up once it can be.
        if (reopen_ || !database.isOpen()) {
            database.close();
            reopen_ = false;
            store.openFile(path_, password_);
        }
        // Run with the mutex released, so a slow job does not block enqueue. After a failed open
        // the job still runs, and a visit then counts as lost.
        job.run(store);
    }
    database.close();
}

}  // namespace tarvel
