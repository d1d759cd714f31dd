#include "browser/passwords/password_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/db/sqlite_database.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

const std::string kKey(32, '\x5a');
const std::string kOtherKey(32, '\x33');

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One user per origin and name: a second save changes the password; origins are told apart by
// scheme and port.
TEST(PasswordStoreTest, KeepsOneLoginPerOriginAndUser) {
    test::TempDir dir;
    PasswordStore store;
    ASSERT_EQ(store.open(dir / "passwords.db", kKey), PasswordStore::Opened::Ready);
    const auto first = store.save("https://a.cn", "张三", "旧密码");
    ASSERT_NE(first, 0);
    EXPECT_EQ(store.save("https://a.cn", "张三", "新密码"), first);
    const auto second = store.save("https://a.cn", "li", "p2");
    store.save("http://a.cn", "张三", "http");
    store.save("https://a.cn:8443", "张三", "port");
    ASSERT_TRUE(store.markUsed(first));
    const auto passwordOf = [&](const std::string& origin, const std::string& user) {
        for (const SavedLogin& login : store.loginsFor(origin)) {
            if (login.username == user) {
                return login.password;
            }
        }
        return std::string("(none)");
    };
    EXPECT_EQ(store.loginsFor("https://a.cn").size(), 2u);
    EXPECT_EQ(passwordOf("https://a.cn", "张三"), "新密码");
    EXPECT_EQ(passwordOf("https://a.cn", "li"), "p2");
    EXPECT_EQ(passwordOf("http://a.cn", "张三"), "http");
    EXPECT_EQ(passwordOf("https://a.cn:8443", "张三"), "port");
    EXPECT_EQ(store.all().size(), 4u);

    ASSERT_TRUE(store.login(second));
    EXPECT_EQ(store.login(second)->password, "p2");
    EXPECT_FALSE(store.login(9999));
    EXPECT_TRUE(store.update(second, "li4", "p3"));
    EXPECT_EQ(passwordOf("https://a.cn", "li4"), "p3");
    EXPECT_FALSE(store.update(9999, "x", "y"));
    EXPECT_TRUE(store.remove(first));
    EXPECT_EQ(store.loginsFor("https://a.cn").size(), 1u);
}

TEST(PasswordStoreTest, NeverSavedSitesAndClearing) {
    test::TempDir dir;
    PasswordStore store;
    ASSERT_EQ(store.open(dir / "passwords.db", kKey), PasswordStore::Opened::Ready);
    EXPECT_TRUE(store.addNeverSaved("https://b.cn"));
    EXPECT_TRUE(store.addNeverSaved("https://b.cn"));
    EXPECT_TRUE(store.neverSaves("https://b.cn"));
    EXPECT_FALSE(store.neverSaves("https://c.cn"));
    EXPECT_EQ(store.neverSaved(), std::vector<std::string>{"https://b.cn"});
    store.save("https://a.cn", "u", "p");
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(store.all().empty());
    EXPECT_TRUE(store.neverSaved().empty());
    store.addNeverSaved("https://b.cn");
    EXPECT_TRUE(store.removeNeverSaved("https://b.cn"));
    EXPECT_FALSE(store.neverSaves("https://b.cn"));
}

