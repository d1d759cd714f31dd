/*
 * Runs the favourites store against a real encrypted file in a temporary directory, from single
 * entries up to sections and categories that take their contents along when renamed or deleted.
 * The fixture connects the database first, and the store then works through that same database
 * object, so a test may close and reconnect it without building a new store. Results come back
 * through output parameters, and several checks fill these beforehand to see what a failed call
 * does to them. The last test leaves the database unopened to see how calls fail.
 */
#include "collect/store/favourites_store.h"

#include <gtest/gtest.h>

#include "collect/store/connection.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

using Strings = std::vector<std::string>;

class FavouritesStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // ASSERT rather than EXPECT: a fatal failure here keeps the test body from running on an
        // unopened database. The empty callback means connection messages are not collected.
        ASSERT_TRUE(connectStore(db, (dir / "Collection.db").string(), "key", {}));
    }
    void TearDown() override { db.close(); }

    // The result of listEntryTitles is dropped, so an empty list stands for "no entries" and for a
    // failed call alike.
    Strings titles(const char* category, const char* section) {
        Strings out;
        store.listEntryTitles(category, section, out);
        return out;
    }

    // Order matters: members are destroyed in reverse, so the store goes before the database it
    // works on, and the database before the directory holding its file.
    tarvel::test::TempDir dir;
    tarvel::SqliteDatabase db;
    Strings said;
    FavouritesStore store{db, [this](const std::string& m) { said.push_back(m); }};
};

TEST_F(FavouritesStoreTest, EntriesAddFindChangeAndGo) {
    // Two entries share a title and differ in address, so a title alone does not identify an entry
    // within a section.
    store.addEntry("常用类", "新闻", "新浪", "http://sina.com.cn/", "备注");
    store.addEntry("常用类", "新闻", "新浪", "http://news.sina.com.cn/", "");
    EXPECT_TRUE(store.addressExists("http://sina.com.cn/"));
    EXPECT_FALSE(store.addressExists("http://sina.com.cn"));  // exactly the whole address
    EXPECT_FALSE(store.addressExists("HTTP://SINA.COM.CN/"));
    EXPECT_EQ(titles("常用类", "新闻"), (Strings{"新浪", "新浪"}));

    FavouriteEntry entry{"kept", "kept", "kept"};
    EXPECT_TRUE(store.getEntry("常用类", "新闻", "新浪", entry));  // the first of the two
    EXPECT_EQ(entry.address, "http://sina.com.cn/");
    EXPECT_EQ(entry.note, "备注");
    // Filled beforehand to show that a lookup that finds nothing leaves the caller's entry as it
    // was.
    FavouriteEntry missing{"kept", "kept", "kept"};
    EXPECT_FALSE(store.getEntry("常用类", "新闻", "无此标题", missing));
    EXPECT_EQ(missing.title, "kept");

    // New values come first, the old ones second. The old note is given as empty although "备注" is
    // stored, so the note plays no part in finding the entry.
    EXPECT_TRUE(store.updateEntry("常用类", "新闻", {"新浪网", "http://www.sina.com.cn/", "新"},
                                  {"新浪", "http://sina.com.cn/", ""}));
    EXPECT_TRUE(store.addressExists("http://www.sina.com.cn/"));
    EXPECT_TRUE(store.deleteEntry("常用类", "新闻", "http://www.sina.com.cn/"));
    EXPECT_EQ(titles("常用类", "新闻"), Strings{"新浪"});
}

TEST_F(FavouritesStoreTest, SectionsBelongToTheirCategory) {
    // The same section name under two categories: renaming or deleting one must leave its namesake
    // alone.
    store.addSection("甲", "视频");
    store.addSection("乙", "视频");
    store.addEntry("甲", "视频", "a", "http://a/", "");
    store.addEntry("乙", "视频", "b", "http://b/", "");
    Strings sections;
    EXPECT_FALSE(store.listSections("丙", sections));
    EXPECT_TRUE(sections.empty());

    EXPECT_TRUE(store.renameSection("甲", "视频", "影视"));
    EXPECT_TRUE(store.listSections("甲", sections));
    EXPECT_EQ(sections, Strings{"影视"});
    EXPECT_EQ(titles("甲", "影视"), Strings{"a"});
    // The vector still holds "影视" from the previous call; the exact comparison below shows that
    // listing replaces the contents instead of appending.
    EXPECT_TRUE(store.listSections("乙", sections));
    EXPECT_EQ(sections, Strings{"视频"});

    EXPECT_TRUE(store.deleteSection("乙", "视频"));
    EXPECT_FALSE(store.addressExists("http://b/"));
    EXPECT_TRUE(store.addressExists("http://a/"));
}

TEST_F(FavouritesStoreTest, CategoriesCarryTheirSectionsAndEntries) {
    EXPECT_TRUE(store.addCategory("工作"));
    store.addSection("工作", "文档");
    store.addEntry("工作", "文档", "d", "http://d/", "");
    store.addSection("常用类", "搜索");  // the default category has no row of its own
    store.addEntry("常用类", "搜索", "s", "http://s/", "");

    // Succeeds without a category row, because the section and the entry carry the category's name
    // themselves and are renamed.
    EXPECT_TRUE(store.renameCategory("常用类", "日常"));
    Strings sections;
    EXPECT_TRUE(store.listSections("日常", sections));
    EXPECT_EQ(titles("日常", "搜索"), Strings{"s"});

    EXPECT_TRUE(store.deleteCategory("工作"));
    EXPECT_FALSE(store.addressExists("http://d/"));
    EXPECT_FALSE(store.listSections("工作", sections));
    // Making the category again must not bring back entries from before its deletion.
    EXPECT_TRUE(store.addCategory("工作"));
    EXPECT_TRUE(titles("工作", "文档").empty());
    Strings categories;
    EXPECT_TRUE(store.listCategories(categories));
    // "日常" is missing although it has sections: renaming changed the rows that bore the old name
    // and made no category row.
    EXPECT_EQ(categories, Strings{"工作"});
}

