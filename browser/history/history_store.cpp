#include "browser/history/history_store.h"

#include "browser/history/background_priority.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "browser/history/page_use.h"
#include "browser/history/pinyin_match.h"
#include "browser/history/suggestion_rank.h"
#include "common/db/bound_statement.h"
#include "common/db/damaged_file.h"
#include "common/db/open_failure.h"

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

std::string timeTextOf(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    return timeText(local);
}

std::time_t visitTime(const VisitDetails& details) {
    return details.at != 0 ? details.at : std::time(nullptr);
}

// A column's text, empty for NULL.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = sqlite3_column_text(statement, column);
    return bytes != nullptr
               ? std::string(reinterpret_cast<const char*>(bytes),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

// The title a row shows: the page's own when kept, else the folded one.
constexpr const char* kShownTitle = "COALESCE(bgpage.zshown, bglist.ztittle)";
constexpr const char* kWithPage = " FROM bglist LEFT JOIN bgpage ON bgpage.id = bglist.id ";
constexpr const char* kTypedCount = ", COALESCE(bgpage.ztyped, 0)";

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
    if (!db_.isOpen() && failure_.isDamage() && std::filesystem::exists(file, ec)) {
        // Damaged (or made with another key): set aside with its log, not lost, and a new
        // history begun, so that visits are recorded again. Any other failure (a full disk,
        // another user's log, a lock) leaves the file as it is, to be opened again later.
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
    failure_ = {};
    if (!db_.open(path, true, password, 1)) {
        failure_ = OpenFailure::of(db_);
        db_.close();
        return;
    }
    if (db_.isReadOnly()) {
        failure_ = OpenFailure::readOnlyAt(path);  // read, suggested from, but not written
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
    db_.execute(
        "CREATE TABLE IF NOT EXISTS bgpage (id INTEGER PRIMARY KEY, ztyped INTEGER NOT NULL "
        "DEFAULT 0, zlast INTEGER NOT NULL DEFAULT 0, zweight REAL NOT NULL DEFAULT 0, zshown "
        "TEXT); CREATE INDEX IF NOT EXISTS bgpage_last ON bgpage (zlast)");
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
    // Uses changed while the index is built are read again once it is taken over.
    buildStarted_ = static_cast<std::int64_t>(std::time(nullptr)) - 2;
    builder_ = std::thread([this, path, password] {
        lowerThisThreadsPriority(kBackgroundNiceness);
        // A connection of its own: the program goes on using the history meanwhile.
        SqliteDatabase reader;
        SuggestionIndex index;
        const bool read = reader.open(path, true, password, 0) &&
                          addNewHistoryRows(reader.handle(), index, &stopBuild_) && !stopBuild_;
        reader.close();
        if (read) {
            index.orderByUse();
        }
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

bool HistoryStore::recordVisit(const HistoryEntry& entry, const VisitDetails& details) {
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
    if (!touchEntry(entry, details)) {
        insertEntry(entry, details);
    }
    if (writeFailed_) {
        if (own) {
            db_.execute("ROLLBACK");
        }
        return false;
    }
    return !own || db_.execute("COMMIT");
}

bool HistoryStore::touchEntry(const HistoryEntry& entry, const VisitDetails& details) {
    BoundStatement known(db_.handle(),
                         "SELECT zint, id, ztime, ztittle FROM bglist WHERE zurl = ? LIMIT 1",
                         {std::string_view(entry.url)});
    if (!known.step()) {
        return db_.handle() == nullptr;  // nothing to insert into without a database
    }
    const std::int64_t count = known.whole(0);
    const std::int64_t id = known.whole(1);
    const std::string previousTime = known.text(2);
    // The title kept is the first one; the page's own form of it is kept too when this visit's
    // title folds to it (a row stored before titles were kept as written).
    VisitDetails kept = details;
    if (known.text(3) != entry.title) {
        kept.shownTitle.clear();
    }
    const std::string time = timeTextOf(visitTime(details));
    writeFailed_ =
        !BoundStatement(db_.handle(), "UPDATE bglist SET zint = ?, ztime = ? WHERE zurl = ?",
                        {count + 1, std::string_view(time), std::string_view(entry.url)})
             .run();
    if (!writeFailed_) {
        writeFailed_ = !recordUse(id, count, previousTime, entry.title, kept);
    }
    return true;
}

bool HistoryStore::insertEntry(const HistoryEntry& entry, const VisitDetails& details) {
    const std::string time = timeTextOf(visitTime(details));
    writeFailed_ =
        !BoundStatement(
             db_.handle(),
             "INSERT INTO bglist (zurl, ztittle, zpiny, ztime, zint) VALUES (?, ?, ?, ?, '0')",
             {std::string_view(entry.url), std::string_view(entry.title),
              std::string_view(entry.initials), std::string_view(time)})
             .run();
    if (!writeFailed_) {
        writeFailed_ =
            !recordUse(sqlite3_last_insert_rowid(db_.handle()), -1, {}, entry.title, details);
    }
    return !writeFailed_;
}

bool HistoryStore::recordUse(std::int64_t id, std::int64_t revisits, std::string_view previousTime,
                             std::string_view foldedTitle, const VisitDetails& details) {
    wroteHere_ = true;  // a change of this connection's own: the data version does not tell
    const std::int64_t now = visitTime(details);
    double weight = 0;
    std::int64_t last = now;
    std::int64_t typed = 0;
    std::optional<std::string> shown;
    bool found = false;
    {
        BoundStatement kept(db_.handle(),
                            "SELECT zweight, zlast, ztyped, zshown FROM bgpage WHERE id = ?", {id});
        if (kept.step()) {
            found = true;
            weight = kept.number(0);
            last = kept.whole(1);
            typed = kept.whole(2);
            if (!kept.isNull(3)) {
                shown = kept.text(3);
            }
        }
    }
    if (!found && revisits >= 0) {
        // A row stored before uses were kept: its visits, all at the time of the last one.
        weight = static_cast<double>(revisits + 1);
        last = std::min(page_use::secondsOfTimeText(previousTime).value_or(now), now);
    }
    if (!shown && !details.shownTitle.empty() && details.shownTitle != foldedTitle) {
        shown = details.shownTitle;
    }
    weight = page_use::weightAfterVisit(weight, last, now, details.typed);
    typed += details.typed ? 1 : 0;
    return BoundStatement(db_.handle(),
                          "INSERT OR REPLACE INTO bgpage (id, ztyped, zlast, zweight, zshown) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {id, typed, now, weight,
                           shown ? BoundStatement::Value(std::string_view(*shown))
                                 : BoundStatement::Value(nullptr)})
        .run();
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
        useSince_ = buildStarted_;
        seenVersion_ = -1;
    }
    // Only when another connection wrote since the last look (the file's data version).
    std::int64_t version = -2;
    {
        BoundStatement changed(db_.handle(), "PRAGMA data_version");
        if (changed.step()) {
            version = changed.whole(0);
        }
    }
    if (version == seenVersion_ && !wroteHere_) {
        return true;
    }
    wroteHere_ = false;
    // Rows are only ever added, with growing ids, by this program or another one; a visit
    // changes a row's use.
    if (!addNewHistoryRows(db_.handle(), index_)) {
        return false;
    }
    addUseChanges(db_.handle(), index_, useSince_);
    seenVersion_ = version;
    if (index_.unordered() > 4096) {
        index_.orderByUse();
    }
    return true;
}

std::int64_t HistoryStore::rankingNow() const {
    return rankingTime_ != 0 ? rankingTime_ : static_cast<std::int64_t>(std::time(nullptr));
}

bool HistoryStore::suggest(std::string_view typed, std::vector<HistorySuggestion>& list) {
    if (useIndex_ && refreshIndex()) {
        return suggestRanked(typed, list);
    }
    return readInOnePass(std::string(" SELECT zurl, ") + kShownTitle + kTypedCount + kWithPage +
                             "WHERE " + suggestionCondition(typed) +
                             " ORDER BY bglist.zint DESC ,  bglist.ztime DESC LIMIT 0, 5",
                         typed, list);
}

bool HistoryStore::suggestRanked(std::string_view typed, std::vector<HistorySuggestion>& list) {
    const SuggestionRanking ranking(typed, rankingNow());
    // Up to about twice the square root of the rows, ranking every row that holds the text
    // costs less than looking through the rows in the order of their use.
    const auto limit = std::clamp<std::size_t>(
        static_cast<std::size_t>(2 * std::sqrt(static_cast<double>(index_.rows()))), 256, 4096);
    const std::string condition = suggestionCondition(typed);
    // The database decides which of the best ranked rows match and still exist; when fewer
    // than five of them do (wildcards, rows deleted), more are ranked.
    for (const std::size_t count : {std::size_t{8}, std::size_t{100}, index_.rows()}) {
        const std::vector<std::int64_t> ids = index_.ranked(ranking, limit, count);
        if (stop_ && stop_()) {
            return false;
        }
        if (ids.empty()) {
            return true;  // nothing holds the text: the list stays as it was
        }
        std::string among;
        for (const std::int64_t id : ids) {
            among += (among.empty() ? "" : ",") + std::to_string(id);
        }
        const std::string sql = std::string("SELECT bglist.id, zurl, ") + kShownTitle +
                                kTypedCount + kWithPage + "WHERE (" + condition +
                                ") AND bglist.id IN (" + among + ")";
        sqlite3_stmt* statement = nullptr;
        std::vector<std::pair<std::int64_t, HistorySuggestion>> rows;
        int result = SQLITE_DONE;
        if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            bindTyped(statement, typed);
            while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
                rows.push_back({sqlite3_column_int64(statement, 0),
                                {columnText(statement, 1),
                                 columnText(statement, 2),
                                 {},
                                 sqlite3_column_int(statement, 3)}});
            }
        }
        sqlite3_finalize(statement);
        if (result == SQLITE_INTERRUPT) {
            return false;
        }
        std::vector<HistorySuggestion> found;
        for (const std::int64_t id : ids) {
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [id](const auto& r) { return r.first == id; });
            if (row != rows.end() && found.size() < 5) {
                found.push_back(std::move(row->second));
            }
        }
        if (found.size() == 5 || ids.size() < count || count >= index_.rows()) {
            if (!found.empty()) {
                list = std::move(found);
            }
            return true;
        }
    }
    return true;
}

