// Records visits and adds favourites in a run directory without end, printing each write once
// it has returned: "v N" for a visit, "f N" for a favourite. The crash-safety test kills it.
//   crash_writer RUN_DIRECTORY FIRST_NUMBER
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/history/history_store.h"
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::filesystem::path run = argv[1];
    tarvel::SqliteDatabase historyDb;
    tarvel::HistoryStore history(historyDb);
    history.open(run);
    tarvel::SqliteDatabase favouritesDb;
    if (!vuzaziz::connectStore(favouritesDb, (run / "cnn" / "Collection.db").string(), "crash",
                               {})) {
        return 3;
    }
    vuzaziz::FavouritesStore favourites(favouritesDb, {});
    for (long n = std::atol(argv[2]);; ++n) {
        const std::string number = std::to_string(n);
        history.recordVisit({"http://visit.test/" + number, "页面 " + number, "ym"});
        std::printf("v %ld\n", n);
        std::fflush(stdout);
        favourites.addEntry("常用类", "栏目", "收藏 " + number, "http://favourite.test/" + number,
                            "");
        std::printf("f %ld\n", n);
        std::fflush(stdout);
    }
}
