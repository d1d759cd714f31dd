#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/passwords/password_store.h"

namespace QKeychain {
class Job;
}

namespace tarvel {

// The saved passwords of a run directory, opened once their key is known. The key is a random
// 256-bit secret kept in the desktop's keyring (Secret Service or KWallet, through QtKeychain),
// asked for when the passwords are first needed. Where no keyring answers, the store is keyed
// with a random key kept in cnn/passwords.key instead (未受保护), and moves to the keyring once
// one answers at a later start. A store the keyring's key cannot read while the keyring is away
// is left alone, unavailable for this run.
class PasswordVault : public QObject {
    Q_OBJECT
public:
    enum class Protection {
        Pending,       // the key not asked for yet, or not answered
        Keyring,       // keyed by the keyring's secret
        RunDirectory,  // keyed by cnn/passwords.key: 未受保护
        Unavailable    // the store cannot be opened in this run
    };

    // service names the keyring's entries (one per run directory under it).
    explicit PasswordVault(std::filesystem::path runDirectory, QString service = "Tarvel",
                           QObject* parent = nullptr);
    ~PasswordVault() override;

    // Calls ready with the store once it is open (at once when it is), or with null when it
    // cannot be; the first call asks for the key.
    void withStore(std::function<void(PasswordStore*)> ready);
    PasswordStore* store() {
        return protection_ == Protection::Keyring || protection_ == Protection::RunDirectory
                   ? &store_
                   : nullptr;
    }
    Protection protection() const { return protection_; }
    // What opens another connection to the open store (empty while it is not open), for a thread
    // of its own: it opens the file on the thread that calls it, and gives null when it cannot.
    using Opener = std::function<std::unique_ptr<PasswordStore>()>;
    Opener opener() const;
    // Why the keyring was not used (its own words), when it was not.
    const QString& keyringProblem() const { return keyringProblem_; }
    // Why the store is unavailable when its file could not be opened (a full disk, permissions,
    // a lock: it is left as it is and tried again at the next use); empty otherwise.
    const QString& trouble() const { return trouble_; }
    // The damaged store set aside at opening, when there was one.
    const std::filesystem::path& setAside() const { return store_.setAside(); }

    static std::filesystem::path keyFileIn(const std::filesystem::path& runDirectory);

signals:
    void opened();

private:
    void askKeyring();
    void onKeyRead(QKeychain::Job* job);
    void makeKeyringKey(const std::string& fileKey);
    void useRunDirectoryKey();
    void openWith(const std::string& key, const std::vector<std::string>& others,
                  Protection protection);
    void finish(Protection protection);
    std::string readKeyFile() const;

    std::filesystem::path runDirectory_;
    QString service_;
    QString entry_;
    PasswordStore store_;
    std::string key_;  // the open store's
    Protection protection_ = Protection::Pending;
    bool asked_ = false;
    QString keyringProblem_;
    QString trouble_;
    std::function<void()> retry_;  // opens the store again, when trouble_ kept it closed
    std::vector<std::function<void(PasswordStore*)>> waiting_;
};

// 32 bytes from the system's random source.
std::string randomKey();

}  // namespace tarvel
