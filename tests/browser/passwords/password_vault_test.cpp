#include "browser/passwords/password_vault.h"

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include <QTest>
#include <fstream>

#include "tests/support/locking_process.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

bool keyringHere() {
    return qEnvironmentVariableIsSet("TARVEL_KEYRING");
}

PasswordStore* openedStore(PasswordVault& vault) {
    bool answered = false;
    PasswordStore* store = nullptr;
    vault.withStore([&](PasswordStore* s) {
        answered = true;
        store = s;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
    return store;
}

// What the keyring holds for the vault of a run directory.
QByteArray keyringSecret(const QString& service, const std::filesystem::path& runDirectory) {
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey("passwords " +
               QString::fromStdString(std::filesystem::weakly_canonical(runDirectory).string()));
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&] { done = true; });
    job.start();
    if (!QTest::qWaitFor([&] { return done; }, 30000)) {
        return {};
    }
    return job.error() == QKeychain::NoError ? job.binaryData() : QByteArray();
}

class PasswordVaultKeyring : public testing::Test {
protected:
    void SetUp() override {
        if (!keyringHere()) {
            GTEST_SKIP() << "no keyring in this run (tests/support/with-keyring starts one)";
        }
    }
    test::TempDir dir;
    const QString service = "TarvelTest";
};

// The store is keyed by a random secret the keyring holds, and by nothing in the run
// directory: that secret, and no other, opens it. The next start finds the same passwords.
TEST_F(PasswordVaultKeyring, TheKeyringsSecretAloneOpensTheStore) {
    {
        PasswordVault vault(dir.path(), service);
        PasswordStore* store = openedStore(vault);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(vault.protection(), PasswordVault::Protection::Keyring);
        store->save("https://a.cn", "u", "p");
    }
    EXPECT_FALSE(std::filesystem::exists(PasswordVault::keyFileIn(dir.path())));
    const QByteArray secret = keyringSecret(service, dir.path());
    ASSERT_EQ(secret.size(), 32);
    PasswordStore direct;
    ASSERT_EQ(direct.open(PasswordStore::fileIn(dir.path()), secret.toStdString()),
              PasswordStore::Opened::Ready);
    EXPECT_EQ(direct.all().size(), 1u);
    direct.close();

    PasswordVault again(dir.path(), service);
    PasswordStore* store = openedStore(again);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->loginsFor("https://a.cn").at(0).password, "p");
}

// A store kept without a keyring moves to it once one answers: rekeyed, its key file gone.
TEST_F(PasswordVaultKeyring, AStoreKeptWithoutAKeyringMovesToIt) {
    std::filesystem::create_directories(dir / "cnn");
    const std::string fileKey(32, '\x21');
    {
        std::ofstream(PasswordVault::keyFileIn(dir.path()), std::ios::binary) << fileKey;
        PasswordStore old;
        ASSERT_EQ(old.open(PasswordStore::fileIn(dir.path()), fileKey),
                  PasswordStore::Opened::Ready);
        old.save("https://a.cn", "u", "kept");
    }
    PasswordVault vault(dir.path(), service);
    PasswordStore* store = openedStore(vault);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(vault.protection(), PasswordVault::Protection::Keyring);
    EXPECT_EQ(store->loginsFor("https://a.cn").at(0).password, "kept");
    EXPECT_FALSE(std::filesystem::exists(PasswordVault::keyFileIn(dir.path())));
    store->close();
    PasswordStore byOldKey;
    EXPECT_EQ(byOldKey.open(PasswordStore::fileIn(dir.path()), fileKey),
              PasswordStore::Opened::Unavailable);
}

class PasswordVaultNoKeyring : public testing::Test {
protected:
    void SetUp() override {
        if (keyringHere() || qgetenv("DBUS_SESSION_BUS_ADDRESS") != "unix:path=/nonexistent") {
            GTEST_SKIP() << "run without a keyring (its own ctest entry)";
        }
    }
    test::TempDir dir;
};

// No keyring answers: the store is keyed by a random key kept in cnn/ for its owner alone, and
// says so; the next start uses the same key.
TEST_F(PasswordVaultNoKeyring, AKeyInTheRunDirectoryStandsIn) {
    {
        PasswordVault vault(dir.path(), "TarvelTest");
        PasswordStore* store = openedStore(vault);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(vault.protection(), PasswordVault::Protection::RunDirectory);
        EXPECT_FALSE(vault.keyringProblem().isEmpty());
        store->save("https://a.cn", "u", "p");
    }
    const auto keyFile = PasswordVault::keyFileIn(dir.path());
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    PasswordVault again(dir.path(), "TarvelTest");
    PasswordStore* store = openedStore(again);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->all().size(), 1u);
}

// A store whose key is in a keyring that does not answer now is left as it is, for a later run.
// A store another program holds is left as it is and said to be unavailable, and the next use
// once it has been let go opens it with every password.
TEST_F(PasswordVaultNoKeyring, AStoreKeptClosedByALockIsTakenUpAtTheNextUse) {
    {
        PasswordVault vault(dir.path(), "TarvelTest");
        PasswordStore* store = openedStore(vault);
        ASSERT_NE(store, nullptr);
        ASSERT_NE(store->save("https://a.cn", "u", "p"), 0);
    }
    std::ifstream keyFile(PasswordVault::keyFileIn(dir.path()), std::ios::binary);
    const std::string key((std::istreambuf_iterator<char>(keyFile)), {});
    test::LockingProcess locking(PasswordStore::fileIn(dir.path()), rawKeyText(key));
    ASSERT_TRUE(locking.taken());
    PasswordVault vault(dir.path(), "TarvelTest");
    EXPECT_EQ(openedStore(vault), nullptr);
    EXPECT_TRUE(vault.trouble().contains("另一个程序")) << vault.trouble().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "cnn" / "passwords.db.damaged"));

    locking.end();
    PasswordStore* store = openedStore(vault);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(vault.protection(), PasswordVault::Protection::RunDirectory);
    EXPECT_TRUE(vault.trouble().isEmpty());
    ASSERT_EQ(store->all().size(), 1u);
    EXPECT_EQ(store->all()[0].password, "p");
}

TEST_F(PasswordVaultNoKeyring, AStoreOfTheKeyringIsKeptWhileItIsAway) {
    std::filesystem::create_directories(dir / "cnn");
    {
        PasswordStore kept;
        ASSERT_EQ(kept.open(PasswordStore::fileIn(dir.path()), std::string(32, '\x44')),
                  PasswordStore::Opened::Ready);
        kept.save("https://a.cn", "u", "p");
    }
    const auto size = std::filesystem::file_size(PasswordStore::fileIn(dir.path()));
    PasswordVault vault(dir.path(), "TarvelTest");
    EXPECT_EQ(openedStore(vault), nullptr);
    EXPECT_EQ(vault.protection(), PasswordVault::Protection::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(dir / "cnn" / "passwords.db.damaged"));
    EXPECT_EQ(std::filesystem::file_size(PasswordStore::fileIn(dir.path())), size);
    EXPECT_FALSE(std::filesystem::exists(PasswordVault::keyFileIn(dir.path())));
}

}  // namespace
}  // namespace tarvel
