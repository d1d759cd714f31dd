#pragma once

#include <string>

#include "collect/store/favourites_store.h"

namespace vuzaziz {

// What the address editor needs of the favourites window: where an entry goes, the entry that
// 修改/查看 loaded last, and a way to show the change.
class FavouritesContext {
public:
    virtual ~FavouritesContext() = default;
    virtual std::string currentCategory() const = 0;
    virtual std::string currentSection() const = 0;
    virtual const FavouriteEntry& originalEntry() const = 0;
    virtual void refreshFavouritesWindow() = 0;
    // Shows the entry titled title in that category's section in the favourites window.
    virtual void jumpTo(const std::string& category, const std::string& section,
                        const std::string& title) = 0;
};

}  // namespace vuzaziz
