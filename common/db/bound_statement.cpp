/*
 * Wraps one SQLite statement from preparation to release. The constructor prepares it and binds
 * the values in order; step() then walks the rows, or run() executes a statement without rows, and
 * the destructor finalizes it. The column readers look at the row of the last step(), so they are
 * for use after it returned true.
 */
#include "common/db/bound_statement.h"

#include <sqlite3.h>

namespace tarvel {

BoundStatement::BoundStatement(sqlite3* connection, const char* sql, std::vector<Value> values) {
    if (connection == nullptr ||
        sqlite3_prepare_v2(connection, sql, -1, &statement_, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing, so both kinds of failure can share this path.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        return;
    }
    // SQLite counts parameters from 1, but the columns in the readers below from 0.
    int i = 1;
    for (const Value& value : values) {
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the views need to live only until
            // the constructor returns.
            sqlite3_bind_text(statement_, i, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        } else if (const auto* blob = std::get_if<Blob>(&value)) {
            sqlite3_bind_blob(statement_, i, blob->bytes.data(),
                              static_cast<int>(blob->bytes.size()), SQLITE_TRANSIENT);
        } else if (const auto* number = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement_, i, *number);
        } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement_, i, *whole);
        } else {
            sqlite3_bind_null(statement_, i);
        }
        ++i;
    }
}

BoundStatement::~BoundStatement() {
    sqlite3_finalize(statement_);
}

bool BoundStatement::step() {
    // False stands for an error as well as for the end of the rows.
    return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_ROW;
}

bool BoundStatement::run() {
    return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_DONE;
}

std::string BoundStatement::text(int column) const {
    // Read as bytes with their count, so zero bytes inside a text survive. NULL gives an empty
    // string too; isNull() tells them apart.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return bytes != nullptr ? std::string(bytes, size) : std::string();
}

double BoundStatement::number(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::int64_t BoundStatement::whole(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool BoundStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace tarvel
