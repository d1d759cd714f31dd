#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/db/bound_statement.h"
#include "common/db/sqlite_database.h"

namespace vuzaziz {

// Where entries stand that came without a section of their own.
inline constexpr char kUnsortedSection[] = "未分类";

struct FavouriteEntry {
    std::string title;
    std::string address;
    std::string note;
};

struct SearchHit {
    FavouriteEntry entry;  // title and address
    std::string category;
    std::string section;
};

// An entry with its place, as every entry is listed.
struct StoredEntry {
    std::string category;
    std::string section;
    FavouriteEntry entry;
};

// Categories (分类表), sections (栏目表) and entries (收藏列表), which refer to each other by
// name. Values are bound, never written into a statement; text is UTF-8.
class FavouritesStore {
public:
    using Report = std::function<void(const std::string& message)>;

    FavouritesStore(tarvel::SqliteDatabase& database, Report report)
        : db_(database), report_(std::move(report)) {}

    void addEntry(std::string_view category, std::string_view section, std::string_view title,
                  std::string_view address, std::string_view note);
    bool addressExists(std::string_view address);
    bool listEntryTitles(std::string_view category, std::string_view section,
                         std::vector<std::string>& titles);
    bool updateEntry(std::string_view category, std::string_view section,
                     const FavouriteEntry& newEntry, const FavouriteEntry& oldEntry);
    bool getEntry(std::string_view category, std::string_view section, std::string_view title,
                  FavouriteEntry& entry);
    bool deleteEntry(std::string_view category, std::string_view section, std::string_view address);
    bool addSection(std::string_view category, std::string_view section);
    // The section a new entry goes to: the one given, or for none "未分类", made when the
    // category lacks it, so that every entry shows under a section.
    std::string sectionForNewEntry(std::string_view category, std::string_view section);
    // Entries stored without a section move to their category's "未分类".
    void placeEntriesWithoutSection();
    bool deleteSection(std::string_view category, std::string_view section);
    bool listSections(std::string_view category, std::vector<std::string>& sections);
    bool renameSection(std::string_view category, std::string_view oldName,
                       std::string_view newName);
    bool addCategory(std::string_view name);
    bool deleteCategory(std::string_view name);
    bool renameCategory(std::string_view oldName, std::string_view newName);
    bool listCategories(std::vector<std::string>& categories);
    bool searchEntries(std::string_view keyword, std::vector<SearchHit>& hits);
    // Every entry with its title, address, note, category and section, in row order; true
    // when there was at least one.
    bool listAllEntries(std::vector<StoredEntry>& entries);

private:
    bool run(const char* sql, std::vector<tarvel::BoundStatement::Value> values);
    // The first column of every row, into out when there is at least one.
    bool listColumn(const char* sql, std::vector<tarvel::BoundStatement::Value> values,
                    std::vector<std::string>& out);

    tarvel::SqliteDatabase& db_;
    Report report_;
};

}  // namespace vuzaziz
