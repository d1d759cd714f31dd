/*
 * Keeps saved logins and the origins never to save for in one SQLite file keyed with 32 raw bytes.
 * Both ways of opening go through openFile(), which leaves database_ open only once the key, the
 * tables and write access have proved good, and otherwise closes it with the reason in failure_.
 * The other methods run bound statements on that one connection, so an opening must have succeeded
 * first. save(), import() and clear() group their statements in a transaction and roll back on
 * failure; the other writes are single statements, each a transaction of its own.
 */
#include "browser/passwords/password_store.h"

#include <sqlite3.h>

#include <ctime>

#include "common/db/bound_statement.h"
#include "common/db/damaged_file.h"

namespace tarvel {
namespace {

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// loginOf() reads these columns by position, zid as 0 up to zchanged as 6, so a change of order
// here needs the same change there.
constexpr char kColumns[] = "zid, zorigin, zusername, zpassword, zcreated, zused, zchanged";

SavedLogin loginOf(const BoundStatement& row) {
    SavedLogin login;
    login.id = row.whole(0);
    login.origin = row.text(1);
    login.username = row.text(2);
    login.password = row.text(3);
    login.created = row.whole(4);
    login.used = row.whole(5);
    login.changed = row.whole(6);
    return login;
}

}  // namespace

std::string rawKeyText(const std::string& key) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "x'";
    // The bytes are taken unsigned: a signed one above 127 would give a negative index into
    // kDigits. Byte 0x3f becomes "3f", and a 32-byte key 64 digits, 67 characters with the x and
    // the quotes.
    for (const unsigned char byte : key) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text + "'";
}

std::filesystem::path PasswordStore::fileIn(const std::filesystem::path& runDirectory) {
    return runDirectory / "cnn" / "passwords.db";
}

// Drops any connection held before and clears the last failure, so it can be called again with
// another key. On each false return the connection is closed and failure_ is set.
bool PasswordStore::openFile(const std::filesystem::path& file, const std::string& key) {
    database_.close();
    failure_ = {};
    // Checked before the file is touched, so a key of the wrong length neither creates a file nor
    // changes one.
    if (key.size() != 32) {
        failure_ = {SQLITE_NOTADB, 0};  // no key of this store's kind opens it
        return false;
    }
    // Each commit reaches the disk before it returns: a saved password is never lost to a
    // power cut after the bar said it was kept.
    if (!database_.open(file.string(), true, rawKeyText(key), 1) ||
        !database_.execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL") || !makeTables()) {
        // SQLite keeps its error with the connection, so the reason is taken before close() ends
        // it.
        failure_ = OpenFailure::of(database_);
        database_.close();
        return false;
    }
    if (database_.isReadOnly()) {
        // Readable only (another user's file, a read-only disk): a login saved would be lost, so
        // the store is unavailable, the file left as it is, as where the file does not open at
        // all for the same reason (SQLite before 3.22 opens no such file in write-ahead mode).
        failure_ = {SQLITE_READONLY, OpenFailure::readOnlyAt(file.string()).systemError};
        database_.close();
        return false;
    }
    return true;
}

// Runs at each opening and changes nothing when the tables are there. save() and import() rely on
// the UNIQUE pair to hold one row per origin and user name. zid is SQLite's own row number,
// counted from 1, which leaves 0 free to mean failure in save(); without AUTOINCREMENT the number
// of a deleted login may be given out again.
bool PasswordStore::makeTables() {
    return database_.execute(
        "CREATE TABLE IF NOT EXISTS logins (zid INTEGER PRIMARY KEY, zorigin TEXT NOT NULL, "
        "zusername TEXT NOT NULL, zpassword TEXT NOT NULL, zcreated INTEGER NOT NULL, "
        "zused INTEGER NOT NULL DEFAULT 0, zchanged INTEGER NOT NULL, "
        "UNIQUE (zorigin, zusername));"
        "CREATE TABLE IF NOT EXISTS never_saved (zorigin TEXT PRIMARY KEY)");
}

