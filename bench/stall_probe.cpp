/*
 * Measures how long a thread's event loop is held up, from the gaps between ticks of a 1 ms timer.
 * start() clears the results and arms the timer, tick() turns each gap into a lateness, and
 * figures() sums up what was kept. On request a second thread watches the time of the last tick;
 * when that grows old it signals the probed thread, whose handler writes its own stack into a
 * shared buffer for the watcher to print. stop() ends both, and the results stay readable until
 * the next start().
 */
#include "bench/stall_probe.h"

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace tarvel::bench {
namespace {

void* stack[64];
// -1 while an answer is awaited; the handler stores the frame count only once the buffer is
// filled.
std::atomic<int> stackDepth{-1};

void takeStack(int) {
    stackDepth = backtrace(stack, 64);
}

// The processor time this thread has used: beside a stall's length it tells work on this
// thread from waiting (for a processor, the X server, a lock).
qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

StallProbe::StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &StallProbe::tick);
}

// A std::thread destroyed while still joinable ends the program, so the watchdog is joined first.
StallProbe::~StallProbe() {
    stop();
}

void StallProbe::start(std::function<bool()> counts) {
    counts_ = std::move(counts);
    counting_ = false;
    lateness_.clear();
    longest_ = 0;
    longestAtS_ = 0;
    longestCpuMs_ = 0;
    clock_.start();
    last_ = clock_.nsecsElapsed();
    lastCpu_ = threadCpuNs();
    lastTick_ = last_;
    timer_.start();
    if (qEnvironmentVariableIsSet("BENCH_STALL_STACKS") && !watchdog_.joinable()) {
        // The first backtrace() loads the unwinder, which must not happen inside the handler: a
        // thread stopped in the allocator would wait on itself there.
        backtrace(stack, 64);
        struct sigaction action{};
        action.sa_handler = takeStack;
        sigaction(SIGPROF, &action, nullptr);
        watching_ = true;
        // Taken here, since inside the lambda it would name the watchdog; start() must therefore
        // run on the thread to be measured.
        const pthread_t probed = pthread_self();
        watchdog_ = std::thread([this, probed] {
            qint64 sampled = -1;  // the stall sampled last, by the tick it began at
            qint64 nextSampleAt = 0;
            while (watching_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const qint64 tick = lastTick_;
                const qint64 held = clock_.nsecsElapsed() - tick;
                if (tick != sampled) {
                    nextSampleAt = 30'000'000;
                }
                // A stall of 100 ms is sampled just after 30, 60 and 90 ms; a new tick puts the
                // threshold back to 30.
                if (held > nextSampleAt) {
                    // Every 30 ms of one stall: how a long stall moves on tells more than its
                    // first sample.
                    sampled = tick;
                    nextSampleAt += 30'000'000;
                    // Reset before the signal, or the depth of the previous sample would pass for
                    // an answer.
                    stackDepth = -1;
                    pthread_kill(probed, SIGPROF);
                    for (int i = 0; i < 50 && stackDepth < 0; ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    std::fprintf(stderr, "== stall at %.3f s, held %d ms\n",
                                 static_cast<double>(tick) / 1e9,
                                 static_cast<int>(held / 1'000'000));
                    if (stackDepth > 0) {
                        backtrace_symbols_fd(stack, stackDepth, STDERR_FILENO);
                    } else {
                        std::fprintf(stderr, "(no stack: the thread did not answer)\n");
                        return;
                    }
                }
            }
        });
    }
}

void StallProbe::stop() {
    timer_.stop();
    // Cleared before the join, which would otherwise wait on a loop that does not end.
    watching_ = false;
    if (watchdog_.joinable()) {
        watchdog_.join();
    }
}

void StallProbe::tick() {
    const qint64 now = clock_.nsecsElapsed();
    lastTick_ = now;
    // A gap of 9 ms is 8 ms late; one shorter than the interval counts as 0.
    const double late = std::max(0.0, static_cast<double>(now - last_) / 1e6 - 1.0);
    last_ = now;
    const qint64 cpu = threadCpuNs();
    const double cpuMs = static_cast<double>(cpu - lastCpu_) / 1e6;
    lastCpu_ = cpu;
    const bool counts = !counts_ || counts_();
    if (counting_ && counts) {
        if (late > longest_) {
            longest_ = late;
            longestAtS_ = static_cast<double>(now) / 1e9;
            longestCpuMs_ = cpuMs;
        }
        lateness_.push_back(late);
    }
    // Kept for the next tick, so a gap that began while counting was off is left out.
    counting_ = counts;
}

StallProbe::Figures StallProbe::figures() const {
    Figures f;
    // Time since start(), uncounted stretches included.
    f.seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    f.ticks = lateness_.size();
    if (lateness_.empty()) {
        return f;
    }
    std::vector<double> sorted = lateness_;
    std::sort(sorted.begin(), sorted.end());
    // Strictly above: a tick exactly 5 ms late is no stall.
    f.stalls = static_cast<std::size_t>(sorted.end() -
                                        std::upper_bound(sorted.begin(), sorted.end(), 5.0));
    f.longestMs = sorted.back();
    // With 200 ticks this is index 198, the second largest.
    f.p99Ms = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    f.longestAtS = longestAtS_;
    f.longestCpuMs = longestCpuMs_;
    return f;
}

}  // namespace tarvel::bench
