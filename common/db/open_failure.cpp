#include "common/db/open_failure.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>

#include "common/db/sqlite_database.h"

namespace tarvel {

OpenFailure OpenFailure::of(const SqliteDatabase& database) {
    sqlite3* connection = database.handle();
    if (connection == nullptr) {
        return {SQLITE_CANTOPEN, 0};
    }
    const int code = sqlite3_extended_errcode(connection);
    // A statement that failed without a code of its own still failed.
    return {code == SQLITE_OK ? SQLITE_ERROR : code, sqlite3_system_errno(connection)};
}

OpenFailure OpenFailure::readOnlyAt(const std::string& path) {
    const int error = ::access(path.c_str(), W_OK) != 0 ? errno : EACCES;
    return {SQLITE_READONLY, error, true};
}

bool OpenFailure::isDamage() const {
    const int primary = code & 0xff;
    // SQLCipher reports a key that does not open the file as "not a database".
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string OpenFailure::reason() const {
    if (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT ||
        (code & 0xff) == SQLITE_FULL) {
        return "磁盘已满";
    }
    if (systemError == EROFS) {
        return "磁盘只读，无法写入";
    }
    if (systemError == EACCES || systemError == EPERM || (code & 0xff) == SQLITE_PERM ||
        (code & 0xff) == SQLITE_READONLY) {
        return "无法写入，没有权限（文件可能属于另一个用户）";
    }
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
        return "文件正被另一个程序使用";
    }
    if ((code & 0xff) == SQLITE_CANTOPEN) {
        return "无法打开或创建文件";
    }
    return "读写出错（SQLite 错误 " + std::to_string(code) + "）";
}

}  // namespace tarvel
