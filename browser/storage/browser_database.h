#pragma once

#include <filesystem>
#include <string>

#include "browser/storage/store_password.h"
#include "common/db/open_failure.h"
#include "common/db/sqlite_database.h"

namespace tarvel {

// cnn/browser.db: what the browser keeps beside the history (its own preferences and what it
// remembers per site), encrypted and keyed like the history, written through a write-ahead log
// so that every change is whole or absent. Each table belongs to the one folder that uses it.
class BrowserDatabase {
public:
    enum class Opened { Ready, SetAside, Unavailable };

    BrowserDatabase() = default;
    ~BrowserDatabase() { database_.close(); }
    BrowserDatabase(const BrowserDatabase&) = delete;
    BrowserDatabase& operator=(const BrowserDatabase&) = delete;

    // Opens the file, creating it when missing. A damaged file (or one made with another key)
    // is set aside with its log as "browser.db.damaged" (or, beside an older one,
    // "browser.db.damaged-2" and on) and a new one begun: SetAside says so, for the user to be
    // told, and setAside() names the file. A file that cannot be opened for another reason (a
    // full disk, permissions, a lock) is left as it is, byte for byte: Unavailable, and
    // failure() says why.
    Opened open(const std::filesystem::path& runDirectory,
                const std::string& password = historyPassword());
    void close() { database_.close(); }
    // What the last open() found.
    Opened opened() const { return opened_; }
    const std::filesystem::path& setAside() const { return setAside_; }
    const OpenFailure& failure() const { return failure_; }
    SqliteDatabase& database() { return database_; }
    bool isOpen() const { return database_.isOpen(); }

private:
    Opened openAt(const std::filesystem::path& file, const std::string& password);
    bool openFile(const std::filesystem::path& file, const std::string& password);

    SqliteDatabase database_;
    Opened opened_ = Opened::Unavailable;
    std::filesystem::path setAside_;
    OpenFailure failure_;
};

}  // namespace tarvel
