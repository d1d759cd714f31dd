#include "browser/history/history_store.h"

#include "browser/history/background_priority.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "browser/history/pinyin_match.h"
#include "common/db/bound_statement.h"
#include "common/db/damaged_file.h"

namespace tarvel {
namespace {

std::vector<FieldDefinition> historyFields() {
    return {
        {"id", 0, "", 0, FieldDefinition::PrimaryKey | FieldDefinition::AutoIncrement},
        {"zurl", 3, "", 0, 0},
        {"ztittle", 3, "", 0, 0},
        {"zint", 1, "", 0, 0},
        {"ztime", 9, "", 0, 0},
        {"zpiny", 3, "", 0, 0},
    };
}

// tarvel_pinyin(title, typed): 1 when typed names a run of the title's characters by their
// pinyin (PinyinPattern). The pattern of the last typed text is kept with the connection.
struct PinyinFunction {
    std::string typed;
    std::optional<PinyinPattern> pattern;

    static void call(sqlite3_context* context, int, sqlite3_value** values) {
        auto* self = static_cast<PinyinFunction*>(sqlite3_user_data(context));
        const auto text = [values](int i) {
            const auto* bytes = sqlite3_value_text(values[i]);
            return bytes != nullptr
                       ? std::string_view(reinterpret_cast<const char*>(bytes),
                                          static_cast<std::size_t>(sqlite3_value_bytes(values[i])))
                       : std::string_view();
        };
        const std::string_view typed = text(1);
        if (!self->pattern || self->typed != typed) {
            self->typed = typed;
            self->pattern.emplace(typed);
        }
        sqlite3_result_int(context, self->pattern->matches(text(0)) ? 1 : 0);
    }
};

void addPinyinFunction(sqlite3* connection) {
    sqlite3_create_function_v2(connection, "tarvel_pinyin", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               new PinyinFunction, &PinyinFunction::call, nullptr, nullptr,
                               [](void* self) { delete static_cast<PinyinFunction*>(self); });
}

// Only a text with a letter can name a Chinese character; any other text that names a title's
// characters is part of the title, which the address box's own condition finds.
bool hasLetter(std::string_view typed) {
    return std::any_of(typed.begin(), typed.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// The suggestion statement's condition: the typed text in the address, the title or the
// initials, and for a text with letters the pinyin of the title, any reading of each character.
// The text is bound: ?1 is it between "%"s (LIKE's rules apply to it, as ever), ?2 as typed.
std::string suggestionCondition(std::string_view typed) {
    std::string condition = "bglist.zurl LIKE ?1 or bglist.ztittle LIKE ?1 or bglist.zpiny LIKE ?1";
    if (hasLetter(typed)) {
        condition += " or tarvel_pinyin(bglist.ztittle, ?2)";
    }
    // A row without an address (stored by an older version) leads nowhere: never suggested.
    return "bglist.zurl <> '' AND (" + condition + ")";
}

// Binds the typed text to a statement made with suggestionCondition.
void bindTyped(sqlite3_stmt* statement, std::string_view typed) {
    const std::string pattern = "%" + std::string(typed) + "%";
    const int count = sqlite3_bind_parameter_count(statement);
    if (count >= 1) {
        sqlite3_bind_text(statement, 1, pattern.data(), static_cast<int>(pattern.size()),
                          SQLITE_TRANSIENT);
    }
    if (count >= 2) {
        sqlite3_bind_text(statement, 2, typed.data(), static_cast<int>(typed.size()),
                          SQLITE_TRANSIENT);
    }
}

std::string nowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return timeText(local);
}

}  // namespace

std::string timeText(const std::tm& t) {
    std::string text = std::to_string(t.tm_year + 1900) + "年" + std::to_string(t.tm_mon + 1) +
                       "月" + std::to_string(t.tm_mday) + "日";
    if (t.tm_sec != 0) {
        text += std::to_string(t.tm_hour) + "时" + std::to_string(t.tm_min) + "分" +
                std::to_string(t.tm_sec) + "秒";
    } else if (t.tm_min != 0) {
        text += std::to_string(t.tm_hour) + "时" + std::to_string(t.tm_min) + "分";
    } else if (t.tm_hour != 0) {
        text += std::to_string(t.tm_hour) + "时";
    }
    return text;
}

std::optional<std::tm> parseTimeText(std::string_view text) {
    std::tm t{};
    int* const parts[] = {&t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec};
    const std::string_view marks[] = {"年", "月", "日", "时", "分", "秒"};
    std::size_t at = 0;
    int filled = 0;
    for (; filled < 6 && at < text.size(); ++filled) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 5) {
            ++end;
        }
        if (end == at || text.substr(end, marks[filled].size()) != marks[filled]) {
            return std::nullopt;
        }
        *parts[filled] = std::stoi(std::string(text.substr(at, end - at)));
        at = end + marks[filled].size();
    }
    if (filled < 3 || at != text.size()) {
        return std::nullopt;
    }
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    return t;
}

