#include "browser/session/session_store.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QUrl>

#include "tests/support/open_browser_store.h"

namespace tarvel {
namespace {

class SessionStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(opened.opened, BrowserDatabase::Opened::Ready); }
    test::OpenBrowserStore opened;
    test::TempDir& dir = opened.dir;
    BrowserDatabase& database = opened.store;
};

// A session goes in whole and comes back in order, history bytes and pinned tabs and all, from
// another connection; a new one replaces it.
TEST_F(SessionStoreTest, ASessionIsKeptWhole) {
    SessionStore store(&database.database());
    const QByteArray history("\0\1binary'\xff", 11);
    ASSERT_TRUE(store.save({{{"http://a/", "页面A", history, 1.25, true},
                             {"http://b/?q='x'", "B", {}, 1.0},
                             {"http://c/", "C", {}, 0.5}},
                            1}));
    BrowserDatabase other;
    ASSERT_EQ(other.open(dir.path()), BrowserDatabase::Opened::Ready);
    SavedSession loaded = SessionStore(&other.database()).load();
    ASSERT_EQ(loaded.tabs.size(), 3u);
    EXPECT_EQ(loaded.current, 1);
    EXPECT_EQ(loaded.tabs[0].title, "页面A");
    EXPECT_EQ(loaded.tabs[0].history, history);
    EXPECT_DOUBLE_EQ(loaded.tabs[0].zoom, 1.25);
    EXPECT_EQ(loaded.tabs[1].address, "http://b/?q='x'");
    EXPECT_TRUE(loaded.tabs[0].pinned);
    EXPECT_FALSE(loaded.tabs[1].pinned);

    ASSERT_TRUE(store.save({{{"http://d/", "D", {}, 1.0}}, 0}));
    loaded = SessionStore(&other.database()).load();
    ASSERT_EQ(loaded.tabs.size(), 1u);
    EXPECT_EQ(loaded.tabs[0].address, "http://d/");
    EXPECT_TRUE(SessionStore(nullptr).load().tabs.empty());
}

// Closed tabs come back newest first, with their places; only the last twenty are kept, in the
// file or, without one (a private window), in memory.
// A tab whose back/forward list or address has grown without end is kept smaller: the list
// goes first, then the address, so a page cannot fill the disk through the saves.
TEST_F(SessionStoreTest, AnOversizedTabIsKeptSmall) {
    SessionStore store(&database.database());
    const QByteArray huge(SessionStore::kMostHistoryBytes + 1, 'h');
    const QString longAddress =
        "http://a/#" + QString(SessionStore::kMostAddressCharacters, QChar('x'));
    ASSERT_TRUE(store.save({{{"http://a/#1", "A", huge, 1.0},
                             {longAddress, "B", "small", 1.0},
                             {"http://c/", "C", "small", 1.0}},
                            0}));
    const SavedSession loaded = store.load();
    ASSERT_EQ(loaded.tabs.size(), 3u);
    EXPECT_TRUE(loaded.tabs[0].history.isEmpty());
    EXPECT_EQ(loaded.tabs[0].address, "http://a/#1");
    EXPECT_TRUE(loaded.tabs[1].address.isEmpty());
    EXPECT_TRUE(loaded.tabs[1].history.isEmpty());
    EXPECT_EQ(loaded.tabs[1].title, "B");
    EXPECT_EQ(loaded.tabs[2].history, "small");
    store.pushClosed({"http://d/", "D", huge, 1.0}, 1);
    const auto closed = store.popClosed();
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(closed->first.history.isEmpty());
}

