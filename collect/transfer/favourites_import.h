#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "collect/store/favourites_store.h"
#include "collect/transfer/bookmark_html.h"

namespace vuzaziz {

// Where a bookmark file's links go among three levels. A folder at the top of the file is a
// category; a folder inside it is a section; a folder deeper down is a section of that
// category named by its path ("工具 / 开发 / 前端"), at most three folders deep, and a deeper
// one's links go to the section of its three-folder path. Links directly in a category go to
// its section "未分类"; links outside every folder to category "导入的收藏", section "未分类".
// A folder without a name is "未命名文件夹"; a link without a title keeps its address as title.
struct PlacedLink {
    std::string category;
    std::string section;
    const BookmarkItem* link = nullptr;
};
struct Placement {
    // Every category and section the file names, in file order (a category alone has an
    // empty section), empty folders included.
    std::vector<std::pair<std::string, std::string>> places;
    std::vector<PlacedLink> links;
};
Placement placeBookmarks(const BookmarkFile& file);

inline constexpr char kImportedCategory[] = "导入的收藏";

// What an import did.
struct ImportCounts {
    std::size_t added = 0;
    std::size_t alreadyStored = 0;  // addresses among the favourites already (or twice in it)
    std::size_t unsupported = 0;    // addresses of other kinds than http, https, ftp, file
    std::size_t withoutAddress = 0;
    std::size_t shortened = 0;
    std::size_t categories = 0;  // new ones
    std::size_t sections = 0;
    bool cancelled = false;
    bool failed = false;  // the store could not be written
};

// Adds a bookmark file's folders and links to the store. An address already stored is not
// added again. Entries go in transactions of a thousand, so that the favourites window reads
// between them; progress is told after each (false from it stops the import, keeping what is
// in). A store that had no category row gets "常用类" first, so that the favourites it showed
// under that name stay in sight.
ImportCounts importBookmarks(
    FavouritesStore& store, tarvel::SqliteDatabase& database, const BookmarkFile& file,
    const std::function<bool(std::size_t done, std::size_t total)>& progress = {});

// What an import did, in the words the window shows.
std::string importSummary(const ImportCounts& counts);

}  // namespace vuzaziz
