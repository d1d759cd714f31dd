#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "browser/history/suggestion_index.h"
#include "browser/storage/store_password.h"
#include "common/db/open_failure.h"
#include "common/db/sqlite_database.h"

namespace tarvel {

struct HistoryEntry {
    std::string url;
    std::string title;
    std::string initials;
};

// What else a finished load tells of a visit.
struct VisitDetails {
    bool typed = false;      // the address was typed or chosen in the address box
    std::string shownTitle;  // the title as the page wrote it (before folding); empty: the same
    std::time_t at = 0;      // when; 0: now
};

// A row as the history window lists it.
struct HistoryRow {
    std::int64_t id = 0;
    std::string url;
    std::string title;
    std::string time;  // timeText() of the last visit
    int count = 0;     // revisits
};

struct HistorySuggestion {
    std::string url;
    std::string title;  // as the page wrote it (folded for pages stored before that was kept)
    std::string unused;
    int typed = 0;  // how often the address was typed or chosen in the address box
};

// "2024年5月6日13时5分7秒", leaving out trailing parts that are 0.
std::string timeText(const std::tm& local);
// The time a timeText() names, in local time; nothing for another text.
std::optional<std::tm> parseTimeText(std::string_view text);

// The browsing history in table "bglist" of cnn/convenient2.db: each address once, with its
// revisit count, the time of the last visit and the pinyin initials of its first title. Beside
// it, table "bgpage" keeps for a row (by its id) what ranks suggestions and what the folded
// title lost: how often the address was typed, the weight of its visits at the last one
// (page_use), that visit's time in seconds, and the first title as the page wrote it when
// folding changed it.
// Every failure is silent: without a database, visits are dropped and nothing is suggested.
class HistoryStore {
public:
    // Visits to longer addresses are not recorded.
    static constexpr std::size_t kMostRecordedAddressBytes = 64 * 1024;

    explicit HistoryStore(SqliteDatabase& database) : db_(database) {}
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    void open(const std::filesystem::path& runDirectory,
              const std::string& password = historyPassword());
    // The same for a history database file anywhere (the history tool's).
    void openFile(const std::string& path, const std::string& password = historyPassword());
    // The file and password it was last opened with (empty before), for a connection of
    // another thread's own.
    const std::string& path() const { return path_; }
    // Where the last open() set a damaged history aside before beginning a new one; empty
    // when it did not.
    const std::filesystem::path& setAside() const { return setAside_; }
    // Why the last open() or openFile() left the history closed (nothing failed: !failed()).
    const OpenFailure& failure() const { return failure_; }
    const std::string& password() const { return password_; }
    // False when the visit could not be written (no database, or it refused the write); a
    // visit not to be kept (no address, or an overlong one) counts as done.
    bool recordVisit(const HistoryEntry& entry, const VisitDetails& details = {});
    // True when the address was known and its count and time were updated (or the database
    // is unavailable, which drops the visit).
    bool touchEntry(const HistoryEntry& entry, const VisitDetails& details = {});
    bool insertEntry(const HistoryEntry& entry, const VisitDetails& details = {});
    // The database's last error, for a log.
    std::string lastError() const { return db_.lastErrorText(); }
    // At most five visited pages whose address, title or initials contain the text (or whose
    // title's pinyin it names), best ranked first (SuggestionRanking); until the suggestion
    // index is ready, and without it, the most revisited first. The list is left as it was
    // when nothing matches. False when the search was stopped (setStop) before it ended; the
    // list is left as it was then too.
    bool suggest(std::string_view typed, std::vector<HistorySuggestion>& list);
    // Every visited page the same condition finds, the most revisited first.
    std::vector<HistorySuggestion> allMatches(std::string_view typed);
    // Every visited page the same condition finds, best ranked first (the whole table read).
    std::vector<HistorySuggestion> rankedMatches(std::string_view typed);
    // How often the address was typed or chosen in the address box.
    int typedCount(std::string_view url);
    // The time the ranking counts from (seconds); 0, the default: now.
    void setRankingTime(std::int64_t now) { rankingTime_ = now; }
    // Every row, or those the suggestion condition finds for typed (when not empty), the last
    // added first: what the history window lists.
    std::vector<HistoryRow> rows(std::string_view typed = {});
    // Deletes rows by id, in one transaction. Suggestions follow at once: the suggestion
    // statements read only rows that exist, and ids are never used again.
    bool deleteRows(const std::vector<std::int64_t>& ids);
    // Deletes every row of the address (the address box's Shift+Delete on a suggestion).
    bool deleteAddress(std::string_view url);
    // Deletes the rows last visited at or after since (every row without since, and rows whose
    // time cannot be read).
    bool deleteVisitedSince(std::optional<std::time_t> since);

    // With the index (the default), a text that few rows hold is looked up among those rows
    // only; without it every text runs the suggestion statement over the whole table. Both
    // give the same suggestions. The index is built on a thread of its own from open() on
    // (when it is on then); until it is ready, suggestions come from the statement over the
    // whole table.
    void useSuggestionIndex(bool on) { useIndex_ = on; }
    // Waits until the index is built (for measurements and tests); false without one.
    bool waitForSuggestionIndex();
    // True from the index being built until the next suggestion takes it over.
    bool suggestionIndexWaiting() const { return builtWaiting_; }
    // A test that the database asks every few thousand steps of a statement: true stops it.
    void setStop(std::function<bool()> stop);
    const SuggestionIndex& suggestionIndex() const { return index_; }

private:
    void startIndexBuild(const std::string& path, const std::string& password);
    void stopIndexBuild();
    // Takes the built index over, then adds the rows written since. False while it is not
    // ready.
    bool refreshIndex();
    // Reads the rows a suggestion statement gives (zurl, ztittle) in one pass (the record set
    // would run it twice to count them); the list is left as it was when no row matches. False
    // when the statement was stopped.
    // Runs a statement made with the suggestion condition for typed.
    bool readInOnePass(const std::string& sql, std::string_view typed,
                       std::vector<HistorySuggestion>& list);
    // The suggestions through the index, ranked; false when stopped.
    bool suggestRanked(std::string_view typed, std::vector<HistorySuggestion>& list);
    // Keeps the visit's use in bgpage for row id, and the title as written when it is not the
    // folded one; revisits is the row's count before this visit, -1 for a new row.
    bool recordUse(std::int64_t id, std::int64_t revisits, std::string_view previousTime,
                   std::string_view foldedTitle, const VisitDetails& details);
    std::int64_t rankingNow() const;

    SqliteDatabase& db_;
    std::string path_;
    std::filesystem::path setAside_;
    OpenFailure failure_;
    std::string password_;
    SuggestionIndex index_;
    bool useIndex_ = true;
    bool indexReady_ = false;
    std::thread builder_;
    std::atomic<bool> stopBuild_{false};
    std::mutex builtMutex_;
    std::optional<SuggestionIndex> built_;
    std::atomic<bool> builtWaiting_{false};
    std::function<bool()> stop_;
    bool writeFailed_ = false;   // the last visit's update or insert was refused
    std::int64_t useSince_ = 0;  // the index has every use of visits before this second
    std::int64_t buildStarted_ = 0;
    std::int64_t seenVersion_ = -1;  // PRAGMA data_version when the index last took changes in
    bool wroteHere_ = false;         // a visit written through this connection since
    std::int64_t rankingTime_ = 0;
};

}  // namespace tarvel
