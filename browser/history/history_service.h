#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/ui/queued_answer.h"

namespace tarvel {

class HistoryStore;
struct HistoryEntry;

// The one thread and connection that write the history, and read it for the windows: visits,
// the history window's lists and deletions, clearing browsing data, the address box's
// Shift+Delete. Jobs run in the order given on a connection opened at the first one (and again
// after a visit that could not be written), so a visit never meets a deletion of another
// connection's, and a deletion of many rows never holds the interface. Each job tells its answer
// back on the interface thread, to a context that may have gone meanwhile. (The address box's
// suggestions read on a thread of their own.)
class HistoryService {
public:
    HistoryService(std::string path, std::string password);
    // Finishes the job that runs and the visits waiting; drops the other jobs.
    ~HistoryService();
    HistoryService(const HistoryService&) = delete;
    HistoryService& operator=(const HistoryService&) = delete;

    // A finished load: its address and title, with the pinyin initials of the title; typed when
    // the address was typed or chosen in the address box. A visit that cannot be written is
    // counted and logged, never dropped in silence.
    void recordVisit(const QString& address, const QString& title, bool typed = false);
    // Runs job on the history's thread.
    void post(std::function<void(HistoryStore&)> job);
    // Runs job on the history's thread, then done with its answer on the interface thread
    // while context lives.
    template <typename Result>
    void post(QObject* context, std::function<Result(HistoryStore&)> job,
              std::function<void(Result)> done) {
        auto answer = ui::answerOn<Result>(context, std::move(done));
        post([job = std::move(job), answer = std::move(answer)](HistoryStore& store) {
            answer(job(store));
        });
    }
    void post(QObject* context, std::function<void(HistoryStore&)> job, std::function<void()> done);

    // Visits that could not be written this run.
    int lostVisits() const { return lostVisits_; }

private:
    struct Job {
        std::function<void(HistoryStore&)> run;
        bool visit = false;  // kept even when the service ends
    };

    void enqueue(Job job);
    void runJobs();

    std::string path_;
    std::string password_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<int> lostVisits_{0};
    bool reopen_ = false;  // on the history's thread: a visit was not written
    std::thread thread_;
};

}  // namespace tarvel
