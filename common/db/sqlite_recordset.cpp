#include "common/db/sqlite_recordset.h"

#include <sqlite3.h>
#include <strings.h>

#include <optional>

#include "common/db/pending_events.h"

namespace tarvel {
namespace {

// Null means either a compile error or a text without any statement in it. Only the first
// statement of sql is compiled.
sqlite3_stmt* prepare(sqlite3* connection, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // The length counts the terminating zero, as SQLite allows.
    if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size() + 1), &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// A null statement gives SQLITE_MISUSE, which is neither a row nor the end, so callers handle a
// failed prepare like a failed step.
int step(sqlite3_stmt* statement) {
    return statement != nullptr ? sqlite3_step(statement) : SQLITE_MISUSE;
}

// Changes ASCII letters only. Multi-byte UTF-8 stays whole and the length stays the same, so
// positions found in the result are valid in the original text.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The statement text with condition added to it: into every "where" (any letter case), or as
// a new where clause after the table that follows the first "from ".
std::optional<std::string> withCondition(const std::string& text, std::string_view condition) {
    const std::string cond(condition);
    const std::string lower = lowered(text);
    if (lower.find("where") != std::string::npos) {
        std::string out;
        std::size_t from = 0;
        for (auto at = lower.find("where"); at != std::string::npos;
             at = lower.find("where", from)) {
            // The condition goes in front of the existing one: "from t where a=1" with b=2 becomes
            // "from t where b=2 and  a=1".
            out += text.substr(from, at - from) + "where " + cond + " and ";
            // 5 is the length of "where"; searching on from here keeps a "where" inside the added
            // condition from being matched.
            from = at + 5;
        }
        return out + text.substr(from);
    }
    const auto split = text.find("from ");
    if (split == std::string::npos) {
        return std::nullopt;
    }
    const std::string head = text.substr(0, split);
    std::string tail = text.substr(split + 5);
    // Blanks before the table name have to go, or the search below would find one of them and put
    // the clause in front of the table.
    tail.erase(0, tail.find_first_not_of(' ') == std::string::npos ? tail.size()
                                                                   : tail.find_first_not_of(' '));
    // Later "from " pieces are joined back unchanged; only the first one gets the clause.
    const auto nextFrom = tail.find("from ");
    std::string first = tail.substr(0, nextFrom);
    const std::string rest = nextFrom == std::string::npos ? "" : tail.substr(nextFrom);
    // The first blank ends the table name: "t order by a" with b=2 becomes "t where b=2 order by
    // a". With no blank the table name is the whole piece and the clause is appended.
    const auto blank = first.find(' ');
    if (blank == std::string::npos) {
        first += " where " + cond + " ";
    } else {
        first.replace(blank, 1, " where " + cond + " ");
    }
    return head + "from " + first + rest;
}

}  // namespace

SqliteRecordset::~SqliteRecordset() {
    finalize();
}

// Clearing the pointer makes a second call harmless, so the open methods, the destructor and
// close() can follow one another in any order.
void SqliteRecordset::finalize() {
    if (statement_ != nullptr) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

bool SqliteRecordset::bindDatabase(const SqliteDatabase& database) {
    return bindHandle(database.handle());
}

// The returned object shares this connection, so calling close() on it ends the connection for
// this record set too.
SqliteDatabase SqliteRecordset::database() const {
    SqliteDatabase database;
    database.attachHandle(connection_);
    return database;
}

// A null handle is stored as well, but gives false because SQLite reports SQLITE_NOMEM for it.
bool SqliteRecordset::bindHandle(sqlite3* handle) {
    connection_ = handle;
    return sqlite3_errcode(connection_) != SQLITE_NOMEM;
}

// Runs the whole query once more and loads all its rows just to count them, so opening a large
// result costs time and memory. The count is a snapshot: later changes to the table do not update
// it. On failure the -1 values set by the caller remain.
bool SqliteRecordset::countRows(const std::string& sql) {
    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    char* error = nullptr;
    const int rc = sqlite3_get_table(connection_, sql.c_str(), &table, &rows, &columns, &error);
    sqlite3_free_table(table);
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
        return false;
    }
    rowCount_ = rows;
    columnCount_ = columns;
    // The caller has already stepped statement_ once, so it stands on row 0.
    position_ = 0;
    return true;
}

// Any isStatement other than 1 means that sql is a table name. True means the statement ran, not
// that it found rows: an insert or an empty select also gives true, with the record count left at
// -1.
bool SqliteRecordset::openQuery(std::string_view sql, int isStatement,
                                const std::array<std::string, 3>& values,
                                const std::vector<int>& flags) {
    finalize();
    const std::string text =
        isStatement == 1 ? std::string(sql) : "Select * From " + std::string(sql);
    position_ = -1;
    rowCount_ = -1;
    statement_ = prepare(connection_, text);
    // Only whether flags is empty matters; its contents are not read.
    if (statement_ != nullptr && !flags.empty()) {
        // Values are UTF-8 already, so the per-value conversion flag changes nothing. SQLite
        // keeps its own copy: the statement may be stepped again long after this call.
        for (int i = 0; i < 3; ++i) {
            const std::string& value = values[static_cast<std::size_t>(i)];
            if (sqlite3_bind_blob(statement_, i + 1, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK) {
                // SQLite reports a range error once the statement has fewer than three parameters.
                // The loop just ends there, and the values bound so far stay.
                break;
            }
        }
    }
    const int rc = step(statement_);
    if (rc == SQLITE_DONE) {
        // With no row there is nothing to narrow, and the empty text makes filter() return false.
        statementText_.clear();
    } else if (rc == SQLITE_ROW) {
        statementText_ = text;
        countRows(text);
    }
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool SqliteRecordset::openOrdered(std::string_view table, std::string_view orderBy) {
    return openSimple("Select * From " + std::string(table) + " ORDER BY " + std::string(orderBy));
}

bool SqliteRecordset::openWhere(std::string_view table, std::string_view condition) {
    return openSimple("Select * From " + std::string(table) + " Where " + std::string(condition));
}

// Stricter than openQuery(): a query without rows gives false, though the statement stays
// prepared. openOrdered() and openWhere() inherit this, so false can mean an error or simply no
// match.
bool SqliteRecordset::openSimple(std::string_view sql) {
    const std::string text(sql);
    finalize();
    position_ = -1;
    rowCount_ = -1;
    statement_ = prepare(connection_, text);
    if (statement_ == nullptr || step(statement_) != SQLITE_ROW) {
        return false;
    }
    statementText_ = text;
    return countRows(text);
}

// sqlite3_finalize returns the error of the statement's latest step, so a code other than
// SQLITE_OK need not come from closing. With nothing open it is SQLITE_OK.
int SqliteRecordset::close() {
    const int rc = sqlite3_finalize(statement_);
    statement_ = nullptr;
    return rc;
}

// Filters add up, because the narrowed text replaces statementText_: a=1 followed by b=2 keeps
// only rows that meet both. If the new query fails or finds nothing, the old statement, its row
// and its counts stay untouched.
bool SqliteRecordset::filter(std::string_view condition) {
    if (statement_ == nullptr || statementText_.empty()) {
        return false;
    }
    // Runs the current text again, including conditions merged by earlier calls, and returns to
    // its first row.
    if (condition.empty()) {
        return openSimple(std::string(statementText_));
    }
    const auto text = withCondition(statementText_, condition);
    if (!text) {
        return false;
    }
    // Tried on a separate statement, with local counts instead of countRows(), so that nothing of
    // the current result is lost before the new one is accepted.
    sqlite3_stmt* candidate = prepare(connection_, *text);
    if (step(candidate) == SQLITE_ROW) {
        char** table = nullptr;
        int rows = 0;
        int columns = 0;
        const int rc =
            sqlite3_get_table(connection_, text->c_str(), &table, &rows, &columns, nullptr);
        sqlite3_free_table(table);
        if (rc == SQLITE_OK && rows >= 1) {
            finalize();
            statement_ = candidate;
            statementText_ = *text;
            // The candidate has been stepped once by the test above, so it already stands on its
            // first row.
            position_ = 0;
            rowCount_ = rows;
            columnCount_ = columns;
            return true;
        }
    }
    sqlite3_finalize(candidate);
    return false;
}

int SqliteRecordset::changes() const {
    return connection_ != nullptr ? sqlite3_changes(connection_) : 0;
}

// sqlite3_data_count is 0 whenever the statement is not on a row, so position_ has to tell the two
// ends apart. A query opened without rows counts as before the first.
bool SqliteRecordset::isBeforeFirst() const {
    return sqlite3_data_count(statement_) == 0 && position_ == -1;
}

bool SqliteRecordset::isAfterLast() const {
    return sqlite3_data_count(statement_) == 0 && position_ == -2;
}

// Rows are zero-based. SQLite only steps forward, so going back restarts the query: from row 5 to
// row 2 takes a reset and 3 steps, from row 2 to row 5 just 3 steps, and the current row none.
// Moving backwards through a long result therefore costs more with each row.
bool SqliteRecordset::moveTo(int row) {
    if (row < 0 || row >= rowCount_) {
        // Leaving the range resets the statement, so no row is current and the next valid move
        // starts from the beginning. While rowCount_ is -1, every row is out of range.
        sqlite3_reset(statement_);
        position_ = row < 0 ? -1 : -2;
        return false;
    }
    int steps = 0;
    if (row < position_) {
        if (sqlite3_reset(statement_) != SQLITE_OK) {
            position_ = -1;
            return false;
        }
        steps = row + 1;
    } else {
        // The statement was reset when -2 was set, so it really stands before the first row.
        // Counting from -1 gives 1 step to row 0, where -2 would give 2.
        if (position_ == -2) {
            position_ = -1;
        }
        steps = row - position_;
    }
    for (int k = 0; k < steps; ++k) {
        // Fewer rows than counted, or an error such as a locked database, ends the move. Position
        // and statement both go back to the start so that they still agree.
        if (step(statement_) != SQLITE_ROW) {
            position_ = -1;
            sqlite3_reset(statement_);
            return false;
        }
        if (k + 1 < steps) {
            // position_ still holds the old row while the hook runs, so code reached from it must
            // not move, filter or close this record set. The last step makes no call, and a move
            // by a single row never does.
            processPendingEvents();
        }
    }
    position_ = row;
    return true;
}

int SqliteRecordset::columnCount() const {
    return statement_ != nullptr ? sqlite3_column_count(statement_) : 0;
}

std::string SqliteRecordset::columnName(int column) const {
    const char* name = statement_ != nullptr ? sqlite3_column_name(statement_, column) : nullptr;
    return name != nullptr ? name : "";
}

// SQLite knows a declared type only for a result column taken directly from a table; an expression
// such as count(*) gives an empty string.
std::string SqliteRecordset::columnDeclType(int column) const {
    const char* type =
        statement_ != nullptr ? sqlite3_column_decltype(statement_, column) : nullptr;
    return type != nullptr ? type : "";
}

// The match is exact, including letter case, and the first of several columns with the same name
// wins. Without a statement the count is 0 and the result -1.
int SqliteRecordset::columnIndex(std::string_view name) const {
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(statement_, i);
        if (columnName != nullptr && name == columnName) {
            return i;
        }
    }
    return -1;
}

DbValue SqliteRecordset::readValue(std::string_view name, int column) const {
    const int index = name.empty() ? column : columnIndex(name);
    if (statement_ == nullptr || index < 0 || index >= columnCount()) {
        return {};
    }
    // SQLite gives the declared type as the statement that made the table spelled it, and
    // newer versions spell the types they add themselves in capitals.
    const bool blob = strcasecmp(columnDeclType(index).c_str(), "blob") == 0;
    const auto* data = static_cast<const std::uint8_t*>(
        blob ? sqlite3_column_blob(statement_, index) : sqlite3_column_text(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    if (blob) {
        return data != nullptr ? DbBytes(data, data + size) : DbBytes();
    }
    return data != nullptr
               ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
               : std::string();
}

// The result tells an unknown column from one that is merely empty, which the value alone may not
// show.
bool SqliteRecordset::readValueInto(std::string_view name, int column, DbValue& out) const {
    out = readValue(name, column);
    const int index = name.empty() ? column : columnIndex(name);
    return statement_ != nullptr && index >= 0 && index < columnCount();
}

// True means that the column exists; an SQL null also gives true, with empty text. The other read
// methods by name report the same way. The length comes from SQLite, so text with zero bytes
// inside is kept whole.
bool SqliteRecordset::readText(std::string_view name, std::string& out) const {
    const int index = columnIndex(name);
    out.clear();
    if (statement_ != nullptr && index >= 0) {
        const auto* text = sqlite3_column_text(statement_, index);
        const int size = sqlite3_column_bytes(statement_, index);
        if (text != nullptr) {
            out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
        }
    }
    return statement_ != nullptr && index >= 0;
}

// SQLite converts what is stored: null and text that is not a number give 0, and a larger integer
// keeps its low 32 bits, so 4294967297 reads as 1. readInt64() avoids that.
bool SqliteRecordset::readInt(std::string_view name, std::int32_t& out) const {
    const int index = columnIndex(name);
    out = statement_ != nullptr && index >= 0 ? sqlite3_column_int(statement_, index) : 0;
    return statement_ != nullptr && index >= 0;
}

bool SqliteRecordset::readInt64(std::string_view name, std::int64_t& out) const {
    const int index = columnIndex(name);
    out = statement_ != nullptr && index >= 0 ? sqlite3_column_int64(statement_, index) : 0;
    return statement_ != nullptr && index >= 0;
}

bool SqliteRecordset::readDouble(std::string_view name, double& out) const {
    const int index = columnIndex(name);
    out = statement_ != nullptr && index >= 0 ? sqlite3_column_double(statement_, index) : 0.0;
    return statement_ != nullptr && index >= 0;
}

bool SqliteRecordset::readFloat(std::string_view name, float& out) const {
    double value = 0.0;
    const bool known = readDouble(name, value);
    out = static_cast<float>(value);
    return known;
}

// Takes the stored bytes whatever the declared type. SQLite returns a null pointer for an empty
// blob as well as for null, so both give an empty result.
bool SqliteRecordset::readBytes(std::string_view name, DbBytes& out) const {
    const int index = columnIndex(name);
    out.clear();
    if (statement_ != nullptr && index >= 0) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
        const int size = sqlite3_column_bytes(statement_, index);
        if (data != nullptr) {
            out.assign(data, data + size);
        }
    }
    return statement_ != nullptr && index >= 0;
}

bool SqliteRecordset::readBool(std::string_view name, bool& out) const {
    std::string text;
    const bool known = readText(name, text);
    // Compared exactly, so an integer 1 is true through its text "1", while "TRUE", "2" and null
    // are false.
    out = text == "1" || text == "yes" || text == "on" || text == "true" || text == "真";
    return known;
}

bool SqliteRecordset::readDateTime(std::string_view name, DateTime& out) const {
    std::string text;
    const bool known = readText(name, text);
    // Text that is no valid date leaves out all zero, yet the result is still true if the column
    // exists; callers have to look at out itself.
    parseDateTime(text, out);
    return known;
}

// Independent of the open statement and its position. On failure rows, columns and table keep
// their former contents.
bool SqliteRecordset::readTable(std::string_view sql, int& rows, int& columns,
                                std::vector<std::vector<std::string>>& table) {
    const std::string text(sql);
    char** cells = nullptr;
    int resultRows = 0;
    int resultColumns = 0;
    if (sqlite3_get_table(connection_, text.c_str(), &cells, &resultRows, &resultColumns,
                          nullptr) != SQLITE_OK) {
        sqlite3_free_table(cells);
        return false;
    }
    table.clear();
    if (resultRows >= 1 && resultColumns >= 1) {
        // The first row holds the column names, so 2 data rows give rows = 3. A query without data
        // gives an empty table and rows = 0, with no names either.
        rows = resultRows + 1;
        columns = resultColumns;
        table.assign(static_cast<std::size_t>(rows), {});
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The cells come as one flat array, row by row: with 3 columns, row 1 and column 2
                // is cell 5. An SQL null becomes an empty string.
                const char* cell = cells[r * columns + c];
                table[static_cast<std::size_t>(r)].emplace_back(cell != nullptr ? cell : "");
            }
        }
    } else {
        rows = resultRows;
        columns = resultColumns;
    }
    sqlite3_free_table(cells);
    return true;
}

// Ends the current query, and the finished update takes its place, so there are no rows to move
// through afterwards. Without a condition every row of the table is updated, and changes() also
// counts rows that did not contain oldText.
bool SqliteRecordset::replaceInColumn(std::string_view table, std::string_view column,
                                      std::string_view oldText, std::string_view newText,
                                      std::string_view condition) {
    finalize();
    position_ = -1;
    rowCount_ = -1;
    const std::string c(column);
    // The texts are bound; the table, column and condition are the caller's own statement text.
    std::string sql = "UPDATE " + std::string(table) + " SET " + c + "=replace(" + c + ", ?, ?)";
    if (!condition.empty()) {
        sql += " WHERE " + std::string(condition);
    }
    statement_ = prepare(connection_, sql);
    if (statement_ == nullptr) {
        return false;
    }
    sqlite3_bind_text(statement_, 1, oldText.data(), static_cast<int>(oldText.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(statement_, 2, newText.data(), static_cast<int>(newText.size()),
                      SQLITE_TRANSIENT);
    return step(statement_) == SQLITE_DONE;
}

// out is written only when exactly one row matches. True means that the query compiled and column
// is not -1, even with no match or several, so callers should set out beforehand to recognize that
// case.
bool SqliteRecordset::readIntWhere(std::string_view table, std::string_view condition,
                                   std::int32_t& out, int column) {
    if (openWhere(table, condition) && rowCount_ == 1) {
        out = sqlite3_column_int(statement_, column);
    }
    return column != -1 && statement_ != nullptr;
}

// Replaces the query that was open; on a match the record set stays on the first matching row.
bool SqliteRecordset::existsWhere(std::string_view table, std::string_view condition) {
    return openWhere(table, condition) && rowCount_ > 0;
}

// Parameters appear as ? and not as their bound values.
std::string SqliteRecordset::statementSql() const {
    const char* sql = statement_ != nullptr ? sqlite3_sql(statement_) : nullptr;
    return sql != nullptr ? sql : "";
}

int SqliteRecordset::columnBytes(int column) const {
    return statement_ != nullptr ? sqlite3_column_bytes(statement_, column) : 0;
}

// Here current counts from 1, unlike the rows of moveTo(). The first pair of flags is set at the
// first record and the second pair at the last: with 5 records, 1 gives 1,1,0,0, then 3 gives all
// 0, and 5 gives 0,0,1,1. With at most one record all four are set.
void SqliteRecordset::navigationState(int current, int count, std::array<int, 4>& flags) {
    if (count <= 1) {
        flags = {1, 1, 1, 1};
    } else if (current == 1) {
        flags = {1, 1, 0, 0};
    } else if (current == count) {
        flags = {0, 0, 1, 1};
    } else if (current > count) {
        // A position past the end leaves flags as the caller passed them.
        return;
    } else {
        flags = {0, 0, 0, 0};
    }
}

}  // namespace tarvel
