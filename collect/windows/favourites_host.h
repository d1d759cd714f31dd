#pragma once

#include <filesystem>
#include <string>

#include "collect/store/favourites_store.h"

namespace vuzaziz {

class SharedIconList;

// What the favourites window needs of the library that opened it: the store and where it lies,
// the shared icons, and the browser's callbacks and the other windows it hands on to.
class FavouritesHost {
public:
    virtual ~FavouritesHost() = default;
    virtual FavouritesStore& store() = 0;
    // The favourites file and its key, for a connection of another thread's own.
    virtual const std::string& databasePath() const = 0;
    virtual const std::string& databaseKey() const = 0;
    virtual SharedIconList& icons() = 0;
    // Where the library lies, with Files/img/url.ico and cnn/scj.ini.
    virtual const std::filesystem::path& folder() const = 0;
    virtual void openAddress(const std::string& address) = 0;
    virtual void addAddress() = 0;
    virtual void changeEntry(const FavouriteEntry& entry) = 0;
    virtual void openSearch() = 0;
};

}  // namespace vuzaziz
