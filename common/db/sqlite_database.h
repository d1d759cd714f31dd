#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/db/field_definition.h"

struct sqlite3;

namespace tarvel {

// One connection to an encrypted SQLite file. Copies share the connection; destroying an
// object leaves the connection open, only close() ends it. Text is UTF-8 throughout.
class SqliteDatabase {
public:
    sqlite3* handle() const { return connection_; }
    bool attachHandle(sqlite3* handle);
    bool isOpen() const;
    // Open, but only for reading: SQLite opens a file it may not write (another user's, on a
    // read-only disk) that way without a word.
    bool isReadOnly() const;

    // Opens path (or an in-memory database when fileMode is false) with its password.
    // A missing file is created and keyed when createIfMissing is 1. An existing file is
    // keyed and probed, so a wrong password or a file that is no database gives false. After
    // false, OpenFailure::of(*this) tells why until close(). Files are read and written in
    // SQLCipher 3's format on every SQLCipher the program runs on.
    bool open(std::string_view path, bool fileMode, std::string_view password = {},
              int createIfMissing = 0);
    void close();
    bool changePassword(std::string_view password);

    std::string lastErrorText() const;
    int lastErrorCode() const;
    static std::string libraryVersion();
    // How long a statement waits for another connection's write before failing: every
    // connection waits this long from its opening on.
    static constexpr int kBusyTimeoutMs = 5000;
    bool setBusyTimeout(int milliseconds);

    // Runs every statement of sql, discarding rows.
    bool execute(std::string_view sql);

    static std::string fieldTypeText(const FieldDefinition& field);
    static std::string fieldConstraintText(const FieldDefinition& field);
    bool createTable(std::string_view table, const std::vector<FieldDefinition>& fields);
    bool dropTable(std::string_view table);
    bool clearTable(std::string_view table);
    bool renameTable(std::string_view table, std::string_view newName);
    bool tableExists(std::string_view table);
    bool addColumn(std::string_view table, const FieldDefinition& field);
    bool createIndex(std::string_view table, std::string_view columns, std::string_view indexName);
    bool dropIndex(std::string_view indexName);
    bool createView(std::string_view viewName, std::string_view selectSql, bool temporary = false);
    bool dropView(std::string_view viewName);

    enum TriggerEvent { Insert = 0, Delete = 1, Update = 2, UpdateOf = 3 };
    enum TriggerTiming { Unspecified = 0, Before = 1, After = 2 };
    bool createTrigger(std::string_view table, std::string_view triggerName, std::string_view body,
                       int event, std::string_view columns = {}, int timing = Unspecified,
                       bool temporary = false);
    bool dropTrigger(std::string_view triggerName);

    // Table names, each followed by ",".
    std::string listTables(bool includeInternal = false);
    std::string tableSql(std::string_view name);
    std::string indexSql(std::string_view name);
    std::string viewSql(std::string_view name);
    std::string triggerSql(std::string_view name);

    bool beginTransaction();
    bool commit();
    bool rollback();
    void interrupt();
    bool vacuum();
    int changes() const;
    bool attachDatabase(std::string_view path, std::string_view alias);
    bool detachDatabase(std::string_view alias);

    // The error text of the last execute(), empty when it had none.
    const std::string& lastExecError() const { return lastExecError_; }

private:
    // Opens target as connection_ with flags, keyed with password.
    bool openKeyed(const std::string& target, int flags, std::string_view password);
    // The first row's sql of a query over sqlite_master with the name bound.
    std::string firstSqlOf(const char* query, std::string_view name);

    sqlite3* connection_ = nullptr;
    std::string lastExecError_;
};

}  // namespace tarvel
