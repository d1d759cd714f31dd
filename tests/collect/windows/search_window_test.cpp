/*
 * Runs the search window against a real store in a temporary directory, with a fake in place of
 * the favourites window. A search takes the keyword box's text and fills the result list; a jump
 * takes the current result and passes its category, section and title to the fake, which records
 * them.
 */
#include "collect/windows/search_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTreeWidget>

#include "collect/store/connection.h"
#include "tests/collect/windows/fake_favourites_window.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

class SearchWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connectStore(db, (dir / "Collection.db").string(), "key", {}));
        store.addEntry("工作", "文档", "周报", "http://docs.example/weekly", "");
        store.addEntry("常用类", "新闻", "新浪", "http://sina.com.cn/", "");
    }
    void TearDown() override { db.close(); }

    tarvel::test::TempDir dir;
    tarvel::SqliteDatabase db;
    // The store is built on the database, and the search window on the members above it, so this
    // order must stay.
    FavouritesStore store{db, {}};
    FakeFavouritesWindow window;
    SharedIconList icons;
    SearchWindow search{store, window, icons, ICON_FILE};
};

TEST_F(SearchWindowTest, FindsByTitleOrAddressAcrossCategories) {
    EXPECT_EQ(search.windowTitle(), "搜索框");
    search.search();  // no keyword: nothing
    EXPECT_EQ(search.results()->topLevelItemCount(), 0);

    // Only the address of 周报 contains this, not its title.
    search.keywordBox()->setText("example");  // only in the address
    search.search();
    ASSERT_EQ(search.results()->topLevelItemCount(), 1);
    const QTreeWidgetItem* hit = search.results()->topLevelItem(0);
    EXPECT_EQ(hit->text(0), "周报");
    EXPECT_EQ(hit->text(1), "文档");
    EXPECT_EQ(hit->text(2), "工作");
    EXPECT_EQ(hit->text(3), "http://docs.example/weekly");
    EXPECT_FALSE(hit->icon(0).isNull());

    // A search without hits must also clear the row left by the one before.
    search.keywordBox()->setText("无此内容");
    search.search();
    EXPECT_EQ(search.results()->topLevelItemCount(), 0);
}

TEST_F(SearchWindowTest, JumpShowsTheHitInTheFavouritesWindow) {
    search.keywordBox()->setText("新浪");
    search.search();
    // The jump acts on the current row, so one is chosen first.
    search.results()->setCurrentItem(search.results()->topLevelItem(0));
    search.jumpToCurrent();
    EXPECT_TRUE(search.jumped());
    EXPECT_EQ(window.jumps, std::vector<std::string>{"常用类/新闻/新浪"});
}

}  // namespace
}  // namespace vuzaziz
