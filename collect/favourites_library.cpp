#include "collect/favourites_library.h"

#include <QCoreApplication>

#include "collect/store/connection.h"
#include "collect/windows/address_editor.h"
#include "collect/windows/favourites_window.h"
#include "collect/windows/search_window.h"
#include "common/db/open_failure.h"
#include "common/ui/plain_message_box.h"

namespace vuzaziz {
namespace {

void report(const std::string& message) {
    tarvel::ui::showPlainMessageBox(QString::fromStdString(message), "信息：", QMessageBox::Ok);
}

}  // namespace

FavouritesLibrary::FavouritesLibrary(std::filesystem::path folder)
    : folder_(std::move(folder)), store_(db_, report) {}

FavouritesLibrary::~FavouritesLibrary() {
    // The opening thread works on db_ through this object, so it has to finish before db_ is
    // closed and the members go.
    if (connecting_.valid()) {
        connecting_.wait();
    }
    // The windows hold references to this object and its store, so they go before the database
    // closes.
    closeWindows();
    db_.close();
}

FavouritesWindow* FavouritesLibrary::window() const {
    return window_.data();
}

AddressEditor* FavouritesLibrary::editor() const {
    return editor_.data();
}

void FavouritesLibrary::closeWindows() {
    // Windows cannot go once the application has gone; the process is ending then.
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    // A QPointer whose window has already gone gives null here, and deleting null does nothing.
    delete editor_.data();
    delete window_.data();
}

void FavouritesLibrary::connect(const std::string& path, const std::string& key) {
    settle();
    db_.close();
    ready_ = false;
    path_ = path;
    key_ = key;
    connecting_ = std::async(std::launch::async, [this, path, key] {
        Connection connection;
        connection.ready = connectStore(db_, path, key, [&connection](const std::string& message) {
            connection.messages.push_back(message);
        });
        // A file that is damaged or keyed otherwise stays refused until the next connectdb; one
        // kept closed by a full disk, another user's file or a lock is tried again later.
        connection.tryAgain = !connection.ready && !tarvel::OpenFailure::of(db_).isDamage();
        return connection;
    });
}

void FavouritesLibrary::settle() {
    if (!connecting_.valid()) {
        return;
    }
    Connection connection = connecting_.get();
    ready_ = connection.ready;
    tryAgain_ = connection.tryAgain;
    if (connection.messages.empty()) {
        return;
    }
    // Told from the event loop, not from inside whatever asked for the store.
    const auto tell = [messages = std::move(connection.messages)] {
        for (const std::string& message : messages) {
            report(message);
        }
    };
    if (QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
    } else {
        tell();
    }
}

bool FavouritesLibrary::isCollected(const std::string& address) {
    settle();
    // While ready_ is false the store is not queried at all.
    return ready_ && store_.addressExists(address);
}

void FavouritesLibrary::setCallbacks(OpenAddress open, AddAddress add) {
    open_ = std::move(open);
    add_ = std::move(add);
}

void FavouritesLibrary::connectAgainWhenClosed() {
    settle();
    if (tryAgain_ && !path_.empty()) {
        // A store kept closed (a full disk, another user's file, a lock) is tried again each
        // time the user asks for it, and told again when it still fails.
        connect(path_, key_);
        settle();
    }
}

void FavouritesLibrary::openCollectWindow() {
    connectAgainWhenClosed();
    if (window_) {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = new FavouritesWindow(*this);
    QObject::connect(window_.data(), &tarvel::ui::SkinnedWindow::closed, window_.data(),
                     [this] { rememberPlace(); });
    window_->open();
}

void FavouritesLibrary::rememberPlace() {
    if (window_) {
        lastCategory_ = window_->currentCategory();
        lastSection_ = window_->currentSection();
    }
}

AddressEditor& FavouritesLibrary::openEditor() {
    if (!editor_) {
        editor_ = new AddressEditor(store_, *this);
        editor_->centreOver(window_);  // over the favourites window, or mid-screen without it
    }
    return *editor_;
}

void FavouritesLibrary::addUrl(const QString& title, const QString& address) {
    connectAgainWhenClosed();
    openEditor().openForAdding(title, address);
}

void FavouritesLibrary::changeEntry(const FavouriteEntry& entry) {
    // Kept so that originalEntry() can still name the stored row after the user has edited the
    // fields.
    original_ = entry;
    openEditor().openForChanging(entry);
}

void FavouritesLibrary::openAddress(const std::string& address) {
    if (open_) {
        const OpenAddress callback = open_;  // the callback may register new ones
        callback(address);
    }
}

void FavouritesLibrary::addAddress() {
    if (add_) {
        const AddAddress callback = add_;
        callback();
    }
}

void FavouritesLibrary::openSearch() {
    SearchWindow search(store_, *this, icons_, folder_ / "Files" / "img" / "url.ico");
    search.centreOver(window_);
    search.execModal();
    // The search window is handed the one shared icon list, and giving that to a view takes it
    // from the view before. Without a jump, the favourites window is therefore told to take its
    // icons back.
    if (!search.jumped() && window_) {
        window_->takeBackIcons();
    }
}

std::string FavouritesLibrary::currentCategory() const {
    return window_ ? window_->currentCategory() : lastCategory_;
}

std::string FavouritesLibrary::currentSection() const {
    return window_ ? window_->currentSection() : lastSection_;
}

void FavouritesLibrary::refreshFavouritesWindow() {
    if (window_) {
        window_->refreshFavouritesWindow();
    }
}

void FavouritesLibrary::jumpTo(const std::string& category, const std::string& section,
                               const std::string& title) {
    if (window_) {
        window_->jumpTo(category, section, title);
    }
}

}  // namespace vuzaziz
