/*
 * Makes repeatable browsing histories for the benchmarks and stores them in a history file.
 * Entries are put together from small fixed tables by draws from the caller's generator, so what
 * comes out depends on the seed and on all the draws made before. The fill opens a database of its
 * own, inserts the entries in rising order and closes it before returning, which leaves the file
 * free for the program under measurement.
 */
#include "bench/generated_history.h"

#include <iterator>

#include "browser/history/pinyin.h"

namespace tarvel::bench {
namespace {

const char* const kWords[] = {"新闻", "中心", "视频", "体育", "财经", "科技", "娱乐", "汽车",
                              "房产", "教育", "游戏", "旅游", "健康", "军事", "历史", "文化",
                              "首页", "直播", "电影", "音乐", "小说", "图片", "论坛", "天气"};
const char* const kHosts[] = {
    "news.sina.com.cn", "www.163.com",      "v.qq.com",       "www.iqiyi.com",   "tieba.baidu.com",
    "www.zhihu.com",    "www.bilibili.com", "www.youku.com",  "sports.sohu.com", "www.ifeng.com",
    "www.douban.com",   "www.jd.com",       "www.taobao.com", "weibo.com",       "www.csdn.net"};
const char* const kPaths[] = {"article", "video", "news", "p", "detail", "item", "s", "topic"};

}  // namespace

HistoryEntry generatedEntry(std::mt19937& random, int i) {
    std::string title;
    const int words = 2 + static_cast<int>(random() % 4);
    for (int w = 0; w < words; ++w) {
        title += kWords[random() % std::size(kWords)];
    }
    title += " - " + std::to_string(random() % 100000);
    HistoryEntry entry{"https://" + std::string(kHosts[random() % std::size(kHosts)]) + "/" +
                           kPaths[random() % std::size(kPaths)] + "/" + std::to_string(i) +
                           ".html?from=" + std::to_string(random() % 1000),
                       title,
                       {}};
    // Derived from the finished title, so it has to come after the title is set.
    entry.initials = pinyinInitials(entry.title);
    return entry;
}

void addGeneratedHistory(const std::filesystem::path& runDirectory, int rows) {
    std::filesystem::create_directories(runDirectory / "cnn");
    SqliteDatabase db;
    HistoryStore store(db);
    // Switched off before the opening, as nothing here asks for suggestions.
    store.useSuggestionIndex(false);
    store.open(runDirectory);
    // The same seed as the histories in bench/history_suggest.cpp, so equal row counts give equal
    // rows.
    std::mt19937 random(42);
    db.beginTransaction();
    for (int i = 0; i < rows; ++i) {
        store.insertEntry(generatedEntry(random, i));
    }
    db.commit();
    db.close();
}

}  // namespace tarvel::bench