PasswordStore::Opened PasswordStore::open(const std::filesystem::path& file, const std::string& key,
                                          bool setAsideDamaged) {
    // Cleared first, so that setAside() tells of this opening and not of an earlier one.
    setAside_.clear();
    if (openFile(file, key)) {
        return Opened::Ready;
    }
    std::error_code ec;
    // The file is moved only when the caller allows it, the failure is damage and there is a file
    // to move. With ec the test does not throw; an error there counts as no file. openFile() has
    // closed the connection by now, so the move does not happen under an open database.
    if (!setAsideDamaged || !failure_.isDamage() || !std::filesystem::exists(file, ec)) {
        return Opened::Unavailable;
    }
    setAside_ = setDamagedFileAside(file);
    if (setAside_.empty()) {
        return Opened::Unavailable;
    }
    // The old file is out of the way, so this creates an empty store with the same key. SetAside
    // tells the caller that the store works but the earlier logins are not in it.
    return openFile(file, key) ? Opened::SetAside : Opened::Unavailable;
}

bool PasswordStore::openRekeying(const std::filesystem::path& file, const std::string& key,
                                 const std::vector<std::string>& others) {
    // A missing file is created with key here, so the others matter only for a file that exists.
    if (openFile(file, key)) {
        return true;
    }
    for (const std::string& other : others) {
        if (openFile(file, other)) {
            // The store must end up under key, since later connections are opened with it. When
            // the rekeying fails the connection is closed rather than left open under the other
            // key, and no further key is tried, this one having read the file.
            if (database_.changePassword(rawKeyText(key))) {
                return true;
            }
            database_.close();
            return false;
        }
    }
    return false;
}

std::vector<SavedLogin> PasswordStore::loginsFor(const std::string& origin) const {
    std::vector<SavedLogin> logins;
    // The joined text is a temporary that ends with this declaration, so the statement has to be
    // prepared in the constructor. Logins with zused 0 sort last, and equal times fall back to the
    // user name.
    BoundStatement rows(database_.handle(),
                        (std::string("SELECT ") + kColumns +
                         " FROM logins WHERE zorigin = ? ORDER BY zused DESC, zusername")
                            .c_str(),
                        {std::string_view(origin)});
    while (rows.step()) {
        logins.push_back(loginOf(rows));
    }
    return logins;
}

std::vector<SavedLogin> PasswordStore::all() const {
    std::vector<SavedLogin> logins;
    BoundStatement rows(
        database_.handle(),
        (std::string("SELECT ") + kColumns + " FROM logins ORDER BY zorigin, zusername").c_str());
    while (rows.step()) {
        logins.push_back(loginOf(rows));
    }
    return logins;
}

std::optional<SavedLogin> PasswordStore::login(std::int64_t id) const {
    BoundStatement row(database_.handle(),
                       (std::string("SELECT ") + kColumns + " FROM logins WHERE zid = ?").c_str(),
                       {id});
    return row.step() ? std::optional<SavedLogin>(loginOf(row)) : std::nullopt;
}

