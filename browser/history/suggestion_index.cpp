/*
 * Holds the url, title and initials of the history rows in one folded text buffer, with arrays
 * beside it indexed by the row's position, and turns a typed text into rowids. A search first
 * narrows the answer to an earlier text kept in found_ and otherwise scans the buffer, so even the
 * const searches write shared state. ranked() scores the rows found, or walks order_ from the most
 * used row down when too many hold the text. The loaders at the end fill the index from SQLite in
 * rising id order, which setUse() needs for its binary search. Rows added or changed after
 * orderByUse() are looked at separately until it runs again.
 */
#include "browser/history/suggestion_index.h"

#include <sqlite3.h>
#include <string.h>

#include <algorithm>
#include <ctime>
#include <future>
#include <thread>

#include "browser/history/page_use.h"
#include "browser/history/pinyin_match.h"
#include "browser/history/substring_search.h"
#include "browser/history/suggestion_rank.h"

namespace tarvel {
namespace {

// SQLite's LIKE folds ASCII letters only.
char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The zero byte ends the field: title() and ranked() find the fields by it, and a needle without
// zero bytes cannot match across two of them.
void appendFolded(std::string& out, std::string_view text) {
    for (char c : text) {
        out.push_back(foldAscii(c));
    }
    out.push_back('\0');
}

}  // namespace

// Everything indexed by position goes together, found_ included, as its positions would point at
// other rows after a refill. With lastRowid_ at 0 the next addNewHistoryRows() reads all ids above
// 0 again.
void SuggestionIndex::clear() {
    found_.clear();
    signatures_.clear();
    text_.clear();
    starts_.clear();
    rowids_.clear();
    lastRowid_ = 0;
    useKeys_.clear();
    typedBefore_.clear();
    order_.clear();
    orderedRows_ = 0;
    hot_.clear();
    moved_.clear();
}

// Rows must come in rising rowid order. The searches in found_ stay good, since each knows how
// many rows there were when it was made and later ones scan only the rows after that.
void SuggestionIndex::add(std::int64_t rowid, std::string_view url, std::string_view title,
                          std::string_view initials, float useKey, bool typedBefore) {
    starts_.push_back(text_.size());
    rowids_.push_back(rowid);
    signatures_.push_back(pinyinSignature(title));
    lastRowid_ = std::max(lastRowid_, rowid);
    appendFolded(text_, url);
    appendFolded(text_, title);
    appendFolded(text_, initials);
    useKeys_.push_back(useKey);
    typedBefore_.push_back(typedBefore);
    moved_.push_back(false);
}

// Changes a row's use but not its text, so found_ needs no update. A rowid that is not in the
// index is ignored.
void SuggestionIndex::setUse(std::int64_t rowid, float useKey, bool typedBefore) {
    const auto at = std::lower_bound(rowids_.begin(), rowids_.end(), rowid);
    if (at == rowids_.end() || *at != rowid) {
        return;
    }
    const auto position = static_cast<std::size_t>(at - rowids_.begin());
    if (useKeys_[position] == useKey && typedBefore_[position] == typedBefore) {
        return;
    }
    useKeys_[position] = useKey;
    typedBefore_[position] = typedBefore;
    // The row keeps its old place in order_, and moved_ tells ranked() to skip it there and take
    // it from hot_ instead. The flag also keeps a row changed twice from entering hot_ twice. Rows
    // from orderedRows_ on need no mark, being in no order yet.
    if (position < orderedRows_ && !moved_[position]) {
        moved_[position] = true;
        hot_.push_back(static_cast<std::uint32_t>(position));
    }
}

// Sorts only the changed and the new rows and merges them with the rest, which are still in order.
// With order_ 2, 0, 1, row 1 changed and row 3 new, rows 1 and 3 are sorted and merged into 2, 0.
void SuggestionIndex::orderByUse() {
    const auto byUse = [this](std::uint32_t a, std::uint32_t b) {
        // Between equal keys the later position, which has the greater rowid, goes first, as in
        // BestRows; ranked() may stop its walk early only because both agree.
        return useKeys_[a] > useKeys_[b] || (useKeys_[a] == useKeys_[b] && a > b);
    };
    std::vector<std::uint32_t> changed = hot_;
    for (std::size_t position = orderedRows_; position < rows(); ++position) {
        changed.push_back(static_cast<std::uint32_t>(position));
    }
    std::sort(changed.begin(), changed.end(), byUse);
    std::vector<std::uint32_t> kept;
    kept.reserve(rows());
    for (const std::uint32_t position : order_) {
        if (!moved_[position]) {
            kept.push_back(position);
        }
    }
    order_.clear();
    order_.reserve(rows());
    std::merge(kept.begin(), kept.end(), changed.begin(), changed.end(), std::back_inserter(order_),
               byUse);
    // Only now may the flags go, as the loop above needs them to leave the old places out. hot_
    // lists every marked row, so no flag stays behind.
    for (const std::uint32_t position : hot_) {
        moved_[position] = false;
    }
    hot_.clear();
    orderedRows_ = rows();
}

// Counts reserved memory, not used memory, and the flags as one bit a row; the remembered searches
// are not counted.
std::size_t SuggestionIndex::bytes() const {
    return text_.capacity() + starts_.capacity() * sizeof(std::size_t) +
           rowids_.capacity() * sizeof(std::int64_t) +
           signatures_.capacity() * sizeof(signatures_[0]) + useKeys_.capacity() * sizeof(float) +
           typedBefore_.capacity() / 8 + moved_.capacity() / 8 +
           order_.capacity() * sizeof(std::uint32_t) + hot_.capacity() * sizeof(std::uint32_t);
}

// Cuts a LIKE pattern at its wildcards and gives the longest piece, the first of equals, in lower
// case: «ab%Cde_f» gives «cde». A row that matches the whole pattern must hold this piece, but not
// the other way round. Empty means there is nothing to search for.
std::string SuggestionIndex::literalPart(std::string_view typed) {
    std::string_view longest;
    std::size_t from = 0;
    while (from <= typed.size()) {
        std::size_t to = typed.find_first_of("%_", from);
        if (to == std::string_view::npos) {
            to = typed.size();
        }
        if (to - from > longest.size()) {
            longest = typed.substr(from, to - from);
        }
        // At the end of the text this makes from one more than the size, which ends the loop; a
        // wildcard in last place still gets one round with an empty piece.
        from = to + 1;
    }
    std::string out;
    for (char c : longest) {
        out.push_back(foldAscii(c));
    }
    // A zero byte ends every field here, so such a part could match across fields.
    return out.find('\0') == std::string::npos ? out : std::string();
}

// Gives the positions in [first, last) of the rows that hold the needle in any field, rising, each
// once. It stops at limit + 1 rows, which is enough for the caller to see that there are too many;
// a result of at most limit rows is therefore complete.
std::vector<std::int64_t> SuggestionIndex::scan(const std::string& needle, std::size_t first,
                                                std::size_t last, std::size_t limit) const {
    std::vector<std::int64_t> found;
    const char* const base = text_.data();
    // A position past the last row becomes the end of the text, so an empty range of rows searches
    // nothing.
    std::size_t at = first < starts_.size() ? starts_[first] : text_.size();
    const std::size_t end = last < starts_.size() ? starts_[last] : text_.size();
    while (at < end && found.size() <= limit) {
        const std::size_t hit = findSubstring(std::string_view(base + at, end - at), needle);
        if (hit == std::string_view::npos) {
            break;
        }
        const std::size_t offset = at + hit;
        // The row is the last one to start at or before the hit: with starts 0, 40, 90 and a hit
        // at 57, upper_bound gives index 2, so the row is 1.
        const auto row = static_cast<std::size_t>(
            std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1);
        found.push_back(static_cast<std::int64_t>(row));
        // Goes on at the next row, so that further hits in this one do not count it again.
        at = row + 1 < starts_.size() ? starts_[row + 1] : text_.size();
    }
    return found;
}

// Gives the positions in rising order, or nothing when more than limit rows match. The scan must
// bear being run by several threads at once.
template <typename Scan>
std::optional<std::vector<std::int64_t>> SuggestionIndex::inParts(std::size_t limit,
                                                                  const Scan& scan) const {
    // A large index is searched in parts at once, one per processor (up to four).
    constexpr std::size_t kPartBytes = 8 << 20;
    // 20 MiB of text makes two parts, 100 MiB as many as there are processors, up to four.
    // hardware_concurrency() may return 0, and the inner clamp then keeps the upper bound at 1.
    const std::size_t parts =
        std::clamp<std::size_t>(text_.size() / kPartBytes, 1,
                                std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4));
    if (parts == 1) {
        std::vector<std::int64_t> found = scan(0, rows());
        return found.size() > limit ? std::nullopt : std::make_optional(std::move(found));
    }
    // The first sixteenth tells a text that many rows hold: such a search would stop only
    // after a good part of the index, and the scan in suggestion order finds five sooner.
    const std::size_t sampled = rows() / 16;
    std::vector<std::int64_t> found = scan(0, sampled);
    // Gives up when the sample, taken sixteenfold, foretells more than twice the limit: for a
    // limit of 1000, 126 rows (2016) are too many and 125 (2000) are not. The factor of two allows
    // for hits that crowd into the oldest rows.
    if (found.size() * 16 > limit * 2) {
        return std::nullopt;
    }
    {
        const std::size_t rest = rows() - sampled;
        std::vector<std::future<std::vector<std::int64_t>>> pieces;
        // Part 0 is left to this thread. The borders of neighbours come from the same formula, so
        // no row is missed or read twice: 100 rows in three parts are cut at 33 and 66.
        for (std::size_t part = 1; part < parts; ++part) {
            // The threads use the locals by reference. That holds even when an exception leaves
            // this block, as the destructor of a future from std::async waits for its thread.
            pieces.push_back(std::async(std::launch::async, [&, part] {
                return scan(sampled + rest * part / parts, sampled + rest * (part + 1) / parts);
            }));
        }
        const std::vector<std::int64_t> first = scan(sampled, sampled + rest / parts);
        found.insert(found.end(), first.begin(), first.end());
        // Joined in the order of the parts, not of their finishing, which keeps the positions
        // rising.
        for (auto& piece : pieces) {
            const std::vector<std::int64_t> more = piece.get();
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    if (found.size() > limit) {
        return std::nullopt;
    }
    return found;
}

// Both kinds of search run through here: goesOn tells whether an earlier text's rows include all
// of this one's, holds tests one row, and scan searches a range of rows. Nothing is returned when
// more than limit rows match, and then nothing is remembered, since the list would not be
// complete.
template <typename GoesOn, typename Holds, typename Scan>
std::optional<std::vector<std::int64_t>> SuggestionIndex::search(
    Search kind, const std::string& text, std::size_t limit, const GoesOn& goesOn,
    const Holds& holds, const Scan& scan) const {
    // The largest text asked before that this one goes on from: only its rows, and the rows
    // added since, can match this one.
    const Found* before = nullptr;
    for (const Found& found : found_) {
        if (found.kind == kind && goesOn(found.text) &&
            (before == nullptr || found.text.size() > before->text.size())) {
            before = &found;
        }
    }
    std::optional<std::vector<std::int64_t>> positions;
    if (before != nullptr) {
        std::vector<std::int64_t> found;
        for (const std::int64_t position : before->positions) {
            if (holds(static_cast<std::size_t>(position))) {
                found.push_back(position);
            }
        }
        // The earlier answer knows nothing of rows added after it was made. They have higher
        // positions, so appending them keeps the order.
        const std::vector<std::int64_t> added = scan(before->rows, rows());
        found.insert(found.end(), added.begin(), added.end());
        if (found.size() <= limit) {
            positions = std::move(found);
        }
    } else {
        positions = inParts(limit, scan);
    }
    if (!positions) {
        return std::nullopt;
    }
    // At most eight answers are kept and the oldest goes first. The erase ends the life of what
    // before points to, so before must not be used from here on.
    if (found_.size() >= 8) {
        found_.erase(found_.begin());
    }
    // The row count is stored with the answer, so that a later search knows where its scan must
    // begin.
    found_.push_back({kind, text, rows(), *positions});
    return positions;
}

std::vector<std::int64_t> SuggestionIndex::rowidsOf(
    const std::vector<std::int64_t>& positions) const {
    std::vector<std::int64_t> rowids;
    rowids.reserve(positions.size());
    for (const std::int64_t position : positions) {
        rowids.push_back(rowids_[static_cast<std::size_t>(position)]);
    }
    return rowids;
}

// Nothing means that the index cannot narrow the search, because the text has no literal part or
// too many rows hold it; an empty list means that no row matches. The rows are only candidates, as
// just the longest piece of the pattern was tested.
std::optional<std::vector<std::int64_t>> SuggestionIndex::candidates(std::string_view typed,
                                                                     std::size_t limit) const {
    const std::string needle = literalPart(typed);
    if (needle.empty()) {
        return std::nullopt;
    }
    auto positions = literalPositions(needle, limit);
    if (!positions) {
        return std::nullopt;
    }
    return rowidsOf(*positions);
}

// The needle is compared byte for byte with folded text, so it must be folded too.
std::optional<std::vector<std::int64_t>> SuggestionIndex::literalPositions(
    const std::string& needle, std::size_t limit) const {
    return search(
        Search::Literal, needle, limit,
        // every row that holds this text holds any part of it
        [&](const std::string& before) { return needle.find(before) != std::string::npos; },
        [&](std::size_t position) {
            const std::size_t end =
                position + 1 < starts_.size() ? starts_[position + 1] : text_.size();
            return findSubstring(
                       std::string_view(text_).substr(starts_[position], end - starts_[position]),
                       needle) != std::string_view::npos;
        },
        [&](std::size_t first, std::size_t last) { return scan(needle, first, last, limit); });
}

// The title starts after the url's zero byte, and its own zero byte ends the view.
std::string_view SuggestionIndex::title(std::size_t position) const {
    const char* url = text_.data() + starts_[position];
    return url + ::strlen(url) + 1;
}

std::vector<std::int64_t> SuggestionIndex::scanTitles(const PinyinPattern& pattern,
                                                      std::size_t first, std::size_t last,
                                                      std::size_t limit) const {
    std::vector<std::int64_t> found;
    for (std::size_t row = first; row < last && found.size() <= limit; ++row) {
        // The signature is tested first because it is two words per row, while matches() has to
        // read the title.
        if (pattern.mayMatch(signatures_[row]) && pattern.matches(title(row))) {
            found.push_back(static_cast<std::int64_t>(row));
        }
    }
    return found;
}

std::optional<std::vector<std::int64_t>> SuggestionIndex::pinyinCandidates(
    const PinyinPattern& pattern, std::size_t limit) const {
    auto positions = pinyinPositions(pattern, limit);
    if (!positions) {
        return std::nullopt;
    }
    return rowidsOf(*positions);
}

// Only an earlier text that begins this one will do, not one from its middle as in the literal
// search: a match starts at a syllable's beginning, so a title named by «beijing» need not be
// named by «eijing».
std::optional<std::vector<std::int64_t>> SuggestionIndex::pinyinPositions(
    const PinyinPattern& pattern, std::size_t limit) const {
    const std::string& text = pattern.text();
    return search(
        Search::Pinyin, text, limit,
        // what a text names, every text it begins also names
        [&](const std::string& before) { return text.starts_with(before); },
        [&](std::size_t position) { return pattern.matches(title(position)); },
        [&](std::size_t first, std::size_t last) {
            return scanTitles(pattern, first, last, limit);
        });
}

namespace {

// The best ranked rows so far, best first: more points, then more use, then the newer row.
class BestRows {
public:
    explicit BestRows(std::size_t count) : count_(count) {}
    struct Row {
        int score;
        float useKey;
        std::int64_t rowid;
        bool operator>(const Row& other) const {
            return score != other.score     ? score > other.score
                   : useKey != other.useKey ? useKey > other.useKey
                                            : rowid > other.rowid;
        }
    };
    void offer(const Row& row) {
        // A row that does not beat the last one is dropped, which also spares the insert. The list
        // must not be empty when full, so count_ has to be at least 1.
        if (full() && !(row > rows_.back())) {
            return;
        }
        rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, std::greater<>()), row);
        if (rows_.size() > count_) {
            rows_.pop_back();
        }
    }
    // True when a row of at most these points, use and id cannot be among the best.
    bool shuts(int most, float useKey, std::int64_t rowid) const {
        // The comparison is strict: a row that could just equal the last one is not shut out.
        return full() && rows_.back() > Row{most, useKey, rowid};
    }
    bool full() const { return rows_.size() >= count_; }
    std::vector<std::int64_t> rowids() const {
        std::vector<std::int64_t> out;
        for (const Row& row : rows_) {
            out.push_back(row.rowid);
        }
        return out;
    }

private:
    std::size_t count_;
    std::vector<Row> rows_;
};

}  // namespace