// The file is readable with its key only: not with another, not as plain SQLite, not with the
// history's key; nothing of a password shows in its bytes. A file no key reads is kept unless
// asked to set it aside.
TEST(PasswordStoreTest, OnlyItsKeyReadsTheFile) {
    test::TempDir dir;
    const auto file = dir / "passwords.db";
    {
        PasswordStore store;
        ASSERT_EQ(store.open(file, kKey), PasswordStore::Opened::Ready);
        store.save("https://a.cn", "user-name-7", "Secret-Password-42");
    }
    const std::string bytes = bytesOf(file) + bytesOf(dir / "passwords.db-wal");
    EXPECT_EQ(bytes.find("Secret-Password-42"), std::string::npos);
    EXPECT_EQ(bytes.find("user-name-7"), std::string::npos);
    EXPECT_EQ(bytes.find("SQLite format"), std::string::npos);

    PasswordStore other;
    EXPECT_EQ(other.open(file, kOtherKey), PasswordStore::Opened::Unavailable);
    EXPECT_FALSE(other.open(file, "short") == PasswordStore::Opened::Ready);
    SqliteDatabase plain;
    EXPECT_FALSE(plain.open(file.string(), true, {}, 0));
    plain.close();

    PasswordStore again;
    ASSERT_EQ(again.open(file, kKey), PasswordStore::Opened::Ready);
    EXPECT_EQ(again.loginsFor("https://a.cn").at(0).password, "Secret-Password-42");
    again.close();

    // Rekeyed: read with the old key, then only with the new one.
    PasswordStore moved;
    ASSERT_TRUE(moved.openRekeying(file, kOtherKey, {kKey}));
    EXPECT_EQ(moved.all().size(), 1u);
    moved.close();
    EXPECT_EQ(moved.open(file, kKey), PasswordStore::Opened::Unavailable);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(moved.open(file, kKey, true), PasswordStore::Opened::SetAside);
    EXPECT_TRUE(moved.all().empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "passwords.db.damaged"));
}

// An import through a connection of its own keeps all or none: a stop at its start, half-way or
// in its last transaction keeps nothing; while it gathers, the other connection writes at once,
// and a login kept there meanwhile keeps its password, as one kept before does; the second of two
// alike in the file is not taken.
TEST(PasswordStoreTest, AnImportKeepsAllOrNoneAndLetsTheOtherConnectionWrite) {
    test::TempDir dir;
    PasswordStore shown;
    PasswordStore importing;
    ASSERT_EQ(shown.open(dir / "passwords.db", kKey), PasswordStore::Opened::Ready);
    ASSERT_EQ(importing.open(dir / "passwords.db", kKey), PasswordStore::Opened::Ready);
    ASSERT_NE(shown.save("https://a0.cn", "u0", "kept"), 0);
    std::vector<SavedLogin> logins(5000);
    for (std::size_t i = 0; i < logins.size(); ++i) {
        const std::size_t n = i < 4500 ? i : i - 4500;
        logins[i].origin = "https://a" + std::to_string(n) + ".cn";
        logins[i].username = "u" + std::to_string(n);
        logins[i].password = i < 4500 ? "p" + std::to_string(n) : "again";
    }
    int finals = 0;
    const std::vector<std::pair<const char*, PasswordStore::Progress>> stops = {
        {"at its start", [](std::size_t, std::size_t) { return false; }},
        {"half-way", [](std::size_t done, std::size_t) { return done < 2000; }},
        {"in its last transaction",
         [&finals](std::size_t done, std::size_t total) { return done < total || ++finals < 3; }},
    };
    for (const auto& [when, progress] : stops) {
        const ImportedLogins stopped = importing.import(logins, progress);
        EXPECT_TRUE(stopped.cancelled) << when;
        EXPECT_EQ(stopped.added, 0u) << when;
        EXPECT_EQ(shown.all().size(), 1u) << when;
    }
    EXPECT_GE(finals, 3);  // the last transaction asked more than once

    std::int64_t savedMeanwhile = 0;
    const ImportedLogins imported =
        importing.import(logins, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, logins.size());
            if (done == 1000) {
                savedMeanwhile = shown.save("https://a1.cn", "u1", "meanwhile");
            }
            return true;
        });
    EXPECT_NE(savedMeanwhile, 0);
    EXPECT_FALSE(imported.cancelled || imported.failed);
    EXPECT_EQ(imported.added, 4498u);
    EXPECT_EQ(imported.already, 502u);
    EXPECT_EQ(shown.all().size(), 4500u);
    EXPECT_EQ(shown.loginsFor("https://a0.cn").at(0).password, "kept");
    EXPECT_EQ(shown.loginsFor("https://a1.cn").at(0).password, "meanwhile");
    EXPECT_EQ(shown.loginsFor("https://a2.cn").at(0).password, "p2");
    EXPECT_EQ(shown.loginsFor("https://a499.cn").at(0).password, "p499");
    EXPECT_EQ(shown.loginsFor("https://a4499.cn").at(0).used, 0);
}

}  // namespace
}  // namespace tarvel
