#pragma once

#include <functional>
#include <string>

#include "common/db/sqlite_database.h"

namespace vuzaziz {

// Opens (or creates and keys) the favourites file and makes its three tables where missing.
// True when all three exist afterwards: the store is ready. What went wrong is reported
// through report ("收藏夹数据连接失败" with SQLite's error number, "创建数据表失败！").
bool connectStore(tarvel::SqliteDatabase& database, const std::string& path, const std::string& key,
                  const std::function<void(const std::string&)>& report);

}  // namespace vuzaziz
