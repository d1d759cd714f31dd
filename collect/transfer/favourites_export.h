#pragma once

#include <string>

#include "collect/store/favourites_store.h"

namespace vuzaziz {

// Every category, section and entry as a bookmark file (UTF-8): a category is a folder and each
// of its sections a folder inside it, except that the entries of section "未分类" stand in the
// category's folder itself, as an import puts them. Categories and sections are written in
// the favourites window's order, then any that only entries name. count receives the number of
// entries written.
std::string exportBookmarks(FavouritesStore& store, std::size_t* count = nullptr);

}  // namespace vuzaziz
