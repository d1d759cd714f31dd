/*
 * Turns each operation on categories, sections and entries into SQL with bound values. Changes go
 * through run(), and lists of a single column through listColumn(), while reads of several columns
 * step through their own statement. The tables are linked by name rather than by id, so renaming
 * or deleting a category or section has to touch each table that repeats the name. Lists are
 * ordered by id, which is the order of insertion.
 */
#include "collect/store/favourites_store.h"

#include <algorithm>

#include "common/db/bound_statement.h"

namespace vuzaziz {
namespace {

using tarvel::BoundStatement;

}  // namespace

bool FavouritesStore::run(const char* sql, std::vector<tarvel::BoundStatement::Value> values) {
    return BoundStatement(db_.handle(), sql, std::move(values)).run();
}

bool FavouritesStore::listColumn(const char* sql, std::vector<tarvel::BoundStatement::Value> values,
                                 std::vector<std::string>& out) {
    BoundStatement rows(db_.handle(), sql, std::move(values));
    // The first step() tells whether there is a row at all. With none, out keeps its old content
    // and the result is false, so a caller must not read out as an empty list.
    if (!rows.step()) {
        return false;
    }
    out.clear();
    // The loop tests at its end because the first row has already been fetched; a plain while
    // would lose it.
    do {
        out.push_back(rows.text(0));
    } while (rows.step());
    return true;
}

void FavouritesStore::addEntry(std::string_view category, std::string_view section,
                               std::string_view title, std::string_view address,
                               std::string_view note) {
    if (db_.handle() == nullptr) {
        if (report_) {
            report_("置数据库连接失败！");
        }
        return;
    }
    run("INSERT INTO 收藏列表 (分类名, 栏目名, 标题, 网址, 备注) VALUES (?, ?, ?, ?, ?)",
        {category, section, title, address, note});
}

bool FavouritesStore::addressExists(std::string_view address) {
    // One matching row is enough, so LIMIT 1 ends the search there. The comparison is exact: an
    // address differing only by a final slash is not found.
    return BoundStatement(db_.handle(), "SELECT 1 FROM 收藏列表 WHERE 网址 = ? LIMIT 1", {address})
        .step();
}

bool FavouritesStore::listEntryTitles(std::string_view category, std::string_view section,
                                      std::vector<std::string>& titles) {
    return listColumn("SELECT 标题 FROM 收藏列表 WHERE 分类名 = ? AND 栏目名 = ? ORDER BY id",
                      {category, section}, titles);
}

bool FavouritesStore::updateEntry(std::string_view category, std::string_view section,
                                  const FavouriteEntry& newEntry, const FavouriteEntry& oldEntry) {
    // The row is found by its old title and address, not by id. Entries in the section that share
    // both are all changed alike.
    return run(
        "UPDATE 收藏列表 SET 标题 = ?, 网址 = ?, 备注 = ? WHERE 分类名 = ? AND 栏目名 = ? "
        "AND 标题 = ? AND 网址 = ?",
        {newEntry.title, newEntry.address, newEntry.note, category, section, oldEntry.title,
         oldEntry.address});
}

bool FavouritesStore::getEntry(std::string_view category, std::string_view section,
                               std::string_view title, FavouriteEntry& entry) {
    // Titles need not be unique within a section; the lowest id wins, so the oldest entry is
    // returned. entry stays untouched when nothing matches.
    BoundStatement row(db_.handle(),
                       "SELECT 网址, 标题, 备注 FROM 收藏列表 WHERE 分类名 = ? AND 栏目名 = ? "
                       "AND 标题 = ? ORDER BY id LIMIT 1",
                       {category, section, title});
    if (!row.step()) {
        return false;
    }
    entry.address = row.text(0);
    entry.title = row.text(1);
    entry.note = row.text(2);
    return true;
}

bool FavouritesStore::deleteEntry(std::string_view category, std::string_view section,
                                  std::string_view address) {
    // The title plays no part: two entries with the same address in this section both go.
    return run("DELETE FROM 收藏列表 WHERE 分类名 = ? AND 栏目名 = ? AND 网址 = ?",
               {category, section, address});
}

bool FavouritesStore::addSection(std::string_view category, std::string_view section) {
    return run("INSERT INTO 栏目表 (分类名, 栏目名) VALUES (?, ?)", {category, section});
}

std::string FavouritesStore::sectionForNewEntry(std::string_view category,
                                                std::string_view section) {
    if (!section.empty()) {
        return std::string(section);
    }
    std::vector<std::string> sections;
    // The result can be ignored, because sections starts empty and stays so when the category has
    // none. The search below then fails and the section is made. A second call finds it and adds
    // no duplicate.
    listSections(category, sections);
    if (std::find(sections.begin(), sections.end(), kUnsortedSection) == sections.end()) {
        addSection(category, kUnsortedSection);
    }
    return kUnsortedSection;
}

void FavouritesStore::placeEntriesWithoutSection() {
    std::vector<std::string> categories;
    // NULL needs its own test, as "= ''" is never true for it. Each category comes once, however
    // many such entries it holds.
    if (!listColumn("SELECT DISTINCT 分类名 FROM 收藏列表 WHERE 栏目名 = '' OR 栏目名 IS NULL "
                    "ORDER BY 分类名",
                    {}, categories)) {
        return;
    }
    for (const std::string& category : categories) {
        std::vector<std::string> sections;
        listSections(category, sections);
        // The section is looked for before it is added, since this runs at each successful opening
        // and would otherwise be able to add duplicates.
        if (std::find(sections.begin(), sections.end(), kUnsortedSection) == sections.end()) {
            addSection(category, kUnsortedSection);
        }
        run("UPDATE 收藏列表 SET 栏目名 = ? WHERE 分类名 = ? AND (栏目名 = '' OR 栏目名 IS NULL)",
            {std::string_view(kUnsortedSection), category});
    }
}

bool FavouritesStore::deleteSection(std::string_view category, std::string_view section) {
    // Both results are stored before they are combined. Joining the two calls directly with &&
    // would skip the entries whenever the first statement failed.
    const bool sections =
        run("DELETE FROM 栏目表 WHERE 栏目名 = ? AND 分类名 = ?", {section, category});
    const bool entries =
        run("DELETE FROM 收藏列表 WHERE 分类名 = ? AND 栏目名 = ?", {category, section});
    return sections && entries;
}

bool FavouritesStore::listSections(std::string_view category, std::vector<std::string>& sections) {
    return listColumn("SELECT 栏目名 FROM 栏目表 WHERE 分类名 = ? ORDER BY id", {category},
                      sections);
}

bool FavouritesStore::renameSection(std::string_view category, std::string_view oldName,
                                    std::string_view newName) {
    // A section's name stands in its own row and in each of its entries, so both tables are
    // updated. The category is matched too, because another category may have a section of the
    // same name.
    run("UPDATE 栏目表 SET 栏目名 = ? WHERE 栏目名 = ? AND 分类名 = ?",
        {newName, oldName, category});
    return run("UPDATE 收藏列表 SET 栏目名 = ? WHERE 栏目名 = ? AND 分类名 = ?",
               {newName, oldName, category});
}

bool FavouritesStore::addCategory(std::string_view name) {
    return run("INSERT INTO 分类表 (分类名) VALUES (?)", {name});
}

bool FavouritesStore::deleteCategory(std::string_view name) {
    // If the category itself cannot be deleted, its sections and entries are left alone, so they
    // do not end up without a category.
    if (!run("DELETE FROM 分类表 WHERE 分类名 = ?", {name})) {
        return false;
    }
    run("DELETE FROM 栏目表 WHERE 分类名 = ?", {name});
    run("DELETE FROM 收藏列表 WHERE 分类名 = ?", {name});
    return true;
}

bool FavouritesStore::renameCategory(std::string_view oldName, std::string_view newName) {
    // The category name is repeated in all three tables; any one left out would keep rows under
    // the old name, where lists for the new one do not find them.
    run("UPDATE 分类表 SET 分类名 = ? WHERE 分类名 = ?", {newName, oldName});
    run("UPDATE 栏目表 SET 分类名 = ? WHERE 分类名 = ?", {newName, oldName});
    return run("UPDATE 收藏列表 SET 分类名 = ? WHERE 分类名 = ?", {newName, oldName});
}

bool FavouritesStore::listCategories(std::vector<std::string>& categories) {
    return listColumn("SELECT 分类名 FROM 分类表 ORDER BY id", {}, categories);
}

bool FavouritesStore::searchEntries(std::string_view keyword, std::vector<SearchHit>& hits) {
    // The keyword takes part in LIKE's rules ("%" and "_" match as ever) but is bound.
    const std::string pattern = "%" + std::string(keyword) + "%";
    // ?1 appears twice but is one parameter, so a single bound value serves both comparisons. The
    // note is not selected and stays empty in each hit.
    BoundStatement rows(db_.handle(),
                        "SELECT 标题, 网址, 分类名, 栏目名 FROM 收藏列表 WHERE 标题 LIKE ?1 OR "
                        "网址 LIKE ?1 ORDER BY id",
                        {std::string_view(pattern)});
    if (!rows.step()) {
        // Without a match hits keeps what it held before, so the caller has to go by the result.
        return false;
    }
    hits.clear();
    do {
        SearchHit hit;
        hit.entry.title = rows.text(0);
        hit.entry.address = rows.text(1);
        hit.category = rows.text(2);
        hit.section = rows.text(3);
        hits.push_back(std::move(hit));
    } while (rows.step());
    return true;
}

bool FavouritesStore::listAllEntries(std::vector<StoredEntry>& entries) {
    BoundStatement rows(db_.handle(),
                        "SELECT 分类名, 栏目名, 标题, 网址, 备注 FROM 收藏列表 ORDER BY id");
    // Unlike the other lists, this one is cleared before the first row is read, so it ends up
    // empty when there are no entries.
    entries.clear();
    while (rows.step()) {
        StoredEntry stored;
        stored.category = rows.text(0);
        stored.section = rows.text(1);
        stored.entry.title = rows.text(2);
        stored.entry.address = rows.text(3);
        stored.entry.note = rows.text(4);
        entries.push_back(std::move(stored));
    }
    return !entries.empty();
}

}  // namespace vuzaziz