TEST_F(SessionStoreTest, ClosedTabsAreALastInFirstOutListOfTwenty) {
    for (SqliteDatabase* file : {&database.database(), static_cast<SqliteDatabase*>(nullptr)}) {
        SessionStore store(file);
        for (int i = 1; i <= 25; ++i) {
            store.pushClosed({QString("http://t/%1").arg(i), "", QByteArray(1, char(i)), 1.0},
                             i % 4);
        }
        EXPECT_EQ(store.closedCount(), 20);
        auto newest = store.popClosed();
        ASSERT_TRUE(newest.has_value());
        EXPECT_EQ(newest->first.address, "http://t/25");
        EXPECT_EQ(newest->first.history, QByteArray(1, char(25)));
        EXPECT_EQ(newest->second, 1);
        for (int i = 0; i < 19; ++i) {
            ASSERT_TRUE(store.popClosed().has_value());
        }
        EXPECT_FALSE(store.popClosed().has_value());
        if (file == nullptr) {
            EXPECT_FALSE(store.save({{{"http://a/", "A", {}, 1.0}}, 0}));  // no session kept
        }
    }
}

// Each window keeps its own tabs; a file from before windows were kept (no window column)
// reads as the main window's, and a further window can be forgotten alone.
TEST_F(SessionStoreTest, EachWindowKeepsItsOwnTabs) {
    ASSERT_TRUE(database.database().execute(
        "CREATE TABLE session_tabs (zplace INTEGER, zaddress TEXT, ztitle TEXT, zhistory BLOB, "
        "zzoom REAL, zcurrent INTEGER); INSERT INTO session_tabs VALUES (0, 'http://old/', "
        "'旧', NULL, 1.0, 1)"));
    SessionStore main(&database.database());
    ASSERT_EQ(main.load().tabs.size(), 1u);
    EXPECT_EQ(main.load().tabs[0].address, "http://old/");
    EXPECT_FALSE(main.load().tabs[0].pinned);
    SessionStore second(&database.database(), 1);
    SessionStore third(&database.database(), 3);
    ASSERT_TRUE(second.save({{{"http://b/", "B", {}, 1.0}, {"http://c/", "C", {}, 1.0}}, 1}));
    ASSERT_TRUE(third.save({{{"http://d/", "D", {}, 1.0}}, 0}));
    ASSERT_TRUE(main.save({{{"http://a/", "A", {}, 1.0}}, 0}));
    EXPECT_EQ(main.otherWindows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(main.load().tabs[0].address, "http://a/");
    ASSERT_EQ(second.load().tabs.size(), 2u);
    EXPECT_EQ(second.load().current, 1);
    main.forgetWindow(1);
    EXPECT_EQ(main.otherWindows(), std::vector<int>{3});
    EXPECT_TRUE(second.load().tabs.empty());
    EXPECT_EQ(third.load().tabs.size(), 1u);
}

// A back/forward list of one page a form was posted to, as the engine wrote it before its
// lists were kept without what forms sent.
QByteArray postedList(const QByteArray& body) {
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << qint32(4) << qint32(1) << qint32(0) << QUrl("http://a/welcome") << QString("欢迎")
        << QByteArray("page state: " + body) << qint32(1) << true << QUrl() << qint32(0)
        << QUrl("http://a/welcome") << false << qint64(0) << qint32(200) << QUrl();
    return state;
}

// What a form sent, in tabs an earlier Tarvel kept, goes as the main window's store opens: from
// the open tabs and the closed ones; other lists stay as they were.
TEST_F(SessionStoreTest, WhatAFormSentInTabsKeptEarlierGoes) {
    const QByteArray body = "user=wang&pass=Geheim42";
    {
        SessionStore earlier(&database.database());
        ASSERT_TRUE(earlier.save({{{"http://a/welcome", "欢迎", postedList(body), 1.0},
                                   {"http://b/", "B", "not a list of the engine's", 1.0}},
                                  0}));
        earlier.pushClosed({"http://a/welcome", "欢迎", postedList(body), 1.0}, 1);
    }
    BrowserDatabase next;
    ASSERT_EQ(next.open(dir.path()), BrowserDatabase::Opened::Ready);
    SessionStore store(&next.database());
    const SavedSession session = store.load();
    ASSERT_EQ(session.tabs.size(), 2u);
    EXPECT_FALSE(session.tabs[0].history.isEmpty());
    EXPECT_FALSE(session.tabs[0].history.contains(body));
    EXPECT_EQ(session.tabs[1].history, "not a list of the engine's");
    const auto closed = store.popClosed();
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(closed->first.history.contains(body));
}

}  // namespace
}  // namespace tarvel
