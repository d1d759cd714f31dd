#include "browser/startup/run_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// One holder at a time; the run directory is free again when the holder lets go, also when it
// was killed (a lock that named a dead process kept every later start out).
TEST(RunLock, OneHolderAtATimeAndAKilledOneLetsGo) {
    test::TempDir run;
    {
        const auto first = RunLock::take(run.path());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(RunLock::take(run.path()), nullptr);
    }
    EXPECT_NE(RunLock::take(run.path()), nullptr);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const auto held = RunLock::take(run.path());
        const char taken = held != nullptr ? 'y' : 'n';
        static_cast<void>(::write(ready[1], &taken, 1));
        ::pause();
        ::_exit(0);
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    EXPECT_EQ(RunLock::take(run.path()), nullptr);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_NE(RunLock::take(run.path()), nullptr);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace tarvel