HistoryStore::~HistoryStore() {
    stopIndexBuild();
}

void HistoryStore::open(const std::filesystem::path& runDirectory, const std::string& password) {
    const std::filesystem::path file = runDirectory / "cnn" / "convenient2.db";
    setAside_.clear();
    openFile(file.string(), password);
    std::error_code ec;
    if (!db_.isOpen() && std::filesystem::exists(file, ec)) {
        // Damaged (or made with another key): set aside, not lost, and a new history begun, so
        // that visits are recorded again.
        setAside_ = setDamagedFileAside(file);
        if (!setAside_.empty()) {
            openFile(file.string(), password);
        }
    }
}

void HistoryStore::openFile(const std::string& path, const std::string& password) {
    stopIndexBuild();
    path_ = path;
    password_ = password;
    if (!db_.open(path, true, password, 1)) {
        db_.close();
        return;
    }
    // Every finished load writes here: a commit appends to the write-ahead log instead of
    // waiting for the disk twice, and a killed program still leaves every commit in place.
    db_.execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    if (!db_.tableExists("bglist")) {
        db_.createTable("bglist", historyFields());
    }
    // Looking an address up on every finished load must not read the whole table.
    db_.createIndex("bglist", "zurl", "bglist_zurl");
    // Suggestions read the most revisited first and stop at five: in this order, a search
    // that matches often ends after a few rows instead of sorting the whole table.
    db_.createIndex("bglist", "zint DESC, ztime DESC", "bglist_rank");
    addPinyinFunction(db_.handle());
    if (useIndex_) {
        startIndexBuild(path, password);
    }
}

void HistoryStore::setStop(std::function<bool()> stop) {
    stop_ = std::move(stop);
    if (db_.handle() == nullptr) {
        return;
    }
    sqlite3_progress_handler(
        db_.handle(), stop_ ? 4000 : 0,
        [](void* self) { return static_cast<HistoryStore*>(self)->stop_() ? 1 : 0; }, this);
}

void HistoryStore::startIndexBuild(const std::string& path, const std::string& password) {
    stopBuild_ = false;
    builder_ = std::thread([this, path, password] {
        lowerThisThreadsPriority(kBackgroundNiceness);
        // A connection of its own: the program goes on using the history meanwhile.
        SqliteDatabase reader;
        SuggestionIndex index;
        const bool read = reader.open(path, true, password, 0) &&
                          addNewHistoryRows(reader.handle(), index, &stopBuild_) && !stopBuild_;
        reader.close();
        if (read) {
            const std::lock_guard lock(builtMutex_);
            built_ = std::move(index);
            builtWaiting_ = true;
        }
    });
}

