// P2 and P3: HistoryStore::suggest (one key release in the address box) and recordVisit on
// generated histories, against a baseline of 1,000 rows measured in the same run.
//   bench_history_suggest [ROWS...]      (default 100000 1000000)
// Prints one line per measurement: name, rows, p50 ms, p95 ms, ratio of p95 to the baseline.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/generated_history.h"
#include "browser/history/history_store.h"
#include "browser/history/suggestion_service.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double p50 = 0;
    double p95 = 0;
};

template <typename F>
Timing measure(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// What a user types, one key release at a time: every prefix of these words is a query.
std::vector<std::string> keyReleases() {
    const char* const words[] = {"xwzx",   "bilibili",     "新闻",  "zhihu", "tyzb",
                                 "douban", "https://v.qq", "12345", "dyyy",  "nothing-like-this"};
    std::vector<std::string> out;
    for (const std::string word : words) {
        for (std::size_t n = 1; n <= word.size(); ++n) {
            // whole UTF-8 characters only
            if (n == word.size() || (static_cast<unsigned char>(word[n]) & 0xC0) != 0x80) {
                out.push_back(word.substr(0, n));
            }
        }
    }
    return out;
}

struct History {
    tarvel::test::TempDir dir;
    tarvel::SqliteDatabase db;
    tarvel::HistoryStore store{db};
    int rows = 0;
    Clock::time_point opened;

    explicit History(int n) : rows(n) {
        std::filesystem::create_directories(dir / "cnn");
        store.open(dir.path());
        std::mt19937 random(42);
        db.beginTransaction();
        for (int i = 0; i < n; ++i) {
            store.insertEntry(tarvel::bench::generatedEntry(random, i));
        }
        db.commit();
        // Opened again, as at the next start: the index is built on its own thread.
        db.close();
        opened = Clock::now();
        store.open(dir.path());
    }
    ~History() { db.close(); }

    // The index is built on its own thread from the opening on: the time until it is
    // ready, in milliseconds.
    double buildIndex() {
        store.waitForSuggestionIndex();
        return std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    }
    Timing suggest(bool withIndex) {
        store.useSuggestionIndex(withIndex);
        const std::vector<std::string> typed = keyReleases();
        std::vector<std::pair<double, std::string>> slowest;
        const Timing t = measure(static_cast<int>(typed.size()), [&](int i) {
            const std::string& text = typed[static_cast<std::size_t>(i) % typed.size()];
            const auto start = Clock::now();
            std::vector<tarvel::HistorySuggestion> list;
            store.suggest(text, list);
            slowest.push_back(
                {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), text});
        });
        if (std::getenv("BENCH_SLOWEST") != nullptr) {
            std::sort(slowest.rbegin(), slowest.rend());
            for (std::size_t k = 0; k < std::min<std::size_t>(6, slowest.size()); ++k) {
                std::fprintf(stderr, "  %8.2f ms  %s\n", slowest[k].first,
                             slowest[k].second.c_str());
            }
        }
        return t;
    }
    // Half of the visits are new addresses, half revisit a stored one.
    Timing recordVisit() {
        std::mt19937 random(7);
        return measure(200, [&](int i) {
            tarvel::HistoryEntry entry =
                tarvel::bench::generatedEntry(random, i % 2 == 0 ? rows + i : i * 13 % rows);
            if (i % 2 != 0) {
                entry.url = "https://news.sina.com.cn/revisit/" + std::to_string(i);
            }
            store.recordVisit(entry);
        });
    }
};

// The address box's road from the start on: a SuggestionService opened on the history as the
// main window opens it, then 30 key releases 150 ms apart while its index is still being built.
// How long ask() held the caller (the window), and how long each text waited for its answer.
void serviceFromTheStart(const std::string& path, int rows) {
    std::mutex mutex;
    std::condition_variable came;
    std::vector<Clock::time_point> answered(64);
    std::uint64_t last = 0;
    const auto start = Clock::now();
    tarvel::SuggestionService service(
        path, tarvel::historyPassword(),
        [&](std::uint64_t request, std::vector<tarvel::HistorySuggestion>) {
            const std::lock_guard lock(mutex);
            if (request < answered.size()) {
                answered[request] = Clock::now();
            }
            last = request;
            came.notify_all();
        });
    // Texts that few rows hold: the statement over the whole table reads all of it for each.
    std::vector<std::string> typed;
    for (const std::string word : {"nothing-like-this", "dyyy", "12345", "zhihu"}) {
        for (std::size_t n = 1; n <= word.size(); ++n) {
            typed.push_back(word.substr(0, n));
        }
    }
    std::vector<Clock::time_point> asked(64);
    double longestAsk = 0;
    for (std::size_t i = 0; i < 30; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(150 * i));
        const auto before = Clock::now();
        const std::uint64_t request = service.ask(typed[i % typed.size()]);
        asked[request] = before;
        longestAsk = std::max(
            longestAsk, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    {
        std::unique_lock lock(mutex);
        came.wait(lock, [&] { return last == 30; });
    }
    // A text's wait ends with its own answer or a newer text's, whichever comes first.
    std::vector<double> waits;
    int own = 0;
    for (std::uint64_t r = 1; r <= 30; ++r) {
        own += answered[r] != Clock::time_point{} ? 1 : 0;
        for (std::uint64_t later = r; later <= 30; ++later) {
            if (answered[later] != Clock::time_point{}) {
                waits.push_back(
                    std::chrono::duration<double, std::milli>(answered[later] - asked[r]).count());
                break;
            }
        }
    }
    std::sort(waits.begin(), waits.end());
    std::printf(
        "%-24s %9d %9.3f ms longest ask(); %d of 30 answered (the rest overtaken), "
        "wait for an answer p50 %.1f ms, p95 %.1f ms, longest %.1f ms\n",
        "  service from start", rows, longestAsk, own, waits[waits.size() / 2],
        waits[waits.size() * 95 / 100], waits.back());
}

void print(const char* name, int rows, Timing t, Timing base) {
    std::printf("%-24s %9d %9.3f %9.3f %9.2f\n", name, rows, t.p50, t.p95, t.p95 / base.p95);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {100000, 1000000};
    }
    std::printf("%-24s %9s %9s %9s %9s\n", "measure", "rows", "p50 ms", "p95 ms", "p95 ratio");
    Timing suggestBase;
    Timing visitBase;
    {
        History baseline(1000);
        suggestBase = baseline.suggest(false);
        visitBase = baseline.recordVisit();
    }
    print("suggest statement (base)", 1000, suggestBase, suggestBase);
    print("recordVisit (baseline)", 1000, visitBase, visitBase);
    for (int rows : sizes) {
        History history(rows);
        const double build = history.buildIndex();
        serviceFromTheStart((history.dir / "cnn" / "convenient2.db").string(), rows);
        print("suggest statement", rows, history.suggest(false), suggestBase);
        print("suggest with index", rows, history.suggest(true), suggestBase);
        std::printf("%-24s %9d %9.1f ms to build (own thread), %.1f MiB\n", "  suggestion index",
                    rows, build,
                    static_cast<double>(history.store.suggestionIndex().bytes()) / (1 << 20));
        print("recordVisit", rows, history.recordVisit(), visitBase);
    }
    return 0;
}