int HistoryStore::typedCount(std::string_view url) {
    BoundStatement typed(db_.handle(),
                         "SELECT ztyped FROM bgpage WHERE id = (SELECT id FROM bglist WHERE zurl "
                         "= ? LIMIT 1)",
                         {url});
    return typed.step() ? static_cast<int>(typed.whole(0)) : 0;
}

std::vector<HistorySuggestion> HistoryStore::allMatches(std::string_view typed) {
    std::vector<HistorySuggestion> found;
    readInOnePass(std::string(" SELECT zurl, ") + kShownTitle + kTypedCount + kWithPage + "WHERE " +
                      suggestionCondition(typed) +
                      " ORDER BY bglist.zint DESC ,  bglist.ztime DESC",
                  typed, found);
    return found;
}

std::vector<HistorySuggestion> HistoryStore::rankedMatches(std::string_view typed) {
    const SuggestionRanking ranking(typed, rankingNow());
    const std::int64_t now = std::time(nullptr);
    struct Ranked {
        int score;
        float key;
        std::int64_t id;
        HistorySuggestion page;
    };
    std::vector<Ranked> found;
    const std::string sql =
        std::string("SELECT bglist.id, zurl, ") + kShownTitle +
        ", ztittle, zpiny, zint, ztime, bgpage.id IS NOT NULL, zweight, zlast, ztyped" + kWithPage +
        "WHERE " + suggestionCondition(typed);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        bindTyped(statement, typed);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const bool used = sqlite3_column_int(statement, 7) != 0;
            const float key = used ? page_use::key(sqlite3_column_double(statement, 8),
                                                   sqlite3_column_int64(statement, 9))
                                   : page_use::keyOfStoredPage(sqlite3_column_int64(statement, 5),
                                                               columnText(statement, 6), now);
            const std::string url = foldedForRanking(columnText(statement, 1));
            const std::string title = foldedForRanking(columnText(statement, 3));
            const std::string initials = foldedForRanking(columnText(statement, 4));
            const bool typedBefore = used && sqlite3_column_int64(statement, 10) > 0;
            found.push_back({ranking.score({url, title, initials, key, typedBefore}),
                             key,
                             sqlite3_column_int64(statement, 0),
                             {columnText(statement, 1),
                              columnText(statement, 2),
                              {},
                              sqlite3_column_int(statement, 10)}});
        }
    }
    sqlite3_finalize(statement);
    std::sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
        return a.score != b.score ? a.score > b.score
               : a.key != b.key   ? a.key > b.key
                                  : a.id > b.id;
    });
    std::vector<HistorySuggestion> pages;
    for (Ranked& ranked : found) {
        pages.push_back(std::move(ranked.page));
    }
    return pages;
}