// Gives up to count rowids, best first, scored by how the text matches plus how much the page is
// used. When at most limit rows match, each is considered; otherwise the rows are walked by
// falling use until none further down can enter the list.
std::vector<std::int64_t> SuggestionIndex::ranked(const SuggestionRanking& ranking,
                                                  std::size_t limit, std::size_t count) const {
    // Room for at least one row, since BestRows reads its last row as soon as it is full.
    BestRows best(std::max<std::size_t>(count, 1));
    const std::string& literal = ranking.literal();
    const PinyinPattern* pattern = ranking.pattern();
    const auto fields = [this](std::size_t position) {
        const char* url = text_.data() + starts_[position];
        const std::size_t urlSize = ::strlen(url);
        const char* title = url + urlSize + 1;
        const std::size_t titleSize = ::strlen(title);
        const char* initials = title + titleSize + 1;
        return std::array<std::string_view, 3>{std::string_view(url, urlSize),
                                               std::string_view(title, titleSize),
                                               std::string_view(initials)};
    };
    // Ranks a row that may hold the text; the title's pinyin, the dearest part, only when the
    // row could still be among the best with it.
    const auto consider = [&](std::size_t position) {
        const float key = useKeys_[position];
        const std::int64_t rowid = rowids_[position];
        // Costs no look at the text. It relies on mostFor() being no less than any score a row of
        // this use can reach.
        if (best.shuts(ranking.mostFor(key), key, rowid)) {
            return;
        }
        const auto [url, title, initials] = fields(position);
        const int use = ranking.usePoints(key, typedBefore_[position]);
        int match = literal.empty() ? SuggestionRanking::kOtherwise
                                    : ranking.literalPoints(url, title, initials);
        // Pinyin is tried only when it could give more than the literal match did, when that could
        // still bring the row into the list, and when the signature does not rule the title out.
        if (pattern != nullptr && match < ranking.mostPinyinPoints() &&
            !best.shuts(ranking.mostPinyinPoints() + use, key, rowid) &&
            pattern->mayMatch(signatures_[position])) {
            match = std::max(match, ranking.pinyinPoints(title));
        }
        // Use alone never brings a row in: without points for the match it is not offered.
        if (match > 0) {
            best.offer({match + use, key, rowid});
        }
    };
    // Taking the most used rows first fills the list with high scores early, so that shuts() can
    // turn away more of the rest. The order of equal keys does not matter, as BestRows settles it
    // by rowid.
    const auto byUse = [this](std::int64_t a, std::int64_t b) {
        return useKeys_[static_cast<std::size_t>(a)] > useKeys_[static_cast<std::size_t>(b)];
    };

    // Few rows hold the text: each of them is ranked, the most used first.
    std::optional<std::vector<std::int64_t>> positions;
    if (!literal.empty()) {
        positions = literalPositions(literal, limit);
    }
    if (positions && pattern != nullptr) {
        const auto named = pinyinPositions(*pattern, limit);
        if (named) {
            positions->insert(positions->end(), named->begin(), named->end());
            // A row found both by its text and by its pinyin must be left in once, or it would
            // take two places in the list.
            std::sort(positions->begin(), positions->end());
            positions->erase(std::unique(positions->begin(), positions->end()), positions->end());
        } else {
            // The literal rows alone would leave out those named only by pinyin, so the walk by
            // use has to answer instead.
            positions.reset();
        }
    }
    if (positions) {
        std::sort(positions->begin(), positions->end(), byUse);
        for (const std::int64_t position : *positions) {
            consider(static_cast<std::size_t>(position));
        }
        return best.rowids();
    }

    // Many do: the rows in the order of their use, those changed since the ordering first.
    for (const std::uint32_t position : hot_) {
        consider(position);
    }
    // Rows added since the ordering are not in order_ at all.
    for (std::size_t position = orderedRows_; position < rows(); ++position) {
        consider(position);
    }
    std::size_t looked = 0;
    for (const std::uint32_t position : order_) {
        if (moved_[position]) {
            continue;
        }
        // Stops after kMostLookedAt rows that were not skipped, or at the first row whose highest
        // possible score falls short. The second test holds for all later rows too, as order_ goes
        // by falling key and, between equals, by falling rowid.
        if (++looked > kMostLookedAt || best.shuts(ranking.mostFor(useKeys_[position]),
                                                   useKeys_[position], rowids_[position])) {
            break;  // every row from here on is used less
        }
        consider(position);
    }
    return best.rowids();
}

