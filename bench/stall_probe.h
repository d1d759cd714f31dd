#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace tarvel::bench {

// How long the event loop of this thread is held: a timer due every millisecond notes how
// late each of its ticks comes. A tick late by more than 5 ms is a stall. With
// BENCH_STALL_STACKS set, the stack of the thread is printed (to standard error) every 30 ms of
// a stall, to tell what held it.
class StallProbe : public QObject {
public:
    StallProbe();
    ~StallProbe() override;
    // From now on; counting only while counts() holds at two ticks in a row (when given).
    void start(std::function<bool()> counts = {});
    void stop();

    struct Figures {
        double seconds = 0;
        std::size_t ticks = 0;
        std::size_t stalls = 0;  // ticks over 5 ms late
        double longestMs = 0;
        double p99Ms = 0;         // of every tick's lateness
        double longestAtS = 0;    // when the longest one ended, from the start
        double longestCpuMs = 0;  // of the longest stall, the time this thread ran on a processor
    };
    Figures figures() const;

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    std::function<bool()> counts_;
    bool counting_ = false;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    std::vector<double> lateness_;  // ms
    double longest_ = 0;
    double longestAtS_ = 0;
    double longestCpuMs_ = 0;
    std::atomic<qint64> lastTick_{0};
    std::atomic<bool> watching_{false};
    std::thread watchdog_;
};

}  // namespace tarvel::bench