TEST_F(FavouritesStoreTest, SearchUsesLikeRules) {
    store.addEntry("c", "s", "Video 视频", "http://v.example/", "");
    store.addEntry("c", "s", "100% 好", "http://p.example/a_b", "");
    std::vector<SearchHit> hits;
    // "%" works as a wildcard, so both entries are found, not just the one with "100%" in its
    // title.
    EXPECT_TRUE(store.searchEntries("%", hits));
    EXPECT_EQ(hits.size(), 2u);
    // LIKE ignores the case of ASCII letters, so "VIDEO" finds "Video". The count falling from 2
    // to 1 shows that old hits are cleared.
    EXPECT_TRUE(store.searchEntries("VIDEO", hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].category, "c");
    EXPECT_EQ(hits[0].section, "s");
    EXPECT_EQ(hits[0].entry.note, "");
    // Only the second entry's address contains this, so addresses are searched as well as titles.
    EXPECT_TRUE(store.searchEntries("a_b", hits));
    EXPECT_TRUE(store.searchEntries("视_", hits));  // "_" stands for any one character
    // One prefilled hit, still there after a search without matches: the output is left untouched
    // then.
    std::vector<SearchHit> none{{{"kept", "", ""}, "", ""}};
    EXPECT_FALSE(store.searchEntries("无", none));
    EXPECT_EQ(none.size(), 1u);
}

TEST_F(FavouritesStoreTest, QuotesAndStatementsInValuesAreStoredVerbatim) {
    // Put into SQL text directly, this value would end the string and drop the table. Coming back
    // whole, it shows that values are kept apart from the statement.
    const std::string hostile = "x'); DROP TABLE 收藏列表; --";
    store.addEntry(hostile, "it's", hostile, "http://q/'", "'");
    EXPECT_TRUE(store.addressExists("http://q/'"));
    EXPECT_EQ(titles(hostile.c_str(), "it's"), Strings{hostile});
    EXPECT_TRUE(store.renameCategory(hostile, "o'k"));
    EXPECT_EQ(titles("o'k", "it's"), Strings{hostile});
}

// An entry always stands under a section that exists: new ones without a section go to
// "未分类", made when missing, and ones stored so earlier move there when the file opens.
TEST_F(FavouritesStoreTest, EntriesWithoutASectionStandUnderUnsorted) {
    EXPECT_EQ(store.sectionForNewEntry("常用类", "新闻"), "新闻");
    EXPECT_EQ(store.sectionForNewEntry("常用类", ""), "未分类");
    // The second call finds the section the first one made; the listing below would otherwise hold
    // it twice.
    EXPECT_EQ(store.sectionForNewEntry("常用类", ""), "未分类");
    Strings sections;
    EXPECT_TRUE(store.listSections("常用类", sections));
    EXPECT_EQ(sections, Strings{"未分类"});  // made once

    // addEntry is called directly, without sectionForNewEntry, so the empty section is stored as
    // given, as in older files.
    store.addEntry("常用类", "", "第一个", "http://first/", "");
    store.addEntry("工作", "", "文档", "http://docs/", "");
    // Its section is named but has no row of its own. Reopening leaves the entry where it is and
    // makes no row either, so "工作" later lists "未分类" alone.
    store.addEntry("工作", "文档", "其他", "http://other/", "");
    db.close();
    // The move happens while connecting, which is why the file has to be closed and opened again.
    ASSERT_TRUE(connectStore(db, (dir / "Collection.db").string(), "key", {}));
    EXPECT_EQ(titles("常用类", "未分类"), Strings{"第一个"});
    EXPECT_EQ(titles("工作", "未分类"), Strings{"文档"});
    EXPECT_EQ(titles("工作", "文档"), Strings{"其他"});
    EXPECT_TRUE(store.listSections("常用类", sections));
    EXPECT_EQ(sections, Strings{"未分类"});
    EXPECT_TRUE(store.listSections("工作", sections));
    EXPECT_EQ(sections, Strings{"未分类"});
    EXPECT_FALSE(store.listEntryTitles("常用类", "", sections));
}

TEST(FavouritesStoreUnconnected, FailsAndAddingSaysSo) {
    // Never opened. addEntry returns no result here, so its failure is seen through the message,
    // while the other calls answer false.
    tarvel::SqliteDatabase db;
    Strings said;
    FavouritesStore store(db, [&](const std::string& m) { said.push_back(m); });
    store.addEntry("c", "s", "t", "http://a/", "");
    EXPECT_EQ(said, Strings{"置数据库连接失败！"});
    EXPECT_FALSE(store.addressExists("http://a/"));
    EXPECT_FALSE(store.addCategory("x"));
    Strings list;
    EXPECT_FALSE(store.listCategories(list));
}

}  // namespace
}  // namespace vuzaziz
