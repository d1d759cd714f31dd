#include "browser/downloads/downloads_list.h"

#include <gtest/gtest.h>

#include "tests/support/fake_engine.h"
#include "tests/support/open_browser_store.h"

namespace tarvel {
namespace {

// A download that was running when the run ended comes back interrupted, and a retry asks the
// engine for the same address into the same file; finished ones can be removed, running ones
// cannot.
TEST(DownloadsList, ARunCutShortLeavesDownloadsToRetry) {
    test::OpenBrowserStore store;
    ASSERT_EQ(store.opened, BrowserDatabase::Opened::Ready);
    test::FakeEngine engine;
    {
        DownloadsList list(engine, &store.database());
        list.onStarted(7, "http://x.test/a.bin", "/tmp/a.bin");
        list.onChanged(7, 10, 100, DownloadRunning, {});
        list.onStarted(8, "http://x.test/b.bin", "/tmp/b.bin");
        list.onChanged(8, 5, 5, DownloadDone, {});
        ASSERT_EQ(list.entries().size(), 2u);
        EXPECT_EQ(list.running(), 1);
        list.remove(list.entries().back().row);  // still running: stays
        EXPECT_EQ(list.entries().size(), 2u);
        list.pause(list.entries().back().row);
        EXPECT_EQ(engine.calls.back(), "pause 7");
    }
    DownloadsList again(engine, &store.database());
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries().front().state, DownloadDone);
    const DownloadEntry cut = again.entries().back();
    EXPECT_EQ(cut.state, DownloadInterrupted);
    EXPECT_EQ(again.running(), 0);
    again.retry(cut.row);
    EXPECT_EQ(engine.calls.back(), "again http://x.test/a.bin /tmp/a.bin");
    ASSERT_EQ(again.entries().size(), 1u);
    again.clear();
    EXPECT_TRUE(DownloadsList(engine, &store.database()).entries().empty());
}

}  // namespace
}  // namespace tarvel
