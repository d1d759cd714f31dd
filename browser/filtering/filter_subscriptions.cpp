/*
 * Keeps the records of the subscribed lists in the database table or, without an open database, in
 * memory_. add() writes to just one of them, so memory_ stays empty beside a database, and the
 * loops over it in the other writers then do nothing. add() refuses an address already listed,
 * which lets those writers find a list by address alone. The saved copies are files named after a
 * hash of the address; this class names, checks and deletes them, while their contents are written
 * elsewhere. due() weighs both the record and the file.
 */
#include "browser/filtering/filter_subscriptions.h"

#include <algorithm>
#include <cstdio>

#include "browser/filtering/bucket_table.h"
#include "common/db/bound_statement.h"
#include "common/db/sqlite_database.h"

namespace tarvel {
namespace {

bool webAddress(std::string_view address) {
    // Blanks are refused anywhere, not just at the ends, and the longest address accepted is 2047
    // bytes.
    return (address.starts_with("https://") || address.starts_with("http://")) &&
           address.find_first_of(" \t\r\n") == std::string_view::npos && address.size() < 2048;
}

}  // namespace

FilterSubscriptions::FilterSubscriptions(SqliteDatabase* database, std::filesystem::path folder)
    : database_(database != nullptr && database->isOpen() ? database : nullptr),
      folder_(std::move(folder)) {
    bool fresh = true;
    if (database_ != nullptr) {
        // Has to be asked before CREATE TABLE, after which the table is there in any case. The
        // offered lists are added only when it was missing, so one the user removed does not
        // return at the next start.
        BoundStatement exists(database_->handle(),
                              "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                              "name = 'filter_lists'");
        fresh = !exists.step();
        database_->execute(
            "CREATE TABLE IF NOT EXISTS filter_lists (zaddress TEXT PRIMARY KEY, ztitle TEXT, "
            "zenabled INTEGER, zupdated INTEGER, zrules INTEGER, zfailure TEXT, "
            "zorder INTEGER)");
    }
    if (fresh) {
        for (const OfferedList& offered : kOfferedLists) {
            add(offered.address, offered.title, false);
        }
    }
}

std::vector<FilterSubscription> FilterSubscriptions::all() const {
    if (database_ == nullptr) {
        return memory_;
    }
    std::vector<FilterSubscription> lists;
    BoundStatement rows(database_->handle(),
                        "SELECT zaddress, ztitle, zenabled, zupdated, zrules, zfailure FROM "
                        "filter_lists ORDER BY zorder");
    while (rows.step()) {
        // Filled by position: the SELECT must name its columns in the order of
        // FilterSubscription's fields. updated and rules are both integers, so swapping them would
        // still compile.
        lists.push_back({rows.text(0), rows.text(1), rows.whole(2) != 0, rows.whole(3),
                         rows.whole(4), rows.text(5)});
    }
    return lists;
}

bool FilterSubscriptions::add(std::string_view address, std::string_view title, bool enabled) {
    const auto lists = all();
    if (!webAddress(address) ||
        std::any_of(lists.begin(), lists.end(),
                    [&](const FilterSubscription& list) { return list.address == address; })) {
        return false;
    }
    if (database_ == nullptr) {
        memory_.push_back({std::string(address), std::string(title), enabled, 0, 0, {}});
        return true;
    }
    // The new list goes last: one more than the highest zorder, or 1 in an empty table. With
    // orders 1, 2 and 5 it gets 6; gaps left by removed lists are not filled.
    BoundStatement(database_->handle(),
                   "INSERT INTO filter_lists (zaddress, ztitle, zenabled, zupdated, zrules, "
                   "zfailure, zorder) VALUES (?, ?, ?, 0, 0, '', (SELECT IFNULL(MAX(zorder), 0) "
                   "+ 1 FROM filter_lists))",
                   {address, title, static_cast<std::int64_t>(enabled)})
        .run();
    return true;
}

void FilterSubscriptions::remove(std::string_view address) {
    std::error_code ignored;
    // With an error code nothing is thrown, so the record is removed even when the file cannot be.
    std::filesystem::remove(copyOf(address), ignored);
    std::erase_if(memory_, [&](const FilterSubscription& list) { return list.address == address; });
    if (database_ != nullptr) {
        BoundStatement(database_->handle(), "DELETE FROM filter_lists WHERE zaddress = ?",
                       {address})
            .run();
    }
}

// Changes the flag alone. The copy and its update time stay, so a list turned off and on again is
// not due before kUpdateEvery has passed, as long as its file is there.
void FilterSubscriptions::setEnabled(std::string_view address, bool enabled) {
    for (FilterSubscription& list : memory_) {
        list.enabled = list.address == address ? enabled : list.enabled;
    }
    if (database_ != nullptr) {
        BoundStatement(database_->handle(),
                       "UPDATE filter_lists SET zenabled = ? WHERE zaddress = ?",
                       {static_cast<std::int64_t>(enabled), address})
            .run();
    }
}

void FilterSubscriptions::recordUpdate(std::string_view address, std::int64_t rules,
                                       std::int64_t when, std::string_view title) {
    for (FilterSubscription& list : memory_) {
        if (list.address == address) {
            list.rules = rules;
            list.updated = when;
            list.failure.clear();
            // A title already there wins over the one the list gives itself; the CASE below does
            // the same in the table.
            list.title = list.title.empty() ? std::string(title) : list.title;
        }
    }
    if (database_ != nullptr) {
        BoundStatement(database_->handle(),
                       "UPDATE filter_lists SET zrules = ?, zupdated = ?, zfailure = '', "
                       "ztitle = CASE WHEN ztitle = '' THEN ? ELSE ztitle END WHERE zaddress = ?",
                       {rules, when, title, address})
            .run();
    }
}

// Leaves rules and updated alone, as they describe the last good copy, which is still in place.
// Since updated does not advance, a list that was due stays due after a failure.
void FilterSubscriptions::recordFailure(std::string_view address, std::string_view failure) {
    for (FilterSubscription& list : memory_) {
        if (list.address == address) {
            list.failure = std::string(failure);
        }
    }
    if (database_ != nullptr) {
        BoundStatement(database_->handle(),
                       "UPDATE filter_lists SET zfailure = ? WHERE zaddress = ?",
                       {failure, address})
            .run();
    }
}

std::filesystem::path FilterSubscriptions::copyOf(std::string_view address) const {
    char name[32];
    // Sixteen hex digits, padded with zeros, and ".txt" take 21 bytes with the ending null: key
    // 0x2a gives "000000000000002a.txt". The name comes from the address alone, so a change to
    // textKey() would cut every list off from its saved copy.
    std::snprintf(name, sizeof name, "%016llx.txt",
                  static_cast<unsigned long long>(textKey(address)));
    return folder_ / name;
}

std::vector<std::string> FilterSubscriptions::due(std::int64_t now) const {
    std::vector<std::string> addresses;
    for (const FilterSubscription& list : all()) {
        std::error_code error;
        // kUpdateEvery is 345600 seconds: a list updated at 1000000 is due from 1345600 on, and
        // one never updated is due at once. The disk is asked only about enabled lists that are
        // still fresh, and an error from exists() counts as a missing copy.
        if (list.enabled && (now - list.updated >= kUpdateEvery ||
                             !std::filesystem::exists(copyOf(list.address), error))) {
            addresses.push_back(list.address);
        }
    }
    return addresses;
}

}  // namespace tarvel
