#pragma once

#include <string>

namespace tarvel {

class SqliteDatabase;

// Why a store could not be opened or first read: SQLite's extended result code and the
// system's error number behind it. Only damage (the file is not a database, its pages do not
// read, or the key does not open it) is a reason to set the file aside and begin a new one;
// anything else (a full disk, permissions, a read-only disk, another program's lock, an I/O
// error) leaves the file as it is, to be taken up again once it can be.
struct OpenFailure {
    int code = 0;           // SQLite's extended result code; 0: no failure
    int systemError = 0;    // errno of the failing call, 0 when SQLite gave none
    bool readOnly = false;  // the store is open, but only for reading

    // The store at path opened only for reading.
    static OpenFailure readOnlyAt(const std::string& path);

    // The connection's last error, read before it is closed.
    static OpenFailure of(const SqliteDatabase& database);

    bool failed() const { return code != 0; }
    bool isDamage() const;
    // What is wrong, as the user is told: "磁盘已满", "没有写入权限"…
    std::string reason() const;
};

}  // namespace tarvel