// Updates first and inserts only when no row matched. Replacing the row instead would give the
// login a new zid and lose its zcreated.
std::int64_t PasswordStore::save(const std::string& origin, const std::string& username,
                                 const std::string& password) {
    const std::int64_t at = now();
    if (!database_.beginTransaction()) {
        return 0;
    }
    // The CASE compares with the password stored before this update, so saving the same one again
    // moves zused and leaves zchanged. The password and the time are therefore each bound twice,
    // in the order of the question marks.
    BoundStatement change(database_.handle(),
                          "UPDATE logins SET zpassword = ?, zchanged = CASE WHEN zpassword = ? "
                          "THEN zchanged ELSE ? END, zused = ? WHERE zorigin = ? AND zusername = ?",
                          {std::string_view(password), std::string_view(password), at, at,
                           std::string_view(origin), std::string_view(username)});
    bool written = change.run();
    // SQLite counts a matched row as changed even when its values stay the same, so 0 means there
    // is no such login yet.
    if (written && database_.changes() == 0) {
        written = BoundStatement(database_.handle(),
                                 "INSERT INTO logins (zorigin, zusername, zpassword, zcreated, "
                                 "zused, zchanged) VALUES (?, ?, ?, ?, ?, ?)",
                                 {std::string_view(origin), std::string_view(username),
                                  std::string_view(password), at, at, at})
                      .run();
    }
    std::int64_t id = 0;
    if (written) {
        // The id is looked up because an update yields no new row number; this serves both paths.
        BoundStatement row(database_.handle(),
                           "SELECT zid FROM logins WHERE zorigin = ? AND zusername = ?",
                           {std::string_view(origin), std::string_view(username)});
        id = row.step() ? row.whole(0) : 0;
    }
    // A commit that fails, on a lock for instance, can leave the transaction open, so it is rolled
    // back as well.
    if (id == 0 || !database_.commit()) {
        database_.rollback();
        return 0;
    }
    return id;
}

// False for an id that matches no row, and also when the new name is already taken at that origin,
// which the UNIQUE pair refuses. zused and zcreated stay as they were.
bool PasswordStore::update(std::int64_t id, const std::string& username,
                           const std::string& password) {
    BoundStatement change(database_.handle(),
                          "UPDATE logins SET zusername = ?, zpassword = ?, zchanged = CASE WHEN "
                          "zpassword = ? THEN zchanged ELSE ? END WHERE zid = ?",
                          {std::string_view(username), std::string_view(password),
                           std::string_view(password), now(), id});
    return change.run() && database_.changes() == 1;
}

ImportedLogins PasswordStore::import(const std::vector<SavedLogin>& logins,
                                     const Progress& progress) {
    struct Asking {
        const Progress& progress;
        std::size_t total;
        bool stopped = false;
        bool goOn(std::size_t done) {
            // A stop is remembered: after the first false, progress is not called again and every
            // later check gets the same answer. An empty progress never stops the import.
            stopped = stopped || (progress && !progress(done, total));
            return !stopped;
        }
    } asking{progress, logins.size()};
    ImportedLogins imported;
    // The one way out for a stop or a failure. The gathering table was created outside the
    // transaction, so a rollback does not remove it and it is dropped separately.
    const auto endWith = [&](bool cancelled) {
        database_.rollback();
        database_.execute("DROP TABLE IF EXISTS temp.imported");
        imported.added = 0;
        imported.cancelled = cancelled;
        imported.failed = !cancelled;
        return imported;
    };
    // The gathering writes only the connection's own table: nothing waits for it.
    if (!database_.execute("PRAGMA temp_store=MEMORY; DROP TABLE IF EXISTS temp.imported; "
                           "CREATE TEMP TABLE imported (zorigin TEXT NOT NULL, zusername TEXT "
                           "NOT NULL, zpassword TEXT NOT NULL, UNIQUE (zorigin, zusername))") ||
        !database_.beginTransaction()) {
        return endWith(false);
    }
    for (std::size_t i = 0; i < logins.size(); ++i) {
        // 2500 logins ask at 0, 1000 and 2000; the count of 2500 is told in the writing stage
        // below.
        if (i % 1000 == 0 && !asking.goOn(i)) {
            return endWith(true);
        }
        const SavedLogin& login = logins[i];
        if (!BoundStatement(database_.handle(),
                            "INSERT OR IGNORE INTO temp.imported VALUES (?, ?, ?)",
                            {std::string_view(login.origin), std::string_view(login.username),
                             std::string_view(login.password)})
                 .run()) {
            return endWith(false);
        }
    }
    // The gathering must be committed before BEGIN IMMEDIATE below, as SQLite refuses a
    // transaction within a transaction.
    if (!database_.commit()) {
        return endWith(false);
    }
    // One transaction writes them; a stop asked for meanwhile interrupts it.
    sqlite3_progress_handler(
        database_.handle(), 10000,
        [](void* data) {
            auto* asked = static_cast<Asking*>(data);
            // SQLite calls this on the importing thread about every 10000 steps of its virtual
            // machine; a result other than 0 interrupts the running statement.
            return asked->goOn(asked->total) ? 0 : 1;
        },
        &asking);
    const std::int64_t at = now();
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows before any row
    // is copied. The rows go in by rowid, the order they were given in, with zused 0 as not yet
    // used.
    const bool written =
        asking.goOn(logins.size()) && database_.execute("BEGIN IMMEDIATE") &&
        BoundStatement(
            database_.handle(),
            "INSERT OR IGNORE INTO main.logins (zorigin, zusername, zpassword, zcreated, "
            "zused, zchanged) SELECT zorigin, zusername, zpassword, ?, 0, ? FROM "
            "temp.imported ORDER BY rowid",
            {at, at})
            .run();
    // Removed before any return, since the handler points to the local asking, and before the
    // commit, which a stop must not interrupt.
    sqlite3_progress_handler(database_.handle(), 0, nullptr, nullptr);
    // The last chance to stop: the rows are written but not committed, so endWith() can still undo
    // them. If no stop was asked for, the result counts as failed.
    if (!written || !asking.goOn(logins.size())) {
        return endWith(asking.stopped);
    }
    imported.added = static_cast<std::size_t>(database_.changes());
    if (!database_.commit()) {
        return endWith(false);
    }
    database_.execute("DROP TABLE temp.imported");
    // Of five logins, with one repeated in the list and one kept before, added is 3 and already is
    // 2.
    imported.already = logins.size() - imported.added;
    return imported;
}

