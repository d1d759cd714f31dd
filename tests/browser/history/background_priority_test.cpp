#include "browser/history/background_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace tarvel {
namespace {

int niceOf(pid_t thread) {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// A worker lowers itself alone: the interface thread, which started it, keeps its priority.
TEST(BackgroundPriority, OnlyTheCallingThreadIsLowered) {
    const int before = niceOf(::gettid());
    int worker = -100;
    std::thread([&worker] {
        lowerThisThreadsPriority(kBackgroundNiceness);
        worker = niceOf(::gettid());
    }).join();
    EXPECT_EQ(worker, std::max(before, kBackgroundNiceness));
    EXPECT_EQ(niceOf(::gettid()), before);
}

}  // namespace
}  // namespace tarvel
