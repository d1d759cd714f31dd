#include "common/db/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>

#include "common/db/bound_statement.h"
#include "common/db/sqlite_recordset.h"

namespace tarvel {
namespace {

constexpr std::string_view kTablesQuery =
    "select name as title from sqlite_master where type='table'";

// SQLite reports SQLITE_NOMEM for a null handle, so this one test covers both no connection and a
// failed allocation. Other errors, such as a failed statement, leave the connection usable.
bool usable(sqlite3* connection) {
    return sqlite3_errcode(connection) != SQLITE_NOMEM;
}

int keyLength(std::string_view password) {
    return static_cast<int>(password.size());
}

// Whether a write-ahead log beside the file holds anything.
bool hasLog(const std::string& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file + "-wal", ec);
    return !ec && size > 0;
}

}  // namespace

// The handle is stored even when the result is false, and a connection held before is not closed.
bool SqliteDatabase::attachHandle(sqlite3* handle) {
    connection_ = handle;
    return usable(connection_);
}

bool SqliteDatabase::isOpen() const {
    return usable(connection_);
}

bool SqliteDatabase::isReadOnly() const {
    return connection_ != nullptr && sqlite3_db_readonly(connection_, "main") == 1;
}

bool SqliteDatabase::open(std::string_view path, bool fileMode, std::string_view password,
                          int createIfMissing) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::path(path), ec);
    const std::string target = fileMode ? std::string(path) : std::string(":memory:");

    close();  // an earlier connection, or the failed one kept for its error
    if (fileMode && createIfMissing == 1 && !existed) {
        sqlite3* creator = nullptr;
        const int rc = sqlite3_open_v2(target.c_str(), &creator,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            connection_ = creator;  // its error tells why, until close()
            return false;
        }
        sqlite3_close(creator);
    }
    if (fileMode && existed && hasLog(target)) {
        // A file whose log holds writes is first read on a read-only connection. Were it
        // unreadable (damaged, made with another key, its log another user's), a writable
        // connection would copy the log into it as it closed and delete the log, and the last
        // writes would be lost with it; a read-only one leaves both as they are.
        if (!openKeyed(target, SQLITE_OPEN_READONLY, password) || !execute(kTablesQuery)) {
            return false;
        }
        sqlite3_close(connection_);
        connection_ = nullptr;
    }
    if (!openKeyed(target, SQLITE_OPEN_READWRITE, password)) {
        return false;
    }
    if (!existed) {
        return true;
    }
    return execute(kTablesQuery);
}

bool SqliteDatabase::openKeyed(const std::string& target, int flags, std::string_view password) {
    if (sqlite3_open_v2(target.c_str(), &connection_, flags, nullptr) != SQLITE_OK) {
        return false;
    }
    // A new file is keyed with sqlite3_key before its first statement: SQLCipher ignores a
    // rekey of a plain file and would leave the database unencrypted.
    sqlite3_key(connection_, password.data(), keyLength(password));
    // Every store is read and written in SQLCipher 3's format (1024-byte pages, 64000 rounds
    // of PBKDF2 with SHA-1, pages signed with HMAC-SHA1), whichever SQLCipher the program runs
    // on: the files Tarvel has always made open unchanged (SQLCipher 4's own settings would
    // find them no database, and they would be set aside as damaged), and what a newer build
    // writes still opens in an older one. SQLCipher 4 takes the setting between the key and
    // the first read, for this file; a file attached later takes the library's defaults, set
    // here too. Both pragmas are new in SQLCipher 4: SQLCipher 3, whose only format this is,
    // ignores them as SQLite ignores any pragma it does not know.
    sqlite3_exec(connection_,
                 "PRAGMA cipher_compatibility = 3; PRAGMA cipher_default_compatibility = 3",
                 nullptr, nullptr, nullptr);
    // Another connection writing to the file (another thread's, or another program's) is waited
    // for a while rather than failing the statement at once.
    sqlite3_busy_timeout(connection_, kBusyTimeoutMs);
    return true;
}

void SqliteDatabase::close() {
    if (connection_ != nullptr) {
        sqlite3_close(connection_);
        connection_ = nullptr;
        lastExecError_.clear();
    }
}

// Rekeying rewrites existing pages, so the connection must already be open with the current
// password.
bool SqliteDatabase::changePassword(std::string_view password) {
    return connection_ != nullptr &&
           sqlite3_rekey(connection_, password.data(), keyLength(password)) == SQLITE_OK;
}

std::string SqliteDatabase::lastErrorText() const {
    const char* message = sqlite3_errmsg(connection_);
    if (message == nullptr) {
        return "获取信息失败！";
    }
    // SQLite's message for SQLITE_OK is "not an error"; it becomes an empty string so that callers
    // can test for emptiness.
    const std::string_view text(message);
    return text == "not an error" ? std::string() : std::string(text);
}

int SqliteDatabase::lastErrorCode() const {
    return sqlite3_errcode(connection_);
}

std::string SqliteDatabase::libraryVersion() {
    return sqlite3_libversion();
}

