#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/db/open_failure.h"
#include "common/db/sqlite_database.h"

namespace tarvel {

// A password kept for a site: the origin it was sent from ("https://host:port", the port only
// when not the scheme's own), the user name (may be empty) and the password.
struct SavedLogin {
    std::int64_t id = 0;
    std::string origin;
    std::string username;
    std::string password;
    std::int64_t created = 0;  // seconds since 1970
    std::int64_t used = 0;     // last filled or sent (0: never)
    std::int64_t changed = 0;  // the password last changed
};

// What an import kept.
struct ImportedLogins {
    std::size_t added = 0;
    std::size_t already = 0;  // a site's user kept already (or twice among those imported)
    bool cancelled = false;
    bool failed = false;  // the store could not be written
};

// cnn/passwords.db: the saved passwords and the sites never to offer saving for, in a file of
// its own keyed with a random 256-bit secret (never the history's key). Every change is one
// transaction through a write-ahead log synchronised at each commit, so a kill mid-write leaves
// the last complete state. No widgets, no threads: the interface thread owns its connection,
// and an import opens one of its own on the thread it runs on (the log lets the interface
// thread read meanwhile).
class PasswordStore {
public:
    enum class Opened { Ready, SetAside, Unavailable };

    PasswordStore() = default;
    ~PasswordStore() { database_.close(); }
    PasswordStore(const PasswordStore&) = delete;
    PasswordStore& operator=(const PasswordStore&) = delete;

    // The file of the store in a run directory.
    static std::filesystem::path fileIn(const std::filesystem::path& runDirectory);

    // Opens file with the raw 32-byte key, creating it when missing. A file the key cannot read
    // (or a damaged one) is left as it is unless setAsideDamaged, when it goes aside with its log
    // as "passwords.db.damaged" and a new one begins. A file that cannot be opened for another
    // reason (a full disk, permissions, a lock) is always left as it is; failure() says why.
    Opened open(const std::filesystem::path& file, const std::string& key,
                bool setAsideDamaged = false);
    // Opens the file with key, or, when that does not read it, with each of the others in turn;
    // the file is then keyed anew with key. False when none reads it.
    bool openRekeying(const std::filesystem::path& file, const std::string& key,
                      const std::vector<std::string>& others);
    void close() { database_.close(); }
    bool isOpen() const { return database_.isOpen(); }
    const std::filesystem::path& setAside() const { return setAside_; }
    // Why the last opening failed (!failed() when it did not).
    const OpenFailure& failure() const { return failure_; }

    // The logins of one origin, the most recently used first.
    std::vector<SavedLogin> loginsFor(const std::string& origin) const;
    // Every login, by origin and user name.
    std::vector<SavedLogin> all() const;
    // The login of that id, when there is one.
    std::optional<SavedLogin> login(std::int64_t id) const;
    // Keeps a login: a new one, or a new password for the origin's user of that name. Its id
    // (0 when it could not be written).
    std::int64_t save(const std::string& origin, const std::string& username,
                      const std::string& password);
    bool update(std::int64_t id, const std::string& username, const std::string& password);
    // Progress: done of total; false stops the import.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;
    // Keeps the logins whose site and user name are not kept yet (one kept keeps its password;
    // the first of two alike is taken), all or none. They are gathered first in a table of this
    // connection's own, in memory, telling progress every thousand, and written at the end in one
    // transaction, the only time another connection's write waits for the import. A stop at any
    // point before that transaction commits keeps none of them.
    ImportedLogins import(const std::vector<SavedLogin>& logins, const Progress& progress = {});
    bool remove(std::int64_t id);
    bool markUsed(std::int64_t id);

    // 一律不保存: origins never offered saving.
    bool neverSaves(const std::string& origin) const;
    bool addNeverSaved(const std::string& origin);
    bool removeNeverSaved(const std::string& origin);
    std::vector<std::string> neverSaved() const;

    // Every login and every origin never saved for.
    bool clear();

private:
    bool openFile(const std::filesystem::path& file, const std::string& key);
    bool makeTables();

    mutable SqliteDatabase database_;
    std::filesystem::path setAside_;
    OpenFailure failure_;
};

// The key as SQLCipher takes raw key bytes ("x'…'", no key derivation).
std::string rawKeyText(const std::string& key);

}  // namespace tarvel
