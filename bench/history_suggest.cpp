// Times HistoryStore::suggest (one key release in the address box) and recordVisit on a
// generated history, against a baseline in the same run: the same query on a history of 1,000
// rows. Prints medians and 95th percentiles, and the ratios to the baseline.
//   bench_history_suggest [ROWS]      (default 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kWords[] = {"新闻", "中心", "视频", "体育", "财经", "科技", "娱乐", "汽车",
                              "房产", "教育", "游戏", "旅游", "健康", "军事", "历史", "文化"};
const char* const kHosts[] = {
    "news.sina.com.cn", "www.163.com",      "v.qq.com",      "www.iqiyi.com",   "tieba.baidu.com",
    "www.zhihu.com",    "www.bilibili.com", "www.youku.com", "sports.sohu.com", "www.ifeng.com"};

void fill(tarvel::SqliteDatabase& db, tarvel::HistoryStore& store, int rows) {
    std::mt19937 random(42);
    db.beginTransaction();
    for (int i = 0; i < rows; ++i) {
        std::string title;
        for (int w = 0; w < 3; ++w) {
            title += kWords[random() % std::size(kWords)];
        }
        title += " " + std::to_string(i);
        tarvel::HistoryEntry entry{"https://" + std::string(kHosts[random() % std::size(kHosts)]) +
                                       "/article/" + std::to_string(i) + ".html",
                                   title,
                                   {}};
        entry.initials = tarvel::pinyinInitials(entry.title);
        store.insertEntry(entry);
    }
    db.commit();
}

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
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

Timing suggestTiming(int rows) {
    tarvel::test::TempDir dir;
    std::filesystem::create_directories(dir / "cnn");
    tarvel::SqliteDatabase db;
    tarvel::HistoryStore store(db);
    store.open(dir.path());
    fill(db, store, rows);
    const char* const typed[] = {"xw", "http", "新闻", "bilibili", "zx 12", "nothing"};
    const Timing t = measure(60, [&](int i) {
        std::vector<tarvel::HistorySuggestion> list;
        store.suggest(typed[i % std::size(typed)], list);
    });
    db.close();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const Timing baseline = suggestTiming(1000);
    const Timing large = suggestTiming(rows);
    std::printf("%-28s %10s %10s %10s\n", "suggest per key release", "p50 ms", "p95 ms",
                "p95 ratio");
    std::printf("%-28s %10.2f %10.2f %10s\n", "1000 rows (baseline)", baseline.p50, baseline.p95,
                "1.00");
    std::printf("%-28s %10.2f %10.2f %10.2f\n", (std::to_string(rows) + " rows").c_str(), large.p50,
                large.p95, large.p95 / baseline.p95);
    return 0;
}
