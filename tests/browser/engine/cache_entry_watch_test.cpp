#include "browser/engine/cache_entry_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

TEST(CacheEntryWatch, KnowsTheEntryFilesByTheirNames) {
    for (const char* entry : {"e3d61be47b6ed728_0", "e3d61be47b6ed728_1", "0123456789abcdef_s"}) {
        EXPECT_TRUE(CacheEntryWatch::isEntryFile(entry)) << entry;
    }
    for (const char* other : {"index", "the-real-index", "data_0", "f_000001", "e3d61be47b6ed728",
                              "E3D61BE47B6ED728_0", "e3d61be47b6ed728_0.tmp"}) {
        EXPECT_FALSE(CacheEntryWatch::isEntryFile(other)) << other;
    }
}

// The call comes once every entry file found at the start has gone, not before: not while one
// is left, nor for one made again in the place of one that went; the index files do not count.
TEST(CacheEntryWatch, CallsWhenEveryEntryFoundHasGone) {
    test::TempDir dir;
    const auto data = dir / "Cache" / "Cache_Data";
    std::filesystem::create_directories(data / "index-dir");
    for (const char* name : {"aaaaaaaaaaaaaaaa_0", "aaaaaaaaaaaaaaaa_1", "bbbbbbbbbbbbbbbb_0",
                             "index", "index-dir/the-real-index"}) {
        std::ofstream(data / name) << "x";
    }
    QObject owner;
    int calls = 0;
    CacheEntryWatch::whenEmptied(QString::fromStdString((dir / "Cache").string()), &owner,
                                 [&] { ++calls; });
    QCoreApplication::processEvents();
    std::filesystem::remove(data / "aaaaaaaaaaaaaaaa_0");
    std::filesystem::remove(data / "aaaaaaaaaaaaaaaa_1");
    std::filesystem::remove(data / "bbbbbbbbbbbbbbbb_0");
    std::ofstream(data / "bbbbbbbbbbbbbbbb_0") << "new";  // a new entry of the same page
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(std::filesystem::exists(data / "index"));
}

TEST(CacheEntryWatch, WaitsForTheLastEntry) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Cache");
    std::ofstream(dir / "Cache" / "aaaaaaaaaaaaaaaa_0") << "x";
    std::ofstream(dir / "Cache" / "bbbbbbbbbbbbbbbb_0") << "x";
    QObject owner;
    int calls = 0;
    CacheEntryWatch::whenEmptied(QString::fromStdString((dir / "Cache").string()), &owner,
                                 [&] { ++calls; });
    std::filesystem::remove(dir / "Cache" / "aaaaaaaaaaaaaaaa_0");
    // A change the watch has seen, with an entry still there: no call.
    std::ofstream(dir / "Cache" / "index") << "x";
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir / "Cache" / "index"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    std::filesystem::remove(dir / "Cache" / "bbbbbbbbbbbbbbbb_0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }));
}

// Nothing to wait for (no folder, an empty one, a cache kept in memory): the call comes from
// the event loop; none comes once the owner has gone.
TEST(CacheEntryWatch, NoEntriesCallsAtOnceAndAGoneOwnerNever) {
    test::TempDir dir;
    int calls = 0;
    QObject owner;
    for (const std::string& folder :
         {std::string(), (dir / "missing").string(), dir.path().string()}) {
        CacheEntryWatch::whenEmptied(QString::fromStdString(folder), &owner, [&] { ++calls; });
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 3; }));
    {
        QObject gone;
        CacheEntryWatch::whenEmptied({}, &gone, [&] { ++calls; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace tarvel
