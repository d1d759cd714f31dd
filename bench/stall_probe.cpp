#include "bench/stall_probe.h"

#include <algorithm>

namespace tarvel::bench {

StallProbe::StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &StallProbe::tick);
}

void StallProbe::start(std::function<bool()> counts) {
    counts_ = std::move(counts);
    counting_ = false;
    lateness_.clear();
    longest_ = 0;
    longestAtS_ = 0;
    clock_.start();
    last_ = clock_.nsecsElapsed();
    timer_.start();
}

void StallProbe::stop() {
    timer_.stop();
}

void StallProbe::tick() {
    const qint64 now = clock_.nsecsElapsed();
    const double late = std::max(0.0, static_cast<double>(now - last_) / 1e6 - 1.0);
    last_ = now;
    const bool counts = !counts_ || counts_();
    if (counting_ && counts) {
        if (late > longest_) {
            longest_ = late;
            longestAtS_ = static_cast<double>(now) / 1e9;
        }
        lateness_.push_back(late);
    }
    counting_ = counts;
}

StallProbe::Figures StallProbe::figures() const {
    Figures f;
    f.seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    f.ticks = lateness_.size();
    if (lateness_.empty()) {
        return f;
    }
    std::vector<double> sorted = lateness_;
    std::sort(sorted.begin(), sorted.end());
    f.stalls = static_cast<std::size_t>(sorted.end() -
                                        std::upper_bound(sorted.begin(), sorted.end(), 5.0));
    f.longestMs = sorted.back();
    f.p99Ms = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    f.longestAtS = longestAtS_;
    return f;
}

}  // namespace tarvel::bench
