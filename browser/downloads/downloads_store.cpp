/*
 * Keeps the download entries in one SQLite table, a row for each, with its id as the handle for
 * later calls. add stores a new entry and gives that id; update and remove find the row by it, and
 * all reads the table back. The database is borrowed, and one that is missing or not open counts
 * as none.
 */
#include "browser/downloads/downloads_store.h"

#include "common/db/bound_statement.h"
#include "common/db/sqlite_database.h"

namespace tarvel {
namespace {

// A state as kept; one this version does not know reads as interrupted.
DownloadState stateOf(std::int64_t kept) {
    // The table holds the enumerators' own numbers, so they must keep their values. A kept 4 is
    // Interrupted itself, and a 7 becomes it too.
    return kept >= 0 && kept <= static_cast<int>(DownloadState::Interrupted)
               ? static_cast<DownloadState>(kept)
               : DownloadState::Interrupted;
}

}  // namespace

DownloadsStore::DownloadsStore(SqliteDatabase* database)
    : database_(database != nullptr && database->isOpen() ? database : nullptr) {
    if (database_ != nullptr) {
        // Rows of earlier runs stay, as the table is made only when absent. AUTOINCREMENT gives no
        // id twice, so a higher id is a newer entry even after removals.
        database_->execute(
            "CREATE TABLE IF NOT EXISTS downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "zaddress TEXT, zpath TEXT, zreceived INTEGER, ztotal INTEGER, zstate INTEGER, "
            "zreason TEXT, zstarted INTEGER)");
    }
}

std::int64_t DownloadsStore::add(const DownloadEntry& entry) {
    // 0 stands for no row, as the ids here begin at 1.
    if (database_ == nullptr) {
        return 0;
    }
    const QByteArray address = entry.address.toUtf8();
    const QByteArray path = entry.path.toUtf8();
    const QByteArray reason = entry.reason.toUtf8();
    BoundStatement(database_->handle(),
                   "INSERT INTO downloads (zaddress, zpath, zreceived, ztotal, zstate, zreason, "
                   "zstarted) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {std::string_view(address), std::string_view(path),
                    static_cast<std::int64_t>(entry.received),
                    static_cast<std::int64_t>(entry.total), static_cast<std::int64_t>(entry.state),
                    std::string_view(reason), static_cast<std::int64_t>(entry.started)})
        .run();
    // SQLite tells the id of the connection's latest insert, so no other insert may come between.
    BoundStatement last(database_->handle(), "SELECT last_insert_rowid()");
    return last.step() ? last.whole(0) : 0;
}

// Address, path and start time stay as add wrote them.
void DownloadsStore::update(const DownloadEntry& entry) {
    const QByteArray reason = entry.reason.toUtf8();
    BoundStatement(
        database_ != nullptr ? database_->handle() : nullptr,
        "UPDATE downloads SET zreceived = ?, ztotal = ?, zstate = ?, zreason = ? "
        "WHERE id = ?",
        {static_cast<std::int64_t>(entry.received), static_cast<std::int64_t>(entry.total),
         static_cast<std::int64_t>(entry.state), std::string_view(reason), entry.row})
        .run();
}

void DownloadsStore::remove(std::int64_t row) {
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr,
                   "DELETE FROM downloads WHERE id = ?", {row})
        .run();
}

void DownloadsStore::clear() {
    BoundStatement(database_ != nullptr ? database_->handle() : nullptr, "DELETE FROM downloads")
        .run();
}

std::vector<DownloadEntry> DownloadsStore::all() const {
    std::vector<DownloadEntry> entries;
    BoundStatement rows(database_ != nullptr ? database_->handle() : nullptr,
                        "SELECT id, zaddress, zpath, zreceived, ztotal, zstate, zreason, zstarted "
                        "FROM downloads ORDER BY id DESC");
    while (rows.step()) {
        // The indexes follow the SELECT list, and the braces the field order of DownloadEntry: all
        // three change together.
        entries.push_back({rows.whole(0), QString::fromStdString(rows.text(1)),
                           QString::fromStdString(rows.text(2)), rows.whole(3), rows.whole(4),
                           stateOf(rows.whole(5)), QString::fromStdString(rows.text(6)),
                           rows.whole(7)});
    }
    return entries;
}

}  // namespace tarvel
