#include "browser/downloads/downloads_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFile>

#include <filesystem>
#include <fstream>

#include "browser/storage/saved_file_mode.h"
#include "tests/support/fake_engine.h"

#include "tests/support/open_browser_store.h"
#include "tests/support/temp_dir.h"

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
        list.onChanged(7, 10, 100, DownloadState::Running, {});
        list.onStarted(8, "http://x.test/b.bin", "/tmp/b.bin");
        list.onChanged(8, 5, 5, DownloadState::Done, {});
        ASSERT_EQ(list.entries().size(), 2u);
        EXPECT_EQ(list.running(), 1);
        list.remove(list.entries().back().row);  // still running: stays
        EXPECT_EQ(list.entries().size(), 2u);
        list.pause(list.entries().back().row);
        EXPECT_EQ(engine.calls.back(), "pause 7");
    }
    DownloadsList again(engine, &store.database());
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries().front().state, DownloadState::Done);
    const DownloadEntry cut = again.entries().back();
    EXPECT_EQ(cut.state, DownloadState::Interrupted);
    EXPECT_EQ(again.running(), 0);
    again.retry(cut.row);
    EXPECT_EQ(engine.calls.back(), "again http://x.test/a.bin /tmp/a.bin");
    ASSERT_EQ(again.entries().size(), 1u);
    again.clear();
    EXPECT_TRUE(DownloadsList(engine, &store.database()).entries().empty());
}

// The engine's partial file ("<name>.download") of a cut-short download is never left behind:
// it goes with a retry, a removal, a cancel or a finish, but not while another download of
// the same file still writes into it.
TEST(DownloadsList, PartialFilesGoWithTheirEntries) {
    test::OpenBrowserStore store;
    test::TempDir dir;
    const auto file = [&](const char* name) {
        return QString::fromStdString((dir / name).string());
    };
    const auto partial = [&](const char* name) {
        QFile f(file(name) + ".download");
        f.open(QIODevice::WriteOnly);
        f.write("part");
    };
    const auto left = [&](const char* name) { return QFile::exists(file(name) + ".download"); };
    test::FakeEngine engine;
    {
        DownloadsList list(engine, &store.database());
        for (quint32 id : {1, 2, 3, 4}) {
            const std::string name = "f" + std::to_string(id) + ".bin";
            list.onStarted(id, "http://x.test/" + QString::fromStdString(name), file(name.c_str()));
            list.onChanged(id, 1, 100, DownloadState::Running, {});
            partial(name.c_str());
        }
        list.onChanged(3, 1, 100, DownloadState::Cancelled, {});
        list.onChanged(4, 100, 100, DownloadState::Done, {});
        list.onChanged(1, 1, 100, DownloadState::Interrupted, {});
        EXPECT_TRUE(left("f1.bin"));  // interrupted in this run: the engine may go on with it
        EXPECT_TRUE(left("f2.bin"));
        EXPECT_FALSE(left("f3.bin"));
        EXPECT_FALSE(left("f4.bin"));
    }
    DownloadsList again(engine, &store.database());  // f2 was running: now interrupted
    ASSERT_EQ(again.entries().size(), 4u);
    // A retry of f1 into the same file: the old entry and its partial file go.
    again.retry(again.entries()[3].row);
    EXPECT_FALSE(left("f1.bin"));
    // f2 removed while a new download of the same file runs: that one's partial stays.
    again.onStarted(9, "http://x.test/f2.bin", file("f2.bin"));
    again.remove(again.entries()[3].row);
    EXPECT_TRUE(left("f2.bin"));
    again.onChanged(9, 100, 100, DownloadState::Done, {});
    EXPECT_FALSE(left("f2.bin"));
}

// The program makes its files the user's alone; a finished download is given the mode the user's
// own umask gives (0644 under 022), as another program's download has, while one still running
// keeps the private mode.
TEST(DownloadsList, AFinishedDownloadHasTheUsersOwnMode) {
    namespace fs = std::filesystem;
    const mode_t before = ::umask(022);
    makeNewFilesPrivate();
    test::OpenBrowserStore store;
    test::TempDir dir;
    test::FakeEngine engine;
    DownloadsList list(engine, &store.database());
    for (const char* name : {"done.bin", "running.bin"}) {
        std::ofstream(dir / name) << "data";
    }
    list.onStarted(1, "http://x.test/done.bin",
                   QString::fromStdString((dir / "done.bin").string()));
    list.onStarted(2, "http://x.test/running.bin",
                   QString::fromStdString((dir / "running.bin").string()));
    list.onChanged(1, 4, 4, DownloadState::Done, {});
    list.onChanged(2, 1, 4, DownloadState::Running, {});
    const fs::perms done = fs::status(dir / "done.bin").permissions();
    const fs::perms running = fs::status(dir / "running.bin").permissions();
    ::umask(before);
    EXPECT_EQ(done, fs::perms(0644));
    EXPECT_EQ(running, fs::perms(0600));
}

}  // namespace
}  // namespace tarvel
