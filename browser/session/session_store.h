#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tarvel {

class SqliteDatabase;

// A tab as it is kept: what it showed, its back/forward list (the engine's own form), zoom
// (kLeastZoom to kMostZoom; 1.0 for any other value read back) and whether it is pinned (kept
// with the open tabs only).
constexpr double kLeastZoom = 0.25;
constexpr double kMostZoom = 5.0;
struct SavedTab {
    QString address;
    QString title;
    QByteArray history;
    double zoom = 1.0;
    bool pinned = false;
};

struct SavedSession {
    std::vector<SavedTab> tabs;
    int current = 0;  // from 0
};

// The open tabs of each window and the recently closed ones, in tables "session_tabs" and
// "closed_tabs" of cnn/browser.db. A session is written whole in one transaction: a start after a
// kill finds the last complete one, never half of one. Without a database (a private window) no
// session is kept and the closed tabs are remembered in memory only.
class SessionStore {
public:
    static constexpr int kMostClosed = 20;
    // A tab is kept with at most this much back/forward list and address: a page that grows
    // its address or its list without end (a hash changed a hundred times, a megabyte each)
    // keeps only its address, or nothing, rather than filling the disk at every save.
    static constexpr qsizetype kMostHistoryBytes = 1024 * 1024;
    static constexpr qsizetype kMostAddressCharacters = 64 * 1024;

    // window: whose tabs these are (0: the main window, others: its further windows).
    explicit SessionStore(SqliteDatabase* database, int window = 0);
    bool keepsSessions() const { return database_ != nullptr; }

    // The window's tabs, written or read.
    bool save(const SavedSession& session);
    SavedSession load() const;
    // The numbers of the further windows whose tabs are kept.
    std::vector<int> otherWindows() const;
    // A window closed by the user (not with the program) is not brought back.
    void forgetWindow(int window);

    // A closed tab and its place (from 1); only the last kMostClosed are kept.
    void pushClosed(const SavedTab& tab, int place);
    // The most recently closed tab and its place, taken off the list.
    std::optional<std::pair<SavedTab, int>> popClosed();
    int closedCount() const;

private:
    // The main window's store, as it opens, mends the tabs an earlier Tarvel kept (see
    // historyWithoutPostData).
    void forgetWhatFormsSent();

    SqliteDatabase* database_;
    int window_;
    std::vector<std::pair<SavedTab, int>> closedInMemory_;  // the newest last
};

}  // namespace tarvel
