// The history tool on a small encrypted history: what it adds, the browser's store finds, and
// what it suggests is what the address box would.
#include <gtest/gtest.h>

#include <QProcess>

#include "browser/history/history_store.h"
#include "common/db/sqlite_database.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

struct Run {
    int code;
    std::string out;
};

Run history(const QStringList& args, const std::string& input = {},
            const QString& key = "tool-test-key") {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVEL_HISTORY_KEY", key);
    tool.setProcessEnvironment(env);
    tool.start(HISTORY_TOOL, args);
    tool.write(input.data(), static_cast<qint64>(input.size()));
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitCode(), tool.readAllStandardOutput().toStdString()};
}

TEST(HistoryTool, AddsAndSuggestsAsTheBrowserDoes) {
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "convenient2.db").string());
    EXPECT_EQ(history({"add", file},
                      "http://news.test/\t新闻中心\n"
                      "http://b.test/\t页面Ｂ\n"
                      "http://news.test/\t新闻中心\n"
                      "http://c.test/\t中心\n")
                  .code,
              0);

    // Stored as a finished load stores it: initials, a revisit counted, the title folded for
    // matching and kept as the page wrote it for showing.
    SqliteDatabase db;
    HistoryStore store(db);
    store.openFile(file.toStdString(), "tool-test-key");
    std::vector<HistorySuggestion> rows;
    store.suggest("ymb", rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "页面Ｂ");
    ASSERT_EQ(store.rows("ymb").size(), 1u);
    EXPECT_EQ(store.rows("ymb")[0].title, "页面Ｂ");
    db.close();

    // In the address box's order: 中心 begins c.test's title, and lies inside news.test's.
    EXPECT_EQ(history({"suggest", file, "zx"}).out,
              "http://c.test/\t中心\nhttp://news.test/\t新闻中心\n");
    EXPECT_EQ(history({"suggest", "--all", file, "中心"}).out,
              "http://c.test/\t中心\nhttp://news.test/\t新闻中心\n");
    EXPECT_EQ(history({"suggest", file}, "xwzx\nnothing\nymb\n").out,
              "http://news.test/\t新闻中心\n\n"
              "\n"
              "http://b.test/\t页面Ｂ\n\n");

    EXPECT_EQ(history({"suggest", file, "zx"}, {}, "another key").code, 1);
    EXPECT_EQ(history({"suggest"}).code, 2);
    EXPECT_EQ(history({"remove", file}).code, 2);
}

}  // namespace
}  // namespace tarvel
