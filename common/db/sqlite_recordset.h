#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/db/date_time.h"
#include "common/db/sqlite_database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tarvel {

using DbBytes = std::vector<std::uint8_t>;

// A column value: nothing, text, or the bytes of a column declared "Blob".
using DbValue = std::variant<std::monostate, std::string, DbBytes>;

// Runs one statement at a time on a borrowed connection and walks its rows by position.
// After a statement gives its first row, the same text runs once more as a whole table to
// count rows and columns; going backwards re-runs the statement from its start.
//
// Positions: 0 .. recordCount() - 1, -1 before the first row, -2 after the last one.
// Column names are compared exactly, letter case included.
class SqliteRecordset {
public:
    SqliteRecordset() = default;
    ~SqliteRecordset();
    SqliteRecordset(const SqliteRecordset&) = delete;
    SqliteRecordset& operator=(const SqliteRecordset&) = delete;

    bool bindDatabase(const SqliteDatabase& database);
    SqliteDatabase database() const;
    bool bindHandle(sqlite3* handle);

    // isStatement 1: sql is a whole statement; otherwise it names a table to select from.
    // With a non-empty flag list, up to three values are bound as blobs to parameters 1 to 3.
    bool openQuery(std::string_view sql, int isStatement = 1,
                   const std::array<std::string, 3>& values = {},
                   const std::vector<int>& flags = {});
    bool openOrdered(std::string_view table, std::string_view orderBy);
    bool openWhere(std::string_view table, std::string_view condition);
    bool openSimple(std::string_view sql);
    int close();
    bool filter(std::string_view condition);
    int changes() const;

    int recordCount() const { return rowCount_; }
    bool isActive() const { return statement_ != nullptr; }
    bool isBeforeFirst() const;
    bool isAfterLast() const;
    bool moveFirst() { return moveTo(0); }
    bool moveLast() { return moveTo(rowCount_ - 1); }
    bool moveTo(int row);
    bool movePrevious() { return moveTo(position_ - 1); }
    bool moveNext() { return moveTo(position_ + 1); }
    int position() const { return position_; }

    int columnCount() const;
    std::string columnName(int column) const;
    std::string columnDeclType(int column) const;
    int columnIndex(std::string_view name) const;

    // The column named name (or, when name is empty, the one at column) of the current row.
    DbValue readValue(std::string_view name, int column = -1) const;
    bool readValueInto(std::string_view name, int column, DbValue& out) const;

    // Each is true exactly when a statement is held and the column name is known.
    bool readText(std::string_view name, std::string& out) const;
    bool readInt(std::string_view name, std::int32_t& out) const;
    bool readInt64(std::string_view name, std::int64_t& out) const;
    bool readFloat(std::string_view name, float& out) const;
    bool readDouble(std::string_view name, double& out) const;
    bool readBytes(std::string_view name, DbBytes& out) const;
    bool readBool(std::string_view name, bool& out) const;
    bool readDateTime(std::string_view name, DateTime& out) const;

    // The whole result as text; the first row holds the column names.
    bool readTable(std::string_view sql, int& rows, int& columns,
                   std::vector<std::vector<std::string>>& table);
    bool replaceInColumn(std::string_view table, std::string_view column, std::string_view oldText,
                         std::string_view newText, std::string_view condition = {});
    bool readIntWhere(std::string_view table, std::string_view condition, std::int32_t& out,
                      int column);
    bool existsWhere(std::string_view table, std::string_view condition);
    std::string statementSql() const;
    int columnBytes(int column) const;

    // Flags in the order first, previous, next, last; 1 where moving there is not possible.
    static void navigationState(int current, int count, std::array<int, 4>& flags);

private:
    void finalize();
    bool countRows(const std::string& sql);

    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    std::string statementText_;
    int position_ = 0;
    int rowCount_ = 0;
    int columnCount_ = 0;
};

}  // namespace tarvel
