// Stores whose file cannot be opened: only damage sets the file aside (with its write-ahead log
// and shared-memory files renamed beside it, never deleted); a full disk, another user's log, a
// read-only folder or another program's lock leave every file as it was, byte for byte, and
// every write confirmed before is there once the trouble has gone.
// Each opening runs in a child process of its own (as another user, or under a file-size
// limit, where the case asks for it), as the browser would, and tells the parent what it found.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "browser/history/history_store.h"
#include "browser/passwords/password_store.h"
#include "browser/storage/browser_database.h"
#include "browser/storage/store_notices.h"
#include "common/db/bound_statement.h"
#include "tests/support/locking_process.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kConfirmed = 40;
constexpr uid_t kOtherUser = 65534;  // nobody

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path withSuffix(fs::path file, const char* suffix) {
    file += suffix;
    return file;
}

// What opening a store came to, as the child tells it.
enum Outcome { Ready = 0, Unavailable = 1, SetAside = 2 };

// One store as the browser opens it: its file in cnn/, how a run writes to it (with a key of
// its own, or the store's when empty), how the browser opens it (setting damage aside), and how
// many confirmed writes it holds.
struct Store {
    const char* name;
    const char* file;
    std::function<void(const fs::path& run, const std::string& key)> write;
    // The outcome, and what the user is told.
    std::function<std::pair<Outcome, std::string>(const fs::path& run)> open;
    std::function<int(const fs::path& run, const std::string& key)> held;
};

const std::string kPasswordsKey(32, 'k');

std::string keyOr(const std::string& key, const std::string& otherwise) {
    return key.empty() ? otherwise : key;
}

std::string joined(const std::vector<std::string>& notices) {
    std::string text;
    for (const std::string& notice : notices) {
        text += notice + "\n";
    }
    return text;
}

int rowsOf(SqliteDatabase& db, const char* sql) {
    BoundStatement count(db.handle(), sql);
    return count.step() ? static_cast<int>(count.whole(0)) : -1;
}

const Store kStores[] = {
    {"history", "convenient2.db",
     [](const fs::path& run, const std::string& key) {
         SqliteDatabase db;
         HistoryStore history(db);
         history.useSuggestionIndex(false);
         history.open(run, keyOr(key, historyPassword()));
         for (int i = 0; i < kConfirmed; ++i) {
             if (!history.recordVisit({"http://visit.test/" + std::to_string(i), "页面", "ym"})) {
                 ::_exit(9);
             }
         }
     },
     [](const fs::path& run) {
         SqliteDatabase db;
         HistoryStore history(db);
         history.useSuggestionIndex(false);
         history.open(run);
         const Outcome outcome = !history.setAside().empty() ? SetAside
                                 : db.isOpen()               ? Ready
                                                             : Unavailable;
         const std::string told = joined(storeNotices(&history, nullptr));
         db.close();
         return std::pair(outcome, told);
     },
     [](const fs::path& run, const std::string& key) {
         SqliteDatabase db;
         HistoryStore history(db);
         history.useSuggestionIndex(false);
         history.openFile((run / "cnn" / "convenient2.db").string(), keyOr(key, historyPassword()));
         const int rows = rowsOf(db, "SELECT count(*) FROM bglist");
         db.close();
         return rows;
     }},
    {"browser.db", "browser.db",
     [](const fs::path& run, const std::string& key) {
         auto* store = new BrowserDatabase;  // never closed: the log keeps the writes
         store->open(run, keyOr(key, historyPassword()));
         store->database().execute("CREATE TABLE kept (n INTEGER)");
         for (int i = 0; i < kConfirmed; ++i) {
             if (!BoundStatement(store->database().handle(), "INSERT INTO kept VALUES (?)",
                                 {std::int64_t{i}})
                      .run()) {
                 ::_exit(9);
             }
         }
     },
     [](const fs::path& run) {
         BrowserDatabase store;
         const BrowserDatabase::Opened opened = store.open(run);
         const Outcome outcome = opened == BrowserDatabase::Opened::SetAside ? SetAside
                                 : opened == BrowserDatabase::Opened::Ready  ? Ready
                                                                             : Unavailable;
         return std::pair(outcome, joined(storeNotices(nullptr, &store)));
     },
     [](const fs::path& run, const std::string& key) {
         BrowserDatabase store;
         if (store.open(run, keyOr(key, historyPassword())) != BrowserDatabase::Opened::Ready) {
             return -1;
         }
         store.database().execute("CREATE TABLE IF NOT EXISTS kept (n INTEGER)");
         return rowsOf(store.database(), "SELECT count(*) FROM kept");
     }},
    {"passwords", "passwords.db",
     [](const fs::path& run, const std::string& key) {
         auto* passwords = new PasswordStore;  // never closed: the log keeps the writes
         passwords->open(PasswordStore::fileIn(run), keyOr(key, kPasswordsKey));
         for (int i = 0; i < kConfirmed; ++i) {
             if (passwords->save("https://login.test", "user" + std::to_string(i), "secret") == 0) {
                 ::_exit(9);
             }
         }
     },
     [](const fs::path& run) {
         PasswordStore passwords;
         const PasswordStore::Opened opened =
             passwords.open(PasswordStore::fileIn(run), kPasswordsKey, true);
         const Outcome outcome = opened == PasswordStore::Opened::SetAside ? SetAside
                                 : opened == PasswordStore::Opened::Ready  ? Ready
                                                                           : Unavailable;
         return std::pair(outcome, passwords.failure().failed() && !passwords.failure().isDamage()
                                       ? passwords.failure().reason()
                                       : std::string());
     },
     [](const fs::path& run, const std::string& key) {
         PasswordStore passwords;
         if (passwords.open(PasswordStore::fileIn(run), keyOr(key, kPasswordsKey)) !=
             PasswordStore::Opened::Ready) {
             return -1;
         }
         return static_cast<int>(passwords.all().size());
     }},
};