// True means that the statement ran, also when no login has this id; markUsed() answers the same
// way, unlike update().
bool PasswordStore::remove(std::int64_t id) {
    return BoundStatement(database_.handle(), "DELETE FROM logins WHERE zid = ?", {id}).run();
}

bool PasswordStore::markUsed(std::int64_t id) {
    return BoundStatement(database_.handle(), "UPDATE logins SET zused = ? WHERE zid = ?",
                          {now(), id})
        .run();
}

bool PasswordStore::neverSaves(const std::string& origin) const {
    BoundStatement row(database_.handle(), "SELECT 1 FROM never_saved WHERE zorigin = ?",
                       {std::string_view(origin)});
    return row.step();
}

// An origin already listed is ignored by the INSERT, so adding it twice still succeeds.
bool PasswordStore::addNeverSaved(const std::string& origin) {
    return BoundStatement(database_.handle(),
                          "INSERT OR IGNORE INTO never_saved (zorigin) VALUES (?)",
                          {std::string_view(origin)})
        .run();
}

bool PasswordStore::removeNeverSaved(const std::string& origin) {
    return BoundStatement(database_.handle(), "DELETE FROM never_saved WHERE zorigin = ?",
                          {std::string_view(origin)})
        .run();
}

std::vector<std::string> PasswordStore::neverSaved() const {
    std::vector<std::string> origins;
    BoundStatement rows(database_.handle(), "SELECT zorigin FROM never_saved ORDER BY zorigin");
    while (rows.step()) {
        origins.push_back(rows.text(0));
    }
    return origins;
}

// Both tables are emptied in one transaction, so a failure at the second or at the commit brings
// the logins back too.
bool PasswordStore::clear() {
    if (!database_.beginTransaction()) {
        return false;
    }
    if (BoundStatement(database_.handle(), "DELETE FROM logins").run() &&
        BoundStatement(database_.handle(), "DELETE FROM never_saved").run() && database_.commit()) {
        return true;
    }
    database_.rollback();
    return false;
}

}  // namespace tarvel