// Replaces the wait set by open(); zero or a negative number turns waiting off.
bool SqliteDatabase::setBusyTimeout(int milliseconds) {
    return connection_ != nullptr && sqlite3_busy_timeout(connection_, milliseconds) == SQLITE_OK;
}

// sqlite3_exec stops at the first failing statement, and what ran before it stays in effect unless
// the caller has a transaction open.
bool SqliteDatabase::execute(std::string_view sql) {
    // A string_view need not end in a zero byte, which sqlite3_exec requires.
    const std::string text(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, &error);
    // Overwritten on every call, so a success clears the error of an earlier failure. The text is
    // copied before SQLite's buffer is freed.
    lastExecError_ = error != nullptr ? error : "";
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

std::string SqliteDatabase::fieldTypeText(const FieldDefinition& field) {
    switch (field.typeCode) {
        case 0:
        case 1:
            return "Integer";
        case 2:
            return "Double";
        case 3:
            // Size 0 gives VarChar(50) and size 20 gives VarChar(20).
            return "VarChar(" + std::to_string(field.size == 0 ? 50 : field.size) + ")";
        case 4:
            return "Blob";
        case 6:
            return "BigInt";
        case 7:
            return "Float";
        case 8:
            return "Bit";
        case 9:
            return "DateTime";
        case 10:
            return "Text";
        default:
            return {};
    }
}

// The order is part of the syntax: SQLite takes AutoIncrement only right after Primary Key, and
// only on an Integer column. Flags 7 (1 + 2 + 4) with default 0 give "Primary Key AutoIncrement
// Not Null Default (0)".
std::string SqliteDatabase::fieldConstraintText(const FieldDefinition& field) {
    std::string text;
    if (field.flags & FieldDefinition::PrimaryKey) {
        text = "Primary Key";
    }
    if (field.flags & FieldDefinition::AutoIncrement) {
        text += " AutoIncrement";
    }
    if (field.flags & FieldDefinition::NotNull) {
        text += " Not Null";
    }
    if (!field.defaultValue.empty()) {
        // The default is inserted as SQL, so a text default must bring its own quotes; the
        // parentheses let it be an expression.
        text += " Default (" + field.defaultValue + ")";
    }
    return text;
}

namespace {

// A field named id with type code 0 and flags 3 gives "id Integer Primary Key AutoIncrement ".
std::string columnText(const FieldDefinition& field) {
    return field.name + " " + SqliteDatabase::fieldTypeText(field) + " " +
           SqliteDatabase::fieldConstraintText(field) + " ";
}

}  // namespace

bool SqliteDatabase::createTable(std::string_view table,
                                 const std::vector<FieldDefinition>& fields) {
    std::string sql = "create table " + std::string(table);
    // Without fields the statement ends after the table name, which SQLite rejects, so the result
    // is false.
    if (!fields.empty()) {
        sql += " (";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            sql += columnText(fields[i]);
            if (i + 1 < fields.size()) {
                sql += ",";
            }
        }
        sql += ")";
    }
    return execute(sql);
}

// A missing table counts as success here, whereas dropView() and dropTrigger() have no "if exists"
// and return false for an unknown name.
bool SqliteDatabase::dropTable(std::string_view table) {
    return execute("Drop table if exists " + std::string(table));
}

// Removes the rows only; the table, its indexes and its AutoIncrement counter stay.
bool SqliteDatabase::clearTable(std::string_view table) {
    return execute("Delete From " + std::string(table));
}

bool SqliteDatabase::renameTable(std::string_view table, std::string_view newName) {
    return execute("alter table " + std::string(table) + " rename to " + std::string(newName));
}

// The comparison is case-sensitive, unlike table names in SQL statements: a table created as Items
// is not found as items. Temporary tables are listed in another schema table and are not found
// either.
bool SqliteDatabase::tableExists(std::string_view table) {
    BoundStatement count(connection_,
                         "select count(*) from sqlite_master where type='table' and tbl_name=?",
                         {table});
    return count.step() && count.whole(0) > 0;
}

// SQLite refuses to add a Primary Key column, and on a table with rows a Not Null column needs a
// default that is not null.
bool SqliteDatabase::addColumn(std::string_view table, const FieldDefinition& field) {
    return execute("alter table " + std::string(table) + " add column " + columnText(field));
}

// An index that already has this name is kept and reported as success, even when its columns
// differ.
bool SqliteDatabase::createIndex(std::string_view table, std::string_view columns,
                                 std::string_view indexName) {
    return execute("create index if not exists " + std::string(indexName) + " on " +
                   std::string(table) + "(" + std::string(columns) + ")");
}

bool SqliteDatabase::dropIndex(std::string_view indexName) {
    return execute("drop index if exists " + std::string(indexName));
}

bool SqliteDatabase::createView(std::string_view viewName, std::string_view selectSql,
                                bool temporary) {
    return execute(std::string("CREATE ") + (temporary ? "TEMPORARY " : "") + "VIEW " +
                   std::string(viewName) + " AS " + std::string(selectSql));
}

