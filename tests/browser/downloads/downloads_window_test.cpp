/*
 * Feeds a DownloadsList two progress reports by hand, then measures the text of the value columns
 * in the table's own font against the width of each column.
 */
#include "browser/downloads/downloads_window.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QThread>
#include <QTreeWidget>

#include "browser/downloads/downloads_list.h"
#include "tests/support/fake_engine.h"

namespace tarvel {
namespace {

// A fast download's speed and size show whole, not cut to "292.84 KiB…".
TEST(DownloadsWindow, EveryColumnShowsItsValueWhole) {
    test::FakeEngine engine;
    DownloadsList list(engine, nullptr);
    DownloadsWindow window(list, nullptr);
    list.onStarted(1, "http://x.test/大文件测试.bin", "/tmp/大文件测试.bin");
    list.onChanged(1, 0, 999'000'000, DownloadState::Running, {});
    // The speed needs time between the two reports: 300,000,000 bytes over at least 0.6 s comes to
    // at most 500,000,000 bytes a second.
    QThread::msleep(600);
    list.onChanged(1, 300'000'000, 999'000'000, DownloadState::Running, {});
    const QTreeWidget* table = window.table();
    ASSERT_EQ(table->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = table->topLevelItem(0);
    ASSERT_TRUE(row->text(3).endsWith("/秒")) << row->text(3).toStdString();
    const QFontMetrics metrics(table->font());
    for (int column = 1; column <= 4; ++column) {
        // The text must leave at least 12 pixels spare, so a column exactly as wide as its text
        // fails.
        EXPECT_LE(metrics.horizontalAdvance(row->text(column)) + 12,
                  table->header()->sectionSize(column))
            << row->text(column).toStdString();
    }
}

}  // namespace
}  // namespace tarvel