void HistoryStore::stopIndexBuild() {
    stopBuild_ = true;
    if (builder_.joinable()) {
        builder_.join();
    }
    const std::lock_guard lock(builtMutex_);
    built_.reset();
    builtWaiting_ = false;
    index_.clear();
    indexReady_ = false;
}

bool HistoryStore::waitForSuggestionIndex() {
    if (builder_.joinable()) {
        builder_.join();
    }
    return refreshIndex();
}

bool HistoryStore::recordVisit(const HistoryEntry& entry) {
    if (entry.url.empty() || entry.url.size() > kMostRecordedAddressBytes) {
        // No address, or one grown without end (a page's hash, a data address): no visit.
        return true;
    }
    if (db_.handle() == nullptr) {
        return false;
    }
    // One write transaction from the look-up to the write: a row another connection deletes
    // meanwhile is not updated in vain, and a write waits for another's to end (busy timeout).
    // (Inside a transaction of the caller's, that one.)
    const bool own = sqlite3_get_autocommit(db_.handle()) != 0;
    if (own && !db_.execute("BEGIN IMMEDIATE")) {
        return false;
    }
    writeFailed_ = false;
    if (!touchEntry(entry)) {
        insertEntry(entry);
    }
    if (writeFailed_) {
        if (own) {
            db_.execute("ROLLBACK");
        }
        return false;
    }
    return !own || db_.execute("COMMIT");
}

bool HistoryStore::touchEntry(const HistoryEntry& entry) {
    BoundStatement known(db_.handle(), "SELECT zint FROM bglist WHERE zurl = ? LIMIT 1",
                         {std::string_view(entry.url)});
    if (!known.step()) {
        return db_.handle() == nullptr;  // nothing to insert into without a database
    }
    const std::int64_t count = known.whole(0);
    const std::string time = nowText();
    writeFailed_ =
        !BoundStatement(db_.handle(), "UPDATE bglist SET zint = ?, ztime = ? WHERE zurl = ?",
                        {count + 1, std::string_view(time), std::string_view(entry.url)})
             .run();
    return true;
}

bool HistoryStore::insertEntry(const HistoryEntry& entry) {
    const std::string time = nowText();
    writeFailed_ =
        !BoundStatement(
             db_.handle(),
             "INSERT INTO bglist (zurl, ztittle, zpiny, ztime, zint) VALUES (?, ?, ?, ?, '0')",
             {std::string_view(entry.url), std::string_view(entry.title),
              std::string_view(entry.initials), std::string_view(time)})
             .run();
    return !writeFailed_;
}

bool HistoryStore::refreshIndex() {
    if (!indexReady_) {
        const std::lock_guard lock(builtMutex_);
        if (!built_) {
            return false;
        }
        index_ = std::move(*built_);
        built_.reset();
        builtWaiting_ = false;
        indexReady_ = true;
    }
    // Rows are only ever added, with growing ids, by this program or another one.
    return addNewHistoryRows(db_.handle(), index_);
}

bool HistoryStore::suggest(std::string_view typed, std::vector<HistorySuggestion>& list) {
    const std::string condition = suggestionCondition(typed);
    if (useIndex_ && refreshIndex()) {
        // Up to about twice the square root of the rows, fetching the candidates costs less
        // than the scan in suggestion order would until it has found five.
        const auto limit = std::clamp<std::size_t>(
            static_cast<std::size_t>(2 * std::sqrt(static_cast<double>(index_.rows()))), 256, 4096);
        auto rows = index_.candidates(typed, limit);
        if (rows && hasLetter(typed)) {
            const auto named = index_.pinyinCandidates(PinyinPattern(typed), limit);
            if (named) {
                rows->insert(rows->end(), named->begin(), named->end());
            } else {
                rows.reset();
            }
        }
        if (rows) {
            if (rows->empty()) {
                return true;  // no row holds the text: the list stays as it was
            }
            std::sort(rows->begin(), rows->end());
            rows->erase(std::unique(rows->begin(), rows->end()), rows->end());
            std::string among;
            for (const std::int64_t row : *rows) {
                among += (among.empty() ? "" : ",") + std::to_string(row);
            }
            // The suggestion statement's conditions and order, over the candidates only; equal
            // counts and times come in row order, as from the scan in suggestion order.
            return readInOnePass(" SELECT zurl, ztittle FROM bglist WHERE (" + condition +
                                     ") AND bglist.id IN (" + among +
                                     ") ORDER BY bglist.zint DESC ,  bglist.ztime DESC , "
                                     "bglist.id LIMIT 0, 5",
                                 typed, list);
        }
    }
    return readInOnePass(" SELECT zurl, ztittle FROM bglist WHERE " + condition +
                             " ORDER BY bglist.zint DESC ,  bglist.ztime DESC LIMIT 0, 5",
                         typed, list);
}