std::vector<HistoryRow> HistoryStore::rows(std::string_view typed) {
    std::vector<HistoryRow> found;
    const std::string sql =
        std::string("SELECT bglist.id, zurl, ") + kShownTitle + ", ztime, zint" + kWithPage +
        "WHERE " + (typed.empty() ? std::string("bglist.zurl <> ''") : suggestionCondition(typed)) +
        " ORDER BY bglist.id DESC";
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
    bool ok = true;
    // The row's use and title as written go with it.
    for (const char* sql : {"DELETE FROM bglist WHERE id = ?", "DELETE FROM bgpage WHERE id = ?"}) {
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db_.handle(), sql, -1, &statement, nullptr) == SQLITE_OK;
        for (std::size_t i = 0; ok && i < ids.size(); ++i) {
            sqlite3_bind_int64(statement, 1, ids[i]);
            ok = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    if (!ok) {
        db_.rollback();
        return false;
    }
    return db_.commit();
}

bool HistoryStore::deleteAddress(std::string_view url) {
    if (!db_.isOpen() || !db_.beginTransaction()) {
        return false;
    }
    const bool ok =
        BoundStatement(db_.handle(),
                       "DELETE FROM bgpage WHERE id IN (SELECT id FROM bglist WHERE zurl = ?)",
                       {url})
            .run() &&
        BoundStatement(db_.handle(), "DELETE FROM bglist WHERE zurl = ?", {url}).run();
    if (!ok) {
        db_.rollback();
        return false;
    }
    return db_.commit();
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
            found.push_back({text(0), text(1), {}, sqlite3_column_int(statement, 2)});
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
