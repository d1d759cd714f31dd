#include "collect/store/favourites_store.h"

#include <algorithm>

#include "common/db/sql_escape.h"
#include "common/db/sqlite_recordset.h"

namespace vuzaziz {
namespace {

// A value ready to stand between single quotes.
std::string q(std::string_view value) {
    return tarvel::sqlEscape(value);
}

}  // namespace

// Runs statements one after the other on one record set; the result is that of the last,
// or with allMustRun whether every one ran.
bool FavouritesStore::run(const std::vector<std::string>& statements, bool allMustRun) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        return false;
    }
    bool all = true;
    bool last = false;
    for (const std::string& sql : statements) {
        last = records.openQuery(sql);
        all = all && last;
        records.close();
    }
    return allMustRun ? all : last;
}

bool FavouritesStore::listColumn(const std::string& query, const char* column,
                                 std::vector<std::string>& out) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        return false;
    }
    records.openQuery(query);
    records.moveFirst();
    const int count = records.recordCount();
    if (count > 0) {
        out.clear();
        for (int i = 0; i < count; ++i) {
            std::string value;
            records.readText(column, value);
            out.push_back(value);
            records.moveNext();
        }
    }
    records.close();
    return count > 0;
}

void FavouritesStore::addEntry(std::string_view category, std::string_view section,
                               std::string_view title, std::string_view address,
                               std::string_view note) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        if (report_) {
            report_("置数据库连接失败！");
        }
        return;
    }
    records.openQuery("INSERT INTO 收藏列表 (分类名, 栏目名,标题,网址,备注) VALUES  (" +
                      std::string("'") + q(category) + "','" + q(section) + "','" + q(title) +
                      "','" + q(address) + "','" + q(note) + "'" + ")");
    records.close();
}

bool FavouritesStore::addressExists(std::string_view address) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        return false;
    }
    records.openQuery("SELECT  * FROM  收藏列表 WHERE  收藏列表.网址 = '" + q(address) + "'");
    const bool found = records.recordCount() > 0;
    records.close();
    return found;
}

bool FavouritesStore::listEntryTitles(std::string_view category, std::string_view section,
                                      std::vector<std::string>& titles) {
    return listColumn(
        "select * from 收藏列表 where 分类名='" + q(category) + "' and 栏目名='" + q(section) + "'",
        "标题", titles);
}

bool FavouritesStore::updateEntry(std::string_view category, std::string_view section,
                                  const FavouriteEntry& newEntry, const FavouriteEntry& oldEntry) {
    return run({"update 收藏列表 set [标题]='" + q(newEntry.title) + "',[网址]='" +
                q(newEntry.address) + "',[备注]='" + q(newEntry.note) + "' where 分类名='" +
                q(category) + "' and 栏目名='" + q(section) + "' and 标题='" + q(oldEntry.title) +
                "' and 网址='" + q(oldEntry.address) + "'"});
}

bool FavouritesStore::getEntry(std::string_view category, std::string_view section,
                               std::string_view title, FavouriteEntry& entry) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        return false;
    }
    records.openQuery("select * from 收藏列表 where 分类名='" + q(category) + "' and 栏目名='" +
                      q(section) + "' and 标题='" + q(title) + "'");
    records.moveFirst();
    const bool found = records.recordCount() > 0;
    if (found) {
        records.readText("网址", entry.address);
        records.readText("标题", entry.title);
        records.readText("备注", entry.note);
    }
    records.close();
    return found;
}

bool FavouritesStore::deleteEntry(std::string_view category, std::string_view section,
                                  std::string_view address) {
    return run({"delete from 收藏列表 where 分类名='" + q(category) + "' and 栏目名='" +
                q(section) + "' and 网址='" + q(address) + "'"});
}

bool FavouritesStore::addSection(std::string_view category, std::string_view section) {
    return run({"INSERT INTO 栏目表 (分类名, 栏目名) VALUES  ('" + q(category) + "','" +
                q(section) + "')"});
}

bool FavouritesStore::deleteSection(std::string_view category, std::string_view section) {
    return run(
        {"DELETE FROM 栏目表 WHERE 栏目名 = '" + q(section) + "' AND 分类名 = '" + q(category) +
             "'",
         "delete from 收藏列表 where 分类名='" + q(category) + "' and 栏目名='" + q(section) + "'"},
        true);
}

bool FavouritesStore::listSections(std::string_view category, std::vector<std::string>& sections) {
    return listColumn("select * from 栏目表 where 分类名='" + q(category) + "'", "栏目名",
                      sections);
}

bool FavouritesStore::renameSection(std::string_view category, std::string_view oldName,
                                    std::string_view newName) {
    return run({"UPDATE 栏目表 SET 栏目名 = '" + q(newName) + "' WHERE 栏目名 = '" + q(oldName) +
                    "' AND 分类名 = '" + q(category) + "'",
                "UPDATE 收藏列表 SET 栏目名 = '" + q(newName) + "' WHERE 栏目名 = '" + q(oldName) +
                    "' AND 分类名 = '" + q(category) + "'"});
}

bool FavouritesStore::addCategory(std::string_view name) {
    return run({"INSERT INTO 分类表 (分类名) VALUES  ('" + q(name) + "')"});
}

bool FavouritesStore::deleteCategory(std::string_view name) {
    if (!run({"DELETE FROM 分类表 WHERE 分类名 = '" + q(name) + "'"})) {
        return false;
    }
    run({"DELETE FROM 栏目表 WHERE 分类名 = '" + q(name) + "'",
         "delete from 收藏列表 where 分类名='" + q(name) + "'"});
    return true;
}

bool FavouritesStore::renameCategory(std::string_view oldName, std::string_view newName) {
    const std::string set =
        " SET 分类名 = '" + q(newName) + "' WHERE 分类名 = '" + q(oldName) + "'";
    return run({"UPDATE 分类表" + set, "UPDATE 栏目表" + set, "UPDATE 收藏列表" + set});
}

bool FavouritesStore::listCategories(std::vector<std::string>& categories) {
    return listColumn("select * from 分类表", "分类名", categories);
}

bool FavouritesStore::searchEntries(std::string_view keyword, std::vector<SearchHit>& hits) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        return false;
    }
    const std::string k = q(keyword);
    records.openQuery("select * from 收藏列表 where 标题 like '%" + k + "%' or 网址 like '%" + k +
                      "%'");
    records.moveFirst();
    const int count = records.recordCount();
    if (count > 0) {
        hits.clear();
        for (int i = 0; i < count; ++i) {
            SearchHit hit;
            records.readText("标题", hit.entry.title);
            records.readText("网址", hit.entry.address);
            records.readText("分类名", hit.category);
            records.readText("栏目名", hit.section);
            hits.push_back(hit);
            records.moveNext();
        }
    }
    records.close();
    return count > 0;
}

bool FavouritesStore::listAllEntries(std::vector<StoredEntry>& entries) {
    tarvel::SqliteRecordset records;
    if (!records.bindDatabase(db_)) {
        return false;
    }
    records.openQuery("select * from 收藏列表");
    records.moveFirst();
    const int count = records.recordCount();
    entries.clear();
    entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        StoredEntry stored;
        records.readText("分类名", stored.category);
        records.readText("栏目名", stored.section);
        records.readText("标题", stored.entry.title);
        records.readText("网址", stored.entry.address);
        records.readText("备注", stored.entry.note);
        entries.push_back(std::move(stored));
        records.moveNext();
    }
    records.close();
    return count > 0;
}

}  // namespace vuzaziz