std::vector<HistorySuggestion> HistoryStore::allMatches(std::string_view typed) {
    std::vector<HistorySuggestion> found;
    readInOnePass(" SELECT zurl, ztittle FROM bglist WHERE " + suggestionCondition(typed) +
                      " ORDER BY bglist.zint DESC ,  bglist.ztime DESC",
                  typed, found);
    return found;
}

std::vector<HistoryRow> HistoryStore::rows(std::string_view typed) {
    std::vector<HistoryRow> found;
    const std::string sql =
        "SELECT id, zurl, ztittle, ztime, zint FROM bglist WHERE " +
        (typed.empty() ? std::string("bglist.zurl <> ''") : suggestionCondition(typed)) +
        " ORDER BY id DESC";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        bindTyped(statement, typed);
        const auto text = [statement](int column) {
            const auto* bytes = sqlite3_column_text(statement, column);
            return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes))
                                    : std::string();
        };
        while (sqlite3_step(statement) == SQLITE_ROW) {
            found.push_back({sqlite3_column_int64(statement, 0), text(1), text(2), text(3),
                             sqlite3_column_int(statement, 4)});
        }
    }
    sqlite3_finalize(statement);
    return found;
}

bool HistoryStore::deleteRows(const std::vector<std::int64_t>& ids) {
    if (!db_.isOpen() || !db_.beginTransaction()) {
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db_.handle(), "DELETE FROM bglist WHERE id = ?", -1, &statement,
                                 nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < ids.size(); ++i) {
        sqlite3_bind_int64(statement, 1, ids[i]);
        ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    if (!ok) {
        db_.rollback();
        return false;
    }
    return db_.commit();
}

bool HistoryStore::deleteAddress(std::string_view url) {
    if (!db_.isOpen()) {
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db_.handle(), "DELETE FROM bglist WHERE zurl = ?", -1, &statement,
                                 nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(statement, 1, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    return ok;
}

bool HistoryStore::deleteVisitedSince(std::optional<std::time_t> since) {
    std::vector<std::int64_t> ids;
    for (const HistoryRow& row : rows()) {
        std::optional<std::tm> time = parseTimeText(row.time);
        if (!since || !time || std::mktime(&*time) >= *since) {
            ids.push_back(row.id);
        }
    }
    return deleteRows(ids);
}

bool HistoryStore::readInOnePass(const std::string& sql, std::string_view typed,
                                 std::vector<HistorySuggestion>& list) {
    std::vector<HistorySuggestion> found;
    sqlite3_stmt* statement = nullptr;
    int result = SQLITE_DONE;
    if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        bindTyped(statement, typed);
        const auto text = [statement](int column) {
            const auto* bytes = sqlite3_column_text(statement, column);
            return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes))
                                    : std::string();
        };
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            found.push_back({text(0), text(1), {}});
        }
    }
    sqlite3_finalize(statement);
    if (result == SQLITE_INTERRUPT) {
        return false;
    }
    if (!found.empty()) {
        list = std::move(found);
    }
    return true;
}

}  // namespace tarvel
