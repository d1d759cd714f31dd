/*
 * Keeps tabs in two SQLite tables: session_tabs holds the open tabs of each window under its
 * number, and closed_tabs is one stack of closed tabs shared by the windows. The constructor
 * brings the tables up to date before the other methods use them. Tabs pass through bounded() on
 * their way into the database and through tabOf() on their way out. Without an open database no
 * session is written, and closed tabs live in closedInMemory_ instead.
 */
#include "browser/session/session_store.h"

#include <cmath>
#include <utility>
#include <vector>

#include "browser/engine/kept_history.h"
#include "common/db/bound_statement.h"
#include "common/db/sqlite_database.h"

namespace tarvel {
namespace {

// The view borrows the bytes, so the array must outlive each use of it; this is why save() and
// pushClosed() hold the UTF-8 texts in locals.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A zoom kept in a damaged file (or none) is 100 %.
double soundZoom(double zoom) {
    // Both bounds are themselves accepted. A value outside them becomes 1.0, not the nearer bound.
    return std::isfinite(zoom) && zoom >= kLeastZoom && zoom <= kMostZoom ? zoom : 1.0;
}

// Expects address, title, history and zoom as columns 0 to 3. The queries in load() and
// popClosed() both start with these and put their own columns from 4 on, so a column added in
// front would shift the fields. The pinned mark isn't read here; load() sets it afterwards.
SavedTab tabOf(const BoundStatement& row) {
    const std::string history = row.text(2);
    return SavedTab{QString::fromStdString(row.text(0)), QString::fromStdString(row.text(1)),
                    QByteArray(history.data(), static_cast<qsizetype>(history.size())),
                    soundZoom(row.number(3))};
}

}  // namespace

// A database that isn't open is treated as none, so the other methods need only test for null.
SessionStore::SessionStore(SqliteDatabase* database, int window)
    : database_(database != nullptr && database->isOpen() ? database : nullptr), window_(window) {
    if (database_ != nullptr) {
        database_->execute(
            "CREATE TABLE IF NOT EXISTS session_tabs (zplace INTEGER, zaddress TEXT, ztitle TEXT, "
            "zhistory BLOB, zzoom REAL, zcurrent INTEGER);"
            "CREATE TABLE IF NOT EXISTS closed_tabs (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "zplace INTEGER, zaddress TEXT, ztitle TEXT, zhistory BLOB, zzoom REAL)");
        // Each window's tabs under its number (0: the main window); a file from before
        // windows were kept has the main window's tabs only.
        // Pinned tabs are marked since tabs could be pinned.
        bool hasWindow = false;
        bool hasPinned = false;
        // Column 1 of table_info is the column's name. A table just created above lacks both
        // columns too, so new and old files take the same path, and the default of 0 makes older
        // rows unpinned tabs of the main window.
        BoundStatement columns(database_->handle(), "PRAGMA table_info(session_tabs)");
        while (columns.step()) {
            hasWindow = hasWindow || columns.text(1) == "zwindow";
            hasPinned = hasPinned || columns.text(1) == "zpinned";
        }
        if (!hasWindow) {
            database_->execute(
                "ALTER TABLE session_tabs ADD COLUMN zwindow INTEGER NOT NULL DEFAULT 0");
        }
        if (!hasPinned) {
            database_->execute(
                "ALTER TABLE session_tabs ADD COLUMN zpinned INTEGER NOT NULL DEFAULT 0");
        }
        // The clean-up goes over the rows of all windows, so the main window's store does it for
        // the others.
        if (window_ == 0) {
            forgetWhatFormsSent();
        }
    }
}

void SessionStore::forgetWhatFormsSent() {
    // Tabs kept by an earlier Tarvel may hold what a form posted (a login's password) in their
    // back/forward lists: it goes, and so does every trace of it in the file's freed space.
    std::vector<std::pair<std::int64_t, QByteArray>> changed[2];
    const char* const tables[2] = {"session_tabs", "closed_tabs"};
    for (int t = 0; t < 2; ++t) {
        const std::string select =
            std::string("SELECT rowid, zhistory FROM ") + tables[t] + " WHERE length(zhistory) > 0";
        BoundStatement rows(database_->handle(), select.c_str());
        while (rows.step()) {
            const std::string history = rows.text(1);
            const QByteArray kept(history.data(), static_cast<qsizetype>(history.size()));
            if (QByteArray again = keptAgain(kept); again != kept) {
                changed[t].emplace_back(rows.whole(0), std::move(again));
            }
        }
    }
    if (changed[0].empty() && changed[1].empty()) {
        return;
    }
    // With secure_delete on, SQLite overwrites the content it frees with zeros, so it must be on
    // before the updates. The checkpoint comes after the commit, as it can't run inside a
    // transaction; it moves the write-ahead log into the database file and empties the log, which
    // can hold older pages as well.
    database_->execute("PRAGMA secure_delete=ON");
    if (database_->beginTransaction()) {
        for (int t = 0; t < 2; ++t) {
            const std::string update =
                std::string("UPDATE ") + tables[t] + " SET zhistory = ? WHERE rowid = ?";
            for (const auto& [row, history] : changed[t]) {
                BoundStatement(database_->handle(), update.c_str(),
                               {BoundStatement::Blob{view(history)}, row})
                    .run();
            }
        }
        database_->commit();
    }
    database_->execute("PRAGMA secure_delete=OFF; PRAGMA wal_checkpoint(TRUNCATE)");
}

std::vector<int> SessionStore::otherWindows() const {
    std::vector<int> windows;
    // A window has one row per tab, hence DISTINCT: three tabs of window 2 and one of window 5
    // give {2, 5}.
    BoundStatement rows(database_ != nullptr ? database_->handle() : nullptr,
                        "SELECT DISTINCT zwindow FROM session_tabs WHERE zwindow <> 0 ORDER BY "
                        "zwindow");
    while (rows.step()) {
        windows.push_back(static_cast<int>(rows.whole(0)));
    }
    return windows;
}

void SessionStore::forgetWindow(int window) {
    if (database_ != nullptr) {
        BoundStatement(database_->handle(), "DELETE FROM session_tabs WHERE zwindow = ?",
                       {static_cast<std::int64_t>(window)})
            .run();
    }
}

namespace {

// An oversized history is dropped whole, and the tab can still come back by its address. An
// oversized address takes the history with it. The tab itself stays in either case, so the places
// of the others and the index of the current one still fit.
SavedTab bounded(SavedTab tab) {
    if (tab.history.size() > SessionStore::kMostHistoryBytes) {
        tab.history.clear();
    }
    if (tab.address.size() > SessionStore::kMostAddressCharacters) {
        tab.address.clear();
        tab.history.clear();
    }
    return tab;
}

}  // namespace

bool SessionStore::save(const SavedSession& session) {
    if (database_ == nullptr || !database_->beginTransaction()) {
        return false;
    }
    // The old rows go and the new ones come in a single transaction, so a failure at any tab
    // leaves the previous session as it was. An empty session just removes the window's rows.
    bool ok = BoundStatement(database_->handle(), "DELETE FROM session_tabs WHERE zwindow = ?",
                             {static_cast<std::int64_t>(window_)})
                  .run();
    for (std::size_t i = 0; ok && i < session.tabs.size(); ++i) {
        const SavedTab tab = bounded(session.tabs[i]);
        const QByteArray address = tab.address.toUtf8();
        const QByteArray title = tab.title.toUtf8();
        ok = BoundStatement(
                 database_->handle(),
                 "INSERT INTO session_tabs (zplace, zaddress, ztitle, zhistory, zzoom, "
                 "zcurrent, zwindow, zpinned) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {static_cast<std::int64_t>(i), view(address), view(title),
                  BoundStatement::Blob{view(tab.history)}, tab.zoom,
                  static_cast<std::int64_t>(static_cast<int>(i) == session.current),
                  static_cast<std::int64_t>(window_), static_cast<std::int64_t>(tab.pinned)})
                 .run();
    }
    if (!ok) {
        database_->rollback();
        return false;
    }
    return database_->commit();
}

