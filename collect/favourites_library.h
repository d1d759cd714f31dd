#pragma once

#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "collect/icons/shared_icon_list.h"
#include "collect/store/favourites_store.h"
#include "collect/windows/favourites_context.h"
#include "collect/windows/favourites_host.h"
#include "common/db/sqlite_database.h"

namespace vuzaziz {

class AddressEditor;
class FavouritesWindow;

// Everything the library keeps for the program: the store, the two callbacks the browser
// registered, the shared icon list and the windows that are open.
class FavouritesLibrary : public FavouritesContext, public FavouritesHost {
public:
    using OpenAddress = std::function<void(const std::string& address)>;
    using AddAddress = std::function<void()>;

    // folder: where the library lies, with Files/img/url.ico, s.png and cnn/scj.ini.
    explicit FavouritesLibrary(std::filesystem::path folder);
    ~FavouritesLibrary() override;
    FavouritesLibrary(const FavouritesLibrary&) = delete;
    FavouritesLibrary& operator=(const FavouritesLibrary&) = delete;

    // connectdb: opens the favourites file at path with the store's key. Keying the file takes a
    // while, so it opens on a thread of its own and whatever needs the store first waits for it;
    // a failure is told from the event loop after that first use.
    void connect(const std::string& path, const std::string& key);
    bool storeReady() {
        settle();
        return ready_;
    }
    // ifCollect: whether an entry has exactly this address; false while the store is not ready.
    bool isCollected(const std::string& address);
    // lpUrl: replaces both callbacks; either may be empty.
    void setCallbacks(OpenAddress open, AddAddress add);
    // opCollectWindow: opens the favourites window, or brings the open one to the front.
    void openCollectWindow();
    // addurl: the address editor in add mode; an open editor is refilled.
    void addUrl(const QString& title, const QString& address);

    // What the favourites window hands on.
    void openAddress(const std::string& address) override;
    void addAddress() override;
    void changeEntry(const FavouriteEntry& entry) override;
    void openSearch() override;

    FavouritesStore& store() override {
        settle();
        return store_;
    }
    // The favourites file and its key, for a connection of another thread's own.
    const std::string& databasePath() const override { return path_; }
    const std::string& databaseKey() const override { return key_; }
    SharedIconList& icons() override { return icons_; }
    const std::filesystem::path& folder() const override { return folder_; }
    FavouritesWindow* window() const;
    AddressEditor* editor() const;

    // Where the address editor stores: the favourites window's current category and section,
    // or the ones it showed last when it has been closed.
    std::string currentCategory() const override;
    std::string currentSection() const override;
    const FavouriteEntry& originalEntry() const override { return original_; }
    void refreshFavouritesWindow() override;
    void jumpTo(const std::string& category, const std::string& section,
                const std::string& title) override;

    // Closes the library's windows.
    void closeWindows();

private:
    // What opening the file came to: ready or not, and what to tell the user.
    struct Connection {
        bool ready = false;
        bool tryAgain = false;  // not ready for a reason other than damage
        std::vector<std::string> messages;
    };
    // Waits for the file to be open and has what went wrong told; nothing once settled.
    void settle();
    // settle(), then, when the store did not open for a reason other than damage, connect()
    // again and settle().
    void connectAgainWhenClosed();
    AddressEditor& openEditor();
    void rememberPlace();

    std::filesystem::path folder_;
    std::string path_;
    std::string key_;
    tarvel::SqliteDatabase db_;
    FavouritesStore store_;
    bool ready_ = false;
    bool tryAgain_ = false;
    std::future<Connection> connecting_;
    OpenAddress open_;
    AddAddress add_;
    SharedIconList icons_;
    FavouriteEntry original_;
    std::string lastCategory_ = "常用类";
    std::string lastSection_;
    QPointer<FavouritesWindow> window_;
    QPointer<AddressEditor> editor_;
};

}  // namespace vuzaziz
