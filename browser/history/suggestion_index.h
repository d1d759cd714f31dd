#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tarvel {

class PinyinPattern;
class SuggestionRanking;

// What suggestions search, kept in memory: every history row's address, title and initials in
// ASCII lower case, one after another in one block. It names the few rows that can match a
// typed text far faster than the database can scan its encrypted pages; the database still
// decides which of them match and in which order.
class SuggestionIndex {
public:
    void clear();
    // A row, with how much it is used (page_use::key) and whether its address was typed.
    void add(std::int64_t rowid, std::string_view url, std::string_view title,
             std::string_view initials, float useKey = -1e30f, bool typedBefore = false);
    // A row's use changed (a visit); nothing for a row the index does not hold.
    void setUse(std::int64_t rowid, float useKey, bool typedBefore);
    // Orders the rows by use, most used first; rows added or changed since are kept apart
    // (and looked at first) until the next ordering. Cheap when few changed.
    void orderByUse();
    // Rows added or changed since the last ordering.
    std::size_t unordered() const { return hot_.size() + (rows() - orderedRows_); }
    // The ids of the rows ranked best for the ranking's text, best first, at most count of
    // them; the database still decides which of them match (LIKE's wildcards) and exist. When
    // at most limit rows hold the text (or its pinyin), each is ranked; otherwise the rows are
    // looked at in the order of their use, until no row left can rank among the best, but
    // never more than kMostLookedAt of them (the pages used least are left out then, as
    // Chromium leaves out pages not visited for long).
    static constexpr std::size_t kMostLookedAt = 20000;
    std::vector<std::int64_t> ranked(const SuggestionRanking& ranking, std::size_t limit,
                                     std::size_t count) const;
    std::size_t rows() const { return rowids_.size(); }
    // The highest row id added, 0 for none.
    std::int64_t lastRowid() const { return lastRowid_; }
    std::size_t bytes() const;

    // The rows whose texts hold the longest part of typed without LIKE wildcards ("%", "_"),
    // which every row that matches typed holds, when there are at most limit of them.
    // Nothing when there are more, or when typed has no such part: many rows match then, and
    // the database's scan in suggestion order stops after the first five.
    std::optional<std::vector<std::int64_t>> candidates(std::string_view typed,
                                                        std::size_t limit) const;

    // The part of typed that candidates() looks for, in lower case (empty when none).
    static std::string literalPart(std::string_view typed);

    // The rows whose title the pinyin pattern matches, when there are at most limit of them.
    // Either search looks for a text typed on from one asked before among that one's rows and
    // the rows added since.
    std::optional<std::vector<std::int64_t>> pinyinCandidates(const PinyinPattern& pattern,
                                                              std::size_t limit) const;

private:
    enum class Search { Literal, Pinyin };
    // A search through the rows that scan(first, last) names, or, when a text asked before
    // that goesOn(text before) gives its rows, through those that holds(position).
    template <typename GoesOn, typename Holds, typename Scan>
    std::optional<std::vector<std::int64_t>> search(Search kind, const std::string& text,
                                                    std::size_t limit, const GoesOn& goesOn,
                                                    const Holds& holds, const Scan& scan) const;
    // The positions of the rows of [first, last) that hold needle, at most limit + 1 of them.
    std::vector<std::int64_t> scan(const std::string& needle, std::size_t first, std::size_t last,
                                   std::size_t limit) const;
    // The positions of the rows of [first, last) whose title the pattern matches, at most
    // limit + 1 of them.
    std::vector<std::int64_t> scanTitles(const PinyinPattern& pattern, std::size_t first,
                                         std::size_t last, std::size_t limit) const;
    std::string_view title(std::size_t position) const;
    // The positions of the rows that hold text (nothing for more than limit).
    std::optional<std::vector<std::int64_t>> literalPositions(const std::string& text,
                                                              std::size_t limit) const;
    std::optional<std::vector<std::int64_t>> pinyinPositions(const PinyinPattern& pattern,
                                                             std::size_t limit) const;
    std::vector<std::int64_t> rowidsOf(const std::vector<std::int64_t>& positions) const;
    // Runs a scan of rows in parts at once when the index is large, the first sixteenth first:
    // nothing when that part alone tells of more than limit rows, or when all hold more.
    template <typename Scan>
    std::optional<std::vector<std::int64_t>> inParts(std::size_t limit, const Scan& scan) const;

    std::string text_;                 // rows' texts, each field ended by a zero byte
    std::vector<std::size_t> starts_;  // where each row's texts begin
    std::vector<std::int64_t> rowids_;
    // Each title's pinyin signature: most titles cannot match a pinyin text, and this tells so
    // without reading them.
    std::vector<std::array<std::uint64_t, 2>> signatures_;
    std::int64_t lastRowid_ = 0;
    std::vector<float> useKeys_;
    std::vector<bool> typedBefore_;
    // The rows by use as last ordered (the first orderedRows_ rows), those changed since in
    // hot_ and marked in moved_.
    std::vector<std::uint32_t> order_;
    std::size_t orderedRows_ = 0;
    std::vector<std::uint32_t> hot_;
    std::vector<bool> moved_;

    // What the last few searches found, the newest last.
    struct Found {
        Search kind;
        std::string text;
        std::size_t rows;  // the index's rows then
        std::vector<std::int64_t> positions;
    };
    mutable std::vector<Found> found_;
};

// Adds the history rows after the index's last row id, read through an open connection to the
// history database (rows are only ever added, with growing ids). False when they cannot be
// read. stop, when given, ends the reading early once it turns true.
bool addNewHistoryRows(sqlite3* connection, SuggestionIndex& index,
                       const std::atomic<bool>* stop = nullptr);
// Takes in the uses of pages visited at or after since (seconds), and moves since on to the
// latest visit read. Rows are read again from the same second on, none is missed.
void addUseChanges(sqlite3* connection, SuggestionIndex& index, std::int64_t& since);

}  // namespace tarvel
