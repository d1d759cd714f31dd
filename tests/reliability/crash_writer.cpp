// Records visits, adds favourites and saves sessions in a run directory without end, printing
// each write once it has returned: "v N" for a visit, "f N" for a favourite, "s N" for a session
// of N % 7 + 1 tabs whose addresses all name N, "p N" for a password saved for user N (keyed
// with kCrashPasswordKey). The crash-safety test kills it.
// With CRASH_WRITER_FILE_LIMIT set, no file it writes may grow past that many bytes, as on a
// full disk (the kernel refuses the write), and favourites are left out.
//   crash_writer RUN_DIRECTORY FIRST_NUMBER
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/history/history_store.h"
#include "browser/passwords/password_store.h"
#include "browser/session/session_store.h"
#include "browser/storage/browser_database.h"
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::filesystem::path run = argv[1];
    const char* fileLimit = std::getenv("CRASH_WRITER_FILE_LIMIT");
    if (fileLimit != nullptr) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
        const rlimit limit{static_cast<rlim_t>(std::atoll(fileLimit)),
                           static_cast<rlim_t>(std::atoll(fileLimit))};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    tarvel::SqliteDatabase historyDb;
    tarvel::HistoryStore history(historyDb);
    history.open(run);
    // On a full disk a store may not open at all (its log's index cannot grow): the writer goes
    // on without it, as the browser does, and the store must be left as it was.
    tarvel::SqliteDatabase favouritesDb;
    if (!vuzaziz::connectStore(favouritesDb, (run / "cnn" / "Collection.db").string(), "crash",
                               {}) &&
        fileLimit == nullptr) {
        return 3;
    }
    vuzaziz::FavouritesStore favourites(favouritesDb, {});
    tarvel::BrowserDatabase browserDb;
    const bool browserDbOpen = browserDb.open(run) == tarvel::BrowserDatabase::Opened::Ready;
    if (!browserDbOpen && fileLimit == nullptr) {
        return 4;
    }
    tarvel::SessionStore sessions(browserDbOpen ? &browserDb.database() : nullptr);
    tarvel::PasswordStore passwords;
    const bool passwordsOpen =
        passwords.open(tarvel::PasswordStore::fileIn(run), std::string(32, 'k')) ==
        tarvel::PasswordStore::Opened::Ready;
    if (!passwordsOpen && fileLimit == nullptr) {
        return 5;
    }
    for (long n = std::atol(argv[2]);; ++n) {
        const std::string number = std::to_string(n);
        if (history.recordVisit({"http://visit.test/" + number, "页面 " + number, "ym"})) {
            std::printf("v %ld\n", n);
            std::fflush(stdout);
        }
        if (fileLimit == nullptr) {
            favourites.addEntry("常用类", "栏目", "收藏 " + number,
                                "http://favourite.test/" + number, "");
            std::printf("f %ld\n", n);
            std::fflush(stdout);
        }
        tarvel::SavedSession session;
        for (long tab = 0; tab <= n % 7; ++tab) {
            session.tabs.push_back({QString("http://s.test/%1/%2").arg(n).arg(tab), "标签",
                                    QByteArray(64, static_cast<char>(n)), 1.0});
        }
        session.current = static_cast<int>(n % 7);
        if (browserDbOpen && sessions.save(session)) {
            std::printf("s %ld\n", n);
            std::fflush(stdout);
        }
        if (passwordsOpen &&
            passwords.save("https://login.test", "user" + number, "password " + number) != 0) {
            std::printf("p %ld\n", n);
            std::fflush(stdout);
        }
    }
}