// Adds the rows with ids above the index's last one. True only when all were read; after a stop or
// an error the rows added so far stay, and the next call goes on behind them.
bool addNewHistoryRows(sqlite3* connection, SuggestionIndex& index, const std::atomic<bool>* stop) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_stmt* uses = nullptr;
    if (connection == nullptr ||
        sqlite3_prepare_v2(connection,
                           "SELECT id, zurl, ztittle, zpiny, zint, ztime FROM bglist WHERE id > ? "
                           "ORDER BY id",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    // The rows' uses, read beside them in the same order (a file without them has none).
    if (sqlite3_prepare_v2(connection,
                           "SELECT id, zweight, zlast, ztyped FROM bgpage WHERE id > ? ORDER BY id",
                           -1, &uses, nullptr) != SQLITE_OK) {
        sqlite3_finalize(uses);
        uses = nullptr;
    }
    sqlite3_bind_int64(statement, 1, index.lastRowid());
    bool moreUses = false;
    if (uses != nullptr) {
        sqlite3_bind_int64(uses, 1, index.lastRowid());
        // The second statement always stands on the next use not yet passed, so it is stepped once
        // before the loop.
        moreUses = sqlite3_step(uses) == SQLITE_ROW;
    }
    const auto text = [statement](int column) {
        // The text is asked for before its size, because sqlite3_column_text may convert the value
        // and so change the byte count. The view lasts only until the next step; add() copies it
        // into the buffer in time.
        const auto* bytes = sqlite3_column_text(statement, column);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        return bytes != nullptr ? std::string_view(reinterpret_cast<const char*>(bytes), size)
                                : std::string_view();
    };
    // Read once, so that all rows of this run are reckoned from the same moment.
    const std::int64_t now = std::time(nullptr);
    int result = SQLITE_ROW;
    for (int n = 0; (result = sqlite3_step(statement)) == SQLITE_ROW; ++n) {
        // Looked at on the first row and every 4096th after it. The row just read is not added, so
        // lastRowid() stays below it and the next call reads it again.
        if (stop != nullptr && n % 4096 == 0 && *stop) {
            break;
        }
        const std::int64_t rowid = sqlite3_column_int64(statement, 0);
        // Both statements go by rising id, so one pass pairs them: with uses for 5 and 9 and
        // history rows 5, 7, 9, row 7 finds the use of 9 waiting and has none of its own.
        while (moreUses && sqlite3_column_int64(uses, 0) < rowid) {
            moreUses = sqlite3_step(uses) == SQLITE_ROW;
        }
        float key = 0;
        bool typed = false;
        if (moreUses && sqlite3_column_int64(uses, 0) == rowid) {
            key = page_use::key(sqlite3_column_double(uses, 1), sqlite3_column_int64(uses, 2));
            typed = sqlite3_column_int64(uses, 3) > 0;
        } else {
            // Without a stored use the key is worked out from the history row's own zint and
            // ztime, and the page counts as not typed.
            key = page_use::keyOfStoredPage(sqlite3_column_int64(statement, 4), text(5), now);
        }
        index.add(rowid, text(1), text(2), text(3), key, typed);
    }
    sqlite3_finalize(statement);
    sqlite3_finalize(uses);
    return result == SQLITE_DONE;
}

// Brings in the uses changed since the last call and moves since forward to the latest one seen.
// Rows not yet in the index are passed over by setUse(); addNewHistoryRows() reads their use when
// it adds them. If the query cannot be prepared, since stays as it was.
void addUseChanges(sqlite3* connection, SuggestionIndex& index, std::int64_t& since) {
    sqlite3_stmt* statement = nullptr;
    if (connection == nullptr ||
        sqlite3_prepare_v2(connection,
                           "SELECT id, zweight, zlast, ztyped FROM bgpage WHERE zlast >= ?", -1,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    // The query takes in the time since itself, as another use may have been stored in the same
    // moment after the last call. Rows read twice cost little, for setUse() ignores equal values.
    sqlite3_bind_int64(statement, 1, since);
    std::int64_t latest = since;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t last = sqlite3_column_int64(statement, 2);
        latest = std::max(latest, last);
        index.setUse(sqlite3_column_int64(statement, 0),
                     page_use::key(sqlite3_column_double(statement, 1), last),
                     sqlite3_column_int64(statement, 3) > 0);
    }
    sqlite3_finalize(statement);
    since = latest;
}

}  // namespace tarvel
