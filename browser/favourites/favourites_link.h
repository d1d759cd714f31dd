#pragma once

#include <QString>
#include <functional>
#include <string>

namespace tarvel {

// What the browser asks of the favourites library.
class FavouritesLink {
public:
    using OpenAddress = std::function<void(const QString& address)>;
    using AddAddress = std::function<void()>;

    virtual ~FavouritesLink() = default;
    // connectdb: the favourites database file.
    virtual void connectDatabase(const std::string& path) = 0;
    // ifCollect: whether the address is among the favourites.
    virtual bool isCollected(const QString& address) = 0;
    // lpUrl: what the favourites window hands back to the browser.
    virtual void registerCallbacks(OpenAddress open, AddAddress add) = 0;
    // opCollectWindow.
    virtual void openWindow() = 0;
    // addurl: the address editor for a page.
    virtual void addAddress(const QString& title, const QString& address) = 0;
};

}  // namespace tarvel
