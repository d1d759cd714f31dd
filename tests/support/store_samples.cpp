/*
 * One set of constants feeds both halves of the code: the write functions put them through the
 * stores' own classes, and the read functions compare what those classes give back with the same
 * constants. The halves may run in different processes, so only the files and these constants
 * connect them, and changing a constant makes samples written earlier fail the check. Each
 * function appends its faults to a shared list and returns, so that one store's failure does not
 * keep the next from being tried.
 */
#include "tests/support/store_samples.h"

#include <QString>

#include <algorithm>

#include "browser/downloads/downloads_store.h"
#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"
#include "browser/passwords/password_store.h"
#include "browser/session/session_store.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "browser/storage/browser_database.h"
#include "browser/storage/store_password.h"
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "collect/store/store_key.h"

namespace tarvel::test {
namespace {

// Fixed rather than the current time: the check compares the download's start with it, perhaps in
// a much later run.
constexpr std::time_t kVisitTime = 1700000000;  // 2023-11-14

struct Visit {
    const char* url;
    const char* title;
    bool typed;
};
// The first and third rows are the same page, typed once and then not; the second is a page
// visited once. readHistory relies on this order: index 0 must be the page visited twice and index
// 1 the other.
constexpr Visit kVisits[] = {
    {"http://news.example.cn/今日", "今日新闻", true},
    {"https://www.example.cn/", "例子网", false},
    {"http://news.example.cn/今日", "今日新闻", false},
};
// The %s is stored and compared as plain text; nothing here fills it in.
constexpr char kSearch[] = "https://search.example.cn/s?wd=%s";
constexpr char kZoomedSite[] = "zoom.example.cn";
constexpr char kZoom[] = "1.25";
constexpr char kDownloadAddress[] = "http://files.example.cn/资料.zip";
constexpr char kDownloadPath[] = "/home/user/下载/资料.zip";
constexpr char kLoginOrigin[] = "https://login.example.cn";
constexpr char kLoginUser[] = "张三";
// The apostrophe would end a quoted SQL string if the text were pasted into a statement, so the
// sample also covers text that has to be bound or escaped.
constexpr char kLoginPassword[] = "密码'123";
constexpr char kNeverSaved[] = "https://never.example.cn";
constexpr char kCategory[] = "学习";
constexpr char kSection[] = "编程";
constexpr char kEntryTitle[] = "例子教程";
constexpr char kEntryAddress[] = "https://learn.example.cn/教程";
constexpr char kEntryNote[] = "备注：常看";

// Built anew for the writer and for the check. The zooms 1.25 and 1.0 are exact in binary, so they
// can be compared with == after a round trip.
SavedSession sampleSession() {
    return {{{"http://news.example.cn/今日", "今日新闻", {}, 1.25, true},
             {"https://www.example.cn/", "例子网", {}, 1.0, false}},
            1};
}

std::filesystem::path cnnOf(const std::filesystem::path& runDirectory) {
    return runDirectory / "cnn";
}

std::string favouritesFile(const std::filesystem::path& runDirectory) {
    return (cnnOf(runDirectory) / "Collection.db").string();
}

void writeHistory(const std::filesystem::path& runDirectory, std::vector<std::string>& faults) {
    // Declared outside the block so that the history store, which works on this connection, is
    // destroyed before close() is called.
    SqliteDatabase database;
    {
        HistoryStore history(database);
        history.useSuggestionIndex(false);
        history.open(runDirectory);
        for (const Visit& visit : kVisits) {
            HistoryEntry entry{visit.url, visit.title, {}};
            entry.initials = pinyinInitials(entry.title);  // folds the title, as a load does
            // The page's own title comes from visit.title, because entry.title has already been
            // folded by the call above.
            if (!history.recordVisit(entry, {visit.typed, visit.title, kVisitTime})) {
                faults.push_back(std::string("history: visit not written: ") + visit.url);
            }
        }
    }
    database.close();
}

void writeBrowserDatabase(const std::filesystem::path& runDirectory,
                          std::vector<std::string>& faults) {
    BrowserDatabase store;
    if (store.open(runDirectory) != BrowserDatabase::Opened::Ready) {
        faults.push_back("browser.db: not opened");
        return;
    }
    SiteSettings settings(&store.database());
    settings.setValue("", preferences::kSearchTemplate.key, kSearch);
    settings.setValue(kZoomedSite, "zoom", kZoom);
    if (!SessionStore(&store.database()).save(sampleSession())) {
        faults.push_back("browser.db: session not written");
    }
    DownloadEntry download;
    download.address = QString::fromUtf8(kDownloadAddress);
    download.path = QString::fromUtf8(kDownloadPath);
    // Both sizes are equal because the download is recorded as Done.
    download.received = download.total = 4096;
    download.state = DownloadState::Done;
    download.started = kVisitTime;
    // An id of 0 means that nothing was added.
    if (DownloadsStore(&store.database()).add(download) == 0) {
        faults.push_back("browser.db: download not written");
    }
    store.close();
}

void writePasswords(const std::filesystem::path& runDirectory, std::vector<std::string>& faults) {
    PasswordStore store;
    // The conditions run in order and stop at the first failure: the login is saved only once the
    // store is Ready, and the never-saved site is added only when save() gave an id other than 0.
    // Whichever fails, the same single fault is told.
    if (store.open(PasswordStore::fileIn(runDirectory), samplePasswordsKey()) !=
            PasswordStore::Opened::Ready ||
        store.save(kLoginOrigin, kLoginUser, kLoginPassword) == 0 ||
        !store.addNeverSaved(kNeverSaved)) {
        faults.push_back("passwords.db: login not written");
    }
    store.close();
}

void writeFavourites(const std::filesystem::path& runDirectory, std::vector<std::string>& faults) {
    SqliteDatabase database;
    if (!vuzaziz::connectStore(database, favouritesFile(runDirectory), vuzaziz::storeKey(),
                               nullptr)) {
        faults.push_back("Collection.db: not opened");
    } else {
        vuzaziz::FavouritesStore favourites(database, nullptr);
        // From the outside in: the section names its category, and the entry names both.
        favourites.addCategory(kCategory);
        favourites.addSection(kCategory, kSection);
        favourites.addEntry(kCategory, kSection, kEntryTitle, kEntryAddress, kEntryNote);
    }
    database.close();
}

void readHistory(const std::filesystem::path& runDirectory, std::vector<std::string>& faults) {
    SqliteDatabase database;
    {
        HistoryStore history(database);
        history.useSuggestionIndex(false);
        history.open(runDirectory);
        // An open database is not proof enough: if the old file was set aside, whatever is open
        // now is not the sample.
        if (!history.setAside().empty() || history.failure().failed() || !database.isOpen()) {
            faults.push_back("history: not opened as it was (" + history.failure().reason() +
                             (history.setAside().empty() ? "" : ", set aside") + ")");
        } else {
            const std::vector<HistoryRow> rows = history.rows();
            // Gives an iterator into rows, or rows.end() when the address is not there, so rows
            // must outlive the results.
            const auto row = [&](const char* url) {
                return std::find_if(rows.begin(), rows.end(),
                                    [url](const HistoryRow& r) { return r.url == url; });
            };
            // Works on a copy, since pinyinInitials changes the text it is given; the initials it
            // returns are not needed.
            const auto folded = [](std::string title) {
                pinyinInitials(title);
                return title;
            };
            const auto twice = row(kVisits[0].url);
            const auto once = row(kVisits[1].url);
            // The size and end() tests come first, so that no missing row is dereferenced. Visit
            // counts are compared with each other, not with fixed numbers: if one visit counts as
            // 1, the page visited twice must have 2. The typed counts are exact, 1 and 0, as the
            // second visit to the first page was not typed.
            if (rows.size() != 2 || twice == rows.end() || once == rows.end() ||
                twice->title != folded(kVisits[0].title) ||
                once->title != folded(kVisits[1].title) || twice->count != once->count + 1 ||
                history.typedCount(kVisits[0].url) != 1 ||
                history.typedCount(kVisits[1].url) != 0) {
                faults.push_back("history: the visits do not read as written");
            }
        }
    }
    database.close();
}

void readBrowserDatabase(const std::filesystem::path& runDirectory,
                         std::vector<std::string>& faults) {
    BrowserDatabase store;
    if (store.open(runDirectory) != BrowserDatabase::Opened::Ready) {
        faults.push_back("browser.db: not opened as it was (" + store.failure().reason() +
                         (store.setAside().empty() ? "" : ", set aside") + ")");
        return;
    }
    const SiteSettings settings(&store.database());
    if (settings.value("", preferences::kSearchTemplate.key) != kSearch ||
        settings.value(kZoomedSite, "zoom") != kZoom) {
        faults.push_back("browser.db: the settings do not read as written");
    }
    const SavedSession session = SessionStore(&store.database()).load();
    const SavedSession written = sampleSession();
    // Equal sizes are established first, so the loop can index both lists with i; it stops at the
    // first tab that differs.
    bool same = session.tabs.size() == written.tabs.size() && session.current == written.current;
    for (std::size_t i = 0; same && i < session.tabs.size(); ++i) {
        same = session.tabs[i].address == written.tabs[i].address &&
               session.tabs[i].title == written.tabs[i].title &&
               session.tabs[i].zoom == written.tabs[i].zoom &&
               session.tabs[i].pinned == written.tabs[i].pinned;
    }
    if (!same) {
        faults.push_back("browser.db: the session does not read as written");
    }
    // Exactly one download is expected, so any further one in the list is a fault too. The size
    // test also guards the use of downloads[0].
    const std::vector<DownloadEntry> downloads = DownloadsStore(&store.database()).all();
    if (downloads.size() != 1 || downloads[0].address != QString::fromUtf8(kDownloadAddress) ||
        downloads[0].path != QString::fromUtf8(kDownloadPath) || downloads[0].received != 4096 ||
        downloads[0].state != DownloadState::Done || downloads[0].started != kVisitTime) {
        faults.push_back("browser.db: the downloads do not read as written");
    }
    store.close();
}

void readPasswords(const std::filesystem::path& runDirectory, std::vector<std::string>& faults) {
    PasswordStore store;
    // Opened as the program opens it: a file the key does not read would go aside.
    if (store.open(PasswordStore::fileIn(runDirectory), samplePasswordsKey(), true) !=
        PasswordStore::Opened::Ready) {
        faults.push_back("passwords.db: not opened as it was (" + store.failure().reason() +
                         (store.setAside().empty() ? "" : ", set aside") + ")");
        return;
    }
    const std::vector<SavedLogin> logins = store.loginsFor(kLoginOrigin);
    // all() shows that no login exists for another site, while loginsFor() shows that this one is
    // found by its origin. The never-saved site does not count as a login.
    if (store.all().size() != 1 || logins.size() != 1 || logins[0].username != kLoginUser ||
        logins[0].password != kLoginPassword || !store.neverSaves(kNeverSaved)) {
        faults.push_back("passwords.db: the login does not read as written");
    }
    store.close();
}

void readFavourites(const std::filesystem::path& runDirectory, std::vector<std::string>& faults) {
    SqliteDatabase database;
    // Collects what connectStore reports; the first message goes into the fault, and with none its
    // parentheses stay empty.
    std::vector<std::string> told;
    if (!vuzaziz::connectStore(database, favouritesFile(runDirectory), vuzaziz::storeKey(),
                               [&told](const std::string& message) { told.push_back(message); })) {
        faults.push_back("Collection.db: not opened (" +
                         (told.empty() ? std::string() : told.front()) + ")");
        database.close();
        return;
    }
    vuzaziz::FavouritesStore favourites(database, nullptr);
    std::vector<std::string> categories;
    std::vector<std::string> sections;
    std::vector<vuzaziz::StoredEntry> entries;
    favourites.listCategories(categories);
    favourites.listSections(kCategory, sections);
    favourites.listAllEntries(entries);
    // Other categories may stand beside the sample's, so it is only searched for. Its sections and
    // the list of all entries must match exactly.
    if (std::find(categories.begin(), categories.end(), kCategory) == categories.end() ||
        sections != std::vector<std::string>{kSection} || entries.size() != 1 ||
        entries[0].category != kCategory || entries[0].section != kSection ||
        entries[0].entry.title != kEntryTitle || entries[0].entry.address != kEntryAddress ||
        entries[0].entry.note != kEntryNote) {
        faults.push_back("Collection.db: the favourites do not read as written");
    }
    database.close();
}

}  // namespace

// The 32 bytes run from 0xa0 (i = 0) to 0xbf (i = 31). They are binary rather than readable text,
// and files already written with them open only while they stay the same.
std::string samplePasswordsKey() {
    std::string key(32, '\0');
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<char>(0xa0 + i);
    }
    return key;
}

