// P5: ifCollect (the favourites star, every second) on 100,000 favourites, against a
// baseline of 1,000 measured in the same run.
//   bench_favourites_lookup [ENTRIES]    (default 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double p50 = 0;
    double p95 = 0;
};

// Fills a fresh database with that many favourites, then times 400 single lookups. entries is also
// the divisor that picks the stored addresses, so it must be at least 1.
Timing lookups(int entries) {
    tarvel::test::TempDir dir;
    tarvel::SqliteDatabase db;
    vuzaziz::connectStore(db, (dir / "Collection.db").string(), "bench", {});
    vuzaziz::FavouritesStore store(db, {});
    // Outside a transaction SQLite commits each insert by itself, which would make the fill of
    // 100,000 rows far slower.
    db.beginTransaction();
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        store.addEntry(
            "分类" + std::to_string(i % 7), "栏目" + std::to_string(i % 13), "收藏的页面 " + n,
            "https://www.example" + std::to_string(i % 50) + ".com/page/" + n + ".html", "");
    }
    db.commit();
    std::vector<double> ms;
    for (int i = 0; i < 400; ++i) {
        // Half are stored, half are not: the star asks for whatever the address box holds.
        const int n = i * 7919 % entries;
        const std::string address = i % 2 == 0 ? "https://www.example" + std::to_string(n % 50) +
                                                     ".com/page/" + std::to_string(n) + ".html"
                                               : "https://elsewhere.cn/" + std::to_string(i);
        const auto start = Clock::now();
        const bool found = store.addressExists(address);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // A wrong answer is reported but does not end the run, and its time still counts.
        if (found != (i % 2 == 0)) {
            std::fprintf(stderr, "wrong answer for %s\n", address.c_str());
        }
    }
    db.close();
    std::sort(ms.begin(), ms.end());
    // Of the 400 sorted times, these are the ones at index 200 and 380.
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const Timing base = lookups(1000);
    const Timing large = lookups(entries);
    std::printf("%-24s %9s %9s %9s %9s\n", "measure", "entries", "p50 ms", "p95 ms", "p95 ratio");
    std::printf("%-24s %9d %9.3f %9.3f %9.2f\n", "ifCollect (baseline)", 1000, base.p50, base.p95,
                1.0);
    std::printf("%-24s %9d %9.3f %9.3f %9.2f\n", "ifCollect", entries, large.p50, large.p95,
                large.p95 / base.p95);
    return 0;
}