SavedSession SessionStore::load() const {
    SavedSession session;
    BoundStatement rows(database_ != nullptr ? database_->handle() : nullptr,
                        "SELECT zaddress, ztitle, zhistory, zzoom, zcurrent, zpinned FROM "
                        "session_tabs WHERE zwindow = ? ORDER BY zplace",
                        {static_cast<std::int64_t>(window_)});
    while (rows.step()) {
        if (rows.whole(4) != 0) {
            // The size before the push is the index this row is about to get: with marks 0, 1, 0
            // the second row sets current to 1.
            session.current = static_cast<int>(session.tabs.size());
        }
        session.tabs.push_back(tabOf(rows));
        session.tabs.back().pinned = rows.whole(5) != 0;
    }
    return session;
}

void SessionStore::pushClosed(const SavedTab& tab, int place) {
    if (database_ == nullptr) {
        closedInMemory_.emplace_back(tab, place);
        // The newest is at the back, so the one dropped from the front is the oldest.
        if (closedInMemory_.size() > static_cast<std::size_t>(kMostClosed)) {
            closedInMemory_.erase(closedInMemory_.begin());
        }
        return;
    }
    const SavedTab kept = bounded(tab);
    const QByteArray address = kept.address.toUtf8();
    const QByteArray title = kept.title.toUtf8();
    BoundStatement(database_->handle(),
                   "INSERT INTO closed_tabs (zplace, zaddress, ztitle, zhistory, zzoom) VALUES "
                   "(?, ?, ?, ?, ?)",
                   {static_cast<std::int64_t>(place), view(address), view(title),
                    BoundStatement::Blob{view(kept.history)}, kept.zoom})
        .run();
    // AUTOINCREMENT never reuses an id, so a higher id means closed later, even after pops. With a
    // limit of 3 and ids 4 to 7, the tab with id 4 goes.
    BoundStatement(database_->handle(),
                   "DELETE FROM closed_tabs WHERE id NOT IN (SELECT id FROM closed_tabs ORDER BY "
                   "id DESC LIMIT ?)",
                   {static_cast<std::int64_t>(kMostClosed)})
        .run();
}