std::vector<std::string> writeStoreSamples(const std::filesystem::path& runDirectory) {
    std::error_code ec;
    // Comes before the writers because SQLite creates a missing file but not a missing folder. A
    // folder that already exists is no error, and a failure goes into ec instead of being thrown.
    std::filesystem::create_directories(cnnOf(runDirectory), ec);
    std::vector<std::string> faults;
    writeHistory(runDirectory, faults);
    writeBrowserDatabase(runDirectory, faults);
    writePasswords(runDirectory, faults);
    writeFavourites(runDirectory, faults);
    return faults;
}

std::vector<std::string> storeSampleFaults(const std::filesystem::path& runDirectory) {
    std::vector<std::string> faults;
    // The files are looked for before any store is opened, since opening can create a missing file
    // and so hide that it was gone.
    for (const StoreSampleFile& sample : storeSampleFiles(runDirectory)) {
        std::error_code ec;
        // With ec a failed lookup gives false, so a file that cannot be examined is told as
        // missing, as is a folder of that name.
        if (!std::filesystem::is_regular_file(sample.file, ec)) {
            faults.push_back(sample.file.filename().string() + ": missing");
        }
    }
    readHistory(runDirectory, faults);
    readBrowserDatabase(runDirectory, faults);
    readPasswords(runDirectory, faults);
    readFavourites(runDirectory, faults);
    return faults;
}

std::vector<StoreSampleFile> storeSampleFiles(const std::filesystem::path& runDirectory) {
    const std::filesystem::path cnn = cnnOf(runDirectory);
    // The keys must stay those the writers use. The first two files share one; the passwords key
    // is binary and goes through rawKeyText to become text.
    return {{cnn / "convenient2.db", historyPassword()},
            {cnn / "browser.db", historyPassword()},
            {PasswordStore::fileIn(runDirectory), rawKeyText(samplePasswordsKey())},
            {favouritesFile(runDirectory), vuzaziz::storeKey()}};
}

}  // namespace tarvel::test