// Runs body in a child process (after prepare there: dropping privileges, a limit) and gives
// its exit status and what it wrote.
struct ChildResult {
    int status = -1;
    std::string said;
};

ChildResult inChild(const std::function<bool()>& prepare, const std::function<int(int out)>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::_exit(prepare() ? body(pipe[1]) : 8);
    }
    ::close(pipe[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        result.said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    return result;
}

bool asOtherUser() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
}

bool nothing() {
    return true;
}

// Writes the confirmed rows in a child that ends without closing its connection, as a killed
// browser does: the writes are in the write-ahead log, not yet in the file.
void writeConfirmed(const Store& store, const fs::path& run, const std::string& key = {}) {
    const ChildResult written = inChild(nothing, [&](int) {
        store.write(run, key);
        ::_exit(0);
        return 0;
    });
    ASSERT_EQ(written.status, 0);
    ASSERT_GT(fs::file_size(run / "cnn" / withSuffix(store.file, "-wal")), 0u)
        << "the writes are not in the log";
}

// Opens the store in a child after prepare, which gives its outcome and what it told.
ChildResult openInChild(const Store& store, const fs::path& run,
                        const std::function<bool()>& prepare) {
    return inChild(prepare, [&](int out) {
        const auto [outcome, told] = store.open(run);
        (void)!::write(out, told.data(), told.size());
        return static_cast<int>(outcome);
    });
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

void chownAll(const fs::path& path, uid_t user) {
    ASSERT_EQ(::chown(path.c_str(), user, user), 0) << path;
}

// Damage: the file set aside as file.damaged with its log beside it as file.damaged-wal and
// file.damaged-shm, their bytes as they were, and a new store begun.
TEST(StoreOpening, OnlyDamageSetsAStoreAsideAndItsLogGoesWithIt) {
    enum class Damage { RandomBytes, PlainSqlite, OtherKey };
    const struct {
        const char* name;
        Damage damage;
    } kDamages[] = {{"corrupt bytes", Damage::RandomBytes},
                    {"not an encrypted database", Damage::PlainSqlite},
                    {"another key", Damage::OtherKey}};
    for (const Store& store : kStores) {
        for (const auto& c : kDamages) {
            SCOPED_TRACE(std::string(store.name) + ", " + c.name);
            TempDir run;
            fs::create_directories(run / "cnn");
            const fs::path file = run / "cnn" / store.file;
            const std::string otherKey =
                c.damage == Damage::OtherKey
                    ? (store.file == std::string("passwords.db") ? std::string(32, 'o') : "other")
                    : std::string();
            ASSERT_NO_FATAL_FAILURE(writeConfirmed(store, run.path(), otherKey));
            if (c.damage == Damage::RandomBytes) {
                std::mt19937 random(7);
                std::string bytes(std::max<std::uintmax_t>(fs::file_size(file), 4096), '\0');
                for (char& byte : bytes) {
                    byte = static_cast<char>(random());
                }
                writeAll(file, bytes);
            } else if (c.damage == Damage::PlainSqlite) {
                // Made elsewhere and put in its place: the log stays beside it.
                const fs::path made = run / "plain.db";
                SqliteDatabase plain;
                ASSERT_TRUE(plain.open(made.string(), true, {}, 1));
                ASSERT_TRUE(plain.execute("CREATE TABLE other (x); INSERT INTO other VALUES (1)"));
                plain.close();
                fs::rename(made, file);
            }
            const std::string before = readAll(file);
            const std::string log = readAll(withSuffix(file, "-wal"));

            const ChildResult opened = openInChild(store, run.path(), nothing);
            EXPECT_EQ(opened.status, SetAside);
            const fs::path aside = withSuffix(file, ".damaged");
            EXPECT_TRUE(readAll(aside) == before) << "the file set aside is not the file";
            EXPECT_TRUE(readAll(withSuffix(aside, "-wal")) == log) << "the log was not kept beside";
            EXPECT_TRUE(fs::exists(withSuffix(aside, "-shm")));
            // A new store was begun in its place and holds nothing of the old one.
            EXPECT_EQ(store.held(run.path(), {}), 0);
            if (c.damage == Damage::OtherKey) {
                // With its log beside it, the file set aside still opens whole with its key.
                std::error_code ec;
                for (const char* part : {"", "-wal", "-shm"}) {
                    fs::remove(withSuffix(file, part), ec);
                    fs::rename(withSuffix(aside, part), withSuffix(file, part), ec);
                }
                EXPECT_EQ(store.held(run.path(), otherKey), kConfirmed);
            }
        }
    }
}

// Anything else keeps every file as it is, byte for byte, log and all, tells what is wrong,
// and once the trouble has gone every confirmed write is there.
TEST(StoreOpening, AStoreThatCannotBeOpenedForAnotherReasonIsKeptWhole) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the cases of another user need to start as root";
    }
    enum class Trouble { FileSizeLimit, AnotherUsersLog, ReadOnlyFolder, LockedByAnother };
    const struct {
        const char* name;
        Trouble trouble;
        const char* told;  // in what the user is told
    } kTroubles[] = {
        {"a file-size limit (a full disk)", Trouble::FileSizeLimit, "磁盘已满"},
        {"the log left owned by root", Trouble::AnotherUsersLog, "没有权限"},
        {"a folder the user cannot write", Trouble::ReadOnlyFolder, "无法写入"},
        {"a lock held by another program", Trouble::LockedByAnother, "另一个程序"},
    };
    for (const Store& store : kStores) {
        for (const auto& c : kTroubles) {
            SCOPED_TRACE(std::string(store.name) + ", " + c.name);
            TempDir run;
            fs::create_directories(run / "cnn");
            const fs::path file = run / "cnn" / store.file;
            ASSERT_NO_FATAL_FAILURE(writeConfirmed(store, run.path()));
            const std::vector<std::string> names = namesIn(run / "cnn");
            std::function<bool()> prepare = nothing;
            std::optional<LockingProcess> locking;
            switch (c.trouble) {
                case Trouble::FileSizeLimit:
                    // The log's index (32 KiB) cannot grow to its size again.
                    prepare = [] {
                        ::signal(SIGXFSZ, SIG_IGN);
                        const rlimit limit{16 * 1024, 16 * 1024};
                        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                    };
                    break;
                case Trouble::AnotherUsersLog:
                    // The user's own folder and file; the log and its index root's, as one
                    // `sudo tarvel` leaves them (private to their owner).
                    chownAll(run.path(), kOtherUser);
                    chownAll(run / "cnn", kOtherUser);
                    chownAll(file, kOtherUser);
                    for (const char* part : {"-wal", "-shm"}) {
                        fs::permissions(withSuffix(file, part),
                                        fs::perms::owner_read | fs::perms::owner_write);
                    }
                    prepare = asOtherUser;
                    break;
                case Trouble::ReadOnlyFolder:
                    // Every file root's and only readable by the user, as on a read-only disk.
                    fs::permissions(run.path(), fs::perms::others_read | fs::perms::others_exec,
                                    fs::perm_options::add);
                    prepare = asOtherUser;
                    break;
                case Trouble::LockedByAnother:
                    locking.emplace(file, store.file == std::string("passwords.db")
                                              ? rawKeyText(kPasswordsKey)
                                              : historyPassword());
                    ASSERT_TRUE(locking->taken());
                    break;
            }
            const std::string before = readAll(file);
            const std::string log = readAll(withSuffix(file, "-wal"));

            const ChildResult opened = openInChild(store, run.path(), prepare);
            if (locking) {
                locking->end();
            }
            EXPECT_NE(opened.status, SetAside);
            EXPECT_LT(opened.status, 8) << "the opening did not end well";
            if (c.trouble != Trouble::ReadOnlyFolder) {
                // (A folder only readable may be read: the store is then open, read-only.)
                EXPECT_EQ(opened.status, Unavailable);
            }
            EXPECT_NE(opened.said.find(c.told), std::string::npos) << opened.said;
            EXPECT_EQ(namesIn(run / "cnn"), names) << "a file was added, moved or removed";
            EXPECT_TRUE(readAll(file) == before) << "the file changed";
            EXPECT_TRUE(readAll(withSuffix(file, "-wal")) == log) << "the log changed";

            // The trouble gone (the disk has room, the files are the user's again): every
            // confirmed write is there.
            EXPECT_EQ(store.held(run.path(), {}), kConfirmed);
        }
    }
}

}  // namespace
}  // namespace tarvel::test