std::optional<std::pair<SavedTab, int>> SessionStore::popClosed() {
    if (database_ == nullptr) {
        if (closedInMemory_.empty()) {
            return std::nullopt;
        }
        auto newest = std::move(closedInMemory_.back());
        closedInMemory_.pop_back();
        return newest;
    }
    BoundStatement newest(database_ != nullptr ? database_->handle() : nullptr,
                          "SELECT zaddress, ztitle, zhistory, zzoom, zplace, id FROM closed_tabs "
                          "ORDER BY id DESC LIMIT 1");
    if (!newest.step()) {
        return std::nullopt;
    }
    // The tab is copied out of the row before the row is deleted. The number beside it is the
    // place given to pushClosed(), where the caller puts the tab back.
    std::pair<SavedTab, int> found{tabOf(newest), static_cast<int>(newest.whole(4))};
    BoundStatement(database_->handle(), "DELETE FROM closed_tabs WHERE id = ?", {newest.whole(5)})
        .run();
    return found;
}

int SessionStore::closedCount() const {
    if (database_ == nullptr) {
        return static_cast<int>(closedInMemory_.size());
    }
    BoundStatement count(database_ != nullptr ? database_->handle() : nullptr,
                         "SELECT count(*) FROM closed_tabs");
    // count(*) yields a row even for an empty table, so the 0 here covers a query that could not
    // run.
    return count.step() ? static_cast<int>(count.whole(0)) : 0;
}

}  // namespace tarvel
