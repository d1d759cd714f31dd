/*
 * Opens the database and brings it to the state the store relies on: three tables, an index on
 * addresses, and no entry left without a section where that can be mended. The steps run in order
 * and stop at the first table that cannot be made.
 */
#include "collect/store/connection.h"

#include "collect/store/favourites_store.h"

#include <vector>

namespace vuzaziz {
namespace {

using tarvel::FieldDefinition;

constexpr std::int32_t kKey = FieldDefinition::PrimaryKey | FieldDefinition::AutoIncrement;

}  // namespace

bool connectStore(tarvel::SqliteDatabase& db, const std::string& path, const std::string& key,
                  const std::function<void(const std::string&)>& report) {
    const auto tell = [&](const std::string& message) {
        // An empty std::function would throw when called, so callers may pass none.
        if (report) {
            report(message);
        }
    };
    if (!db.open(path, true, key, 1)) {
        tell("收藏夹数据连接失败" + std::to_string(db.lastErrorCode()));
        return false;
    }
    // The && creates a table only when it is missing, so an existing file keeps its rows.
    if (!db.tableExists("分类表") &&
        !db.createTable("分类表", {{"id", 0, "", 0, kKey}, {"分类名", 3}, {"序号", 1}})) {
        return false;
    }
    if (!db.tableExists("栏目表") &&
        !db.createTable("栏目表",
                        {{"id", 0, "", 0, kKey}, {"分类名", 3}, {"栏目名", 3}, {"序号", 1}})) {
        tell("创建数据表失败！");
        return false;
    }
    if (!db.tableExists("收藏列表") && !db.createTable("收藏列表", {{"id", 0, "", 0, kKey},
                                                                    {"分类名", 3},
                                                                    {"栏目名", 3},
                                                                    {"标题", 3},
                                                                    {"网址", 3},
                                                                    {"备注", 10},
                                                                    {"路径", 3},
                                                                    {"序号", 1}})) {
        tell("创建数据表失败！");
        return false;
    }
    // The star asks every second whether an address is stored: no table scan for that.
    db.createIndex("收藏列表", "网址", "收藏列表_网址");
    // An entry once stored without a section would show nowhere.
    FavouritesStore(db, {}).placeEntriesWithoutSection();
    return true;
}

}  // namespace vuzaziz