bool SqliteDatabase::dropView(std::string_view viewName) {
    return execute("DROP VIEW " + std::string(viewName));
}

// Insert with After on table t, name x and body "delete from b;" gives "CREATE TRIGGER x AFTER
// INSERT ON t BEGIN delete from b; END". Each statement in body needs its own semicolon, because
// END follows directly.
bool SqliteDatabase::createTrigger(std::string_view table, std::string_view triggerName,
                                   std::string_view body, int event, std::string_view columns,
                                   int timing, bool temporary) {
    std::string sql = std::string("CREATE ") + (temporary ? "TEMPORARY " : "") + "TRIGGER " +
                      std::string(triggerName) + " ";
    // With no timing word SQLite treats the trigger as BEFORE.
    if (timing == Before) {
        sql += "BEFORE ";
    } else if (timing == After) {
        sql += "AFTER ";
    }
    switch (event) {
        case Insert:
            sql += "INSERT ";
            break;
        case Delete:
            sql += "DELETE ";
            break;
        case Update:
            sql += "UPDATE ";
            break;
        case UpdateOf:
            sql += "UPDATE OF " + std::string(columns) + " ";
            break;
        // An unknown event leaves the event word out, so SQLite rejects the statement and the
        // result is false.
        default:
            break;
    }
    sql += "ON " + std::string(table) + " BEGIN " + std::string(body) + " END";
    return execute(sql);
}

bool SqliteDatabase::dropTrigger(std::string_view triggerName) {
    return execute("DROP TRIGGER " + std::string(triggerName));
}

std::string SqliteDatabase::listTables(bool includeInternal) {
    SqliteRecordset records;
    if (!records.bindHandle(connection_)) {
        return {};
    }
    std::string sql(kTablesQuery);
    if (!includeInternal) {
        // This hides every name that starts with sqlite in any letter case, not just SQLite's own
        // tables.
        sql += " and name not like('sqlite%')";
    }
    std::string names;
    if (records.openQuery(sql)) {
        // An empty result leaves the record count below 1, so the loop does not run. Otherwise
        // each moveTo() is at most one step forward, and it has to come before readText(), which
        // reads the current row.
        for (int row = 0; row < records.recordCount(); ++row) {
            std::string name;
            records.moveTo(row);
            records.readText("title", name);
            names += name + ",";
        }
    }
    records.close();
    return names;
}

// An unknown name and a failed query both give an empty string.
std::string SqliteDatabase::firstSqlOf(const char* query, std::string_view name) {
    BoundStatement row(connection_, query, {name});
    return row.step() ? row.text(0) : std::string();
}

// ?1 stands twice in the query so that the one bound value serves both comparisons.
std::string SqliteDatabase::tableSql(std::string_view name) {
    return firstSqlOf(
        "select sql from sqlite_master where type='table' and name=?1 and "
        "tbl_name=?1",
        name);
}

std::string SqliteDatabase::viewSql(std::string_view name) {
    return firstSqlOf(
        "select sql from sqlite_master where type='view' and name=?1 and "
        "tbl_name=?1",
        name);
}

std::string SqliteDatabase::indexSql(std::string_view name) {
    return firstSqlOf("select sql from sqlite_master where type='index' and name=?", name);
}

std::string SqliteDatabase::triggerSql(std::string_view name) {
    return firstSqlOf("select sql from sqlite_master where type='trigger' and name=?", name);
}

// SQLite does not nest transactions, so a second begin before commit() or rollback() fails. A
// plain BEGIN takes no lock until the first read or write.
bool SqliteDatabase::beginTransaction() {
    return execute("BEGIN TRANSACTION");
}
bool SqliteDatabase::commit() {
    return execute("COMMIT");
}
bool SqliteDatabase::rollback() {
    return execute("ROLLBACK");
}

// SQLite allows this call from another thread while a statement runs there; that statement then
// fails with SQLITE_INTERRUPT. The connection must not be closed meanwhile.
void SqliteDatabase::interrupt() {
    if (connection_ != nullptr) {
        sqlite3_interrupt(connection_);
    }
}

// SQLite refuses this while a transaction is open.
bool SqliteDatabase::vacuum() {
    return execute("VACUUM");
}

// Counts the rows of the latest finished insert, update or delete; other statements leave the
// number as it was.
int SqliteDatabase::changes() const {
    return connection_ != nullptr ? sqlite3_changes(connection_) : 0;
}

// The path can be bound because SQLite takes an expression there. Without a KEY clause SQLCipher
// applies the main database's key to the attached file. Errors show up in lastErrorText(), not in
// lastExecError().
bool SqliteDatabase::attachDatabase(std::string_view path, std::string_view alias) {
    const std::string sql = "Attach Database ? as " + std::string(alias);
    return BoundStatement(connection_, sql.c_str(), {path}).run();
}

bool SqliteDatabase::detachDatabase(std::string_view alias) {
    return execute("Detach Database " + std::string(alias));
}

}  // namespace tarvel
