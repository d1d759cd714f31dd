// A program that writes history, favourites, sessions and passwords is killed (SIGKILL) at random
// moments: after every kill the databases open, pass SQLite's integrity check, and hold every write
// the program had reported as done; the session is always a whole one, never half of one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "browser/history/history_store.h"
#include "browser/passwords/password_store.h"
#include "browser/session/session_store.h"
#include "browser/storage/browser_database.h"
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "common/db/sqlite_recordset.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {
namespace {

struct Confirmed {
    std::set<long> visits;
    std::set<long> favourites;
    std::set<long> sessions;
    std::set<long> passwords;
    long next = 0;

    void add(char kind, long n) {
        (kind == 'v'   ? visits
         : kind == 'f' ? favourites
         : kind == 'p' ? passwords
                       : sessions)
            .insert(n);
        next = std::max(next, n + 1);
    }
};

// Runs the writer for a while, kills it, and reads what it reported.
// With fileLimit, no file the writer writes may grow past that many bytes (a full disk).
void runAndKill(const std::filesystem::path& run, int milliseconds, Confirmed& confirmed,
                long fileLimit = 0) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        if (fileLimit > 0) {
            ::setenv("CRASH_WRITER_FILE_LIMIT", std::to_string(fileLimit).c_str(), 1);
        }
        ::execl(CRASH_WRITER, CRASH_WRITER, run.c_str(), std::to_string(confirmed.next).c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char kind = 0;
    long n = 0;
    // The kill comes at a random moment once the writer writes (it may start slowly); on a full
    // disk it may write nothing at all.
    const bool writing = fileLimit > 0 || std::fscanf(lines, " %c %ld", &kind, &n) == 2;
    if (writing && fileLimit == 0) {
        confirmed.add(kind, n);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing) << "the writer wrote nothing";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;

    while (std::fscanf(lines, " %c %ld", &kind, &n) == 2) {
        confirmed.add(kind, n);
    }
    std::fclose(lines);
}

std::string integrity(SqliteDatabase& db) {
    SqliteRecordset records;
    records.bindDatabase(db);
    records.openQuery("PRAGMA integrity_check");
    std::string answer;
    records.moveFirst();
    records.readText("integrity_check", answer);
    records.close();
    return answer;
}

// The stores open whole, pass SQLite's check and hold every write the writer confirmed; the
// session is the last confirmed one or a later whole one.
void expectEveryConfirmedWrite(const std::filesystem::path& run, const Confirmed& confirmed) {
    SqliteDatabase historyDb;
    HistoryStore history(historyDb);
    history.open(run);
    ASSERT_TRUE(historyDb.isOpen());
    EXPECT_EQ(integrity(historyDb), "ok");
    for (long n : confirmed.visits) {
        SqliteRecordset records;
        records.bindDatabase(historyDb);
        records.openQuery("SELECT * FROM bglist WHERE zurl = 'http://visit.test/" +
                          std::to_string(n) + "'");
        EXPECT_EQ(records.recordCount(), 1) << "visit " << n;
        records.close();
    }
    historyDb.close();

    SqliteDatabase favouritesDb;
    ASSERT_TRUE(
        vuzaziz::connectStore(favouritesDb, (run / "cnn" / "Collection.db").string(), "crash", {}));
    EXPECT_EQ(integrity(favouritesDb), "ok");
    vuzaziz::FavouritesStore favourites(favouritesDb, {});
    for (long n : confirmed.favourites) {
        EXPECT_TRUE(favourites.addressExists("http://favourite.test/" + std::to_string(n)))
            << "favourite " << n;
    }
    favouritesDb.close();

    BrowserDatabase browserDb;
    ASSERT_EQ(browserDb.open(run), BrowserDatabase::Opened::Ready);
    EXPECT_EQ(integrity(browserDb.database()), "ok");
    if (!confirmed.sessions.empty()) {
        const SavedSession session = SessionStore(&browserDb.database()).load();
        ASSERT_FALSE(session.tabs.empty());
        const QString first = session.tabs.front().address;
        const long number = first.section('/', 3, 3).toLong();
        EXPECT_GE(number, *confirmed.sessions.rbegin());  // the last confirmed one or later
        EXPECT_EQ(static_cast<long>(session.tabs.size()), number % 7 + 1);
        EXPECT_EQ(session.current, static_cast<int>(number % 7));
        for (std::size_t tab = 0; tab < session.tabs.size(); ++tab) {
            EXPECT_EQ(session.tabs[tab].address,
                      QString("http://s.test/%1/%2").arg(number).arg(tab));
            EXPECT_EQ(session.tabs[tab].history, QByteArray(64, static_cast<char>(number)));
        }
    }
    PasswordStore passwords;
    ASSERT_EQ(passwords.open(PasswordStore::fileIn(run), std::string(32, 'k')),
              PasswordStore::Opened::Ready);
    std::set<std::string> kept;
    for (const SavedLogin& login : passwords.loginsFor("https://login.test")) {
        kept.insert(login.username + " " + login.password);
    }
    for (long n : confirmed.passwords) {
        EXPECT_EQ(kept.count("user" + std::to_string(n) + " password " + std::to_string(n)), 1u)
            << "password " << n;
    }
}

TEST(CrashSafety, EveryConfirmedWriteSurvivesAKill) {
    TempDir run;
    std::filesystem::create_directories(run / "cnn");
    Confirmed confirmed;
    std::mt19937 random(2026);
    for (int kill = 0; kill < 8; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        runAndKill(run.path(), static_cast<int>(random() % 300), confirmed);

        ASSERT_NO_FATAL_FAILURE(expectEveryConfirmedWrite(run.path(), confirmed));
    }
    EXPECT_GT(confirmed.passwords.size(), 4u);
    EXPECT_GT(confirmed.visits.size(), 8u);  // the writer got somewhere each time
    EXPECT_GT(confirmed.sessions.size(), 4u);
}

// The disk fills while the writer writes (no file may grow past what it holds, and a little):
// every write it confirmed is kept, every store opens whole, and once the disk has room again the
// writes go on.
TEST(CrashSafety, AFullDiskLosesNothingConfirmed) {
    TempDir run;
    std::filesystem::create_directories(run / "cnn");
    Confirmed confirmed;
    runAndKill(run.path(), 400, confirmed);
    // The largest database (its log aside) and a little: past that the disk is full.
    std::uintmax_t largest = 0;
    for (const auto& file : std::filesystem::directory_iterator(run / "cnn")) {
        const std::string name = file.path().filename().string();
        if (name.ends_with(".db")) {
            largest = std::max(largest, file.file_size());
        }
    }
    const std::size_t free = confirmed.visits.size() + confirmed.passwords.size();
    runAndKill(run.path(), 1200, confirmed, static_cast<long>(largest) + 8 * 1024);
    const std::size_t whileFull = confirmed.visits.size() + confirmed.passwords.size() - free;
    ASSERT_NO_FATAL_FAILURE(expectEveryConfirmedWrite(run.path(), confirmed));
    // The writes stopped once the disk was full: fewer in three times as long as before.
    EXPECT_LT(whileFull, free) << "confirmed while full: " << whileFull << ", before: " << free;
    const std::size_t full = confirmed.visits.size();
    runAndKill(run.path(), 400, confirmed);
    EXPECT_GT(confirmed.visits.size(), full);
    ASSERT_NO_FATAL_FAILURE(expectEveryConfirmedWrite(run.path(), confirmed));
}

}  // namespace
}  // namespace tarvel::test
