// Bookmark files into the favourites and back out, on real encrypted stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "collect/store/connection.h"
#include "collect/transfer/favourites_export.h"
#include "collect/transfer/favourites_import.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

using Strings = std::vector<std::string>;

// Where each link went: "category/section:title=address".
Strings places(FavouritesStore& store) {
    // Rows stay in the order listAllEntries gives them, and most tests compare that order too.
    // Notes are left out, so a test that cares about them must look at the entries itself.
    std::vector<StoredEntry> entries;
    store.listAllEntries(entries);
    Strings out;
    for (const StoredEntry& e : entries) {
        out.push_back(e.category + "/" + e.section + ":" + e.entry.title + "=" + e.entry.address);
    }
    return out;
}

// Firefox's own default bookmarks file, from the firefox-esr package (scripts/packages).
std::string firefoxBookmarks() {
    // Error output is discarded and the exit status is not looked at: a missing archive or tool
    // shows up as an empty string, which the caller has to check.
    FILE* unzip = popen(
        "unzip -p /usr/lib/firefox-esr/browser/omni.ja "
        "chrome/browser/content/browser/default-bookmarks.html 2>/dev/null",
        "r");
    std::string bytes;
    if (unzip != nullptr) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, unzip)) > 0;) {
            // Appends by count, so zero bytes do not cut the text short.
            bytes.append(buffer, n);
        }
        pclose(unzip);
    }
    return bytes;
}

// Each test gets a fresh encrypted store. import takes markup the whole way, through
// readBookmarkHtml and then importBookmarks, which needs both the store and its database; a test
// that wants progress calls importBookmarks itself.
class FavouritesTransferTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connectStore(db, (dir / "Collection.db").string(), "key", {}));
    }
    void TearDown() override { db.close(); }
    ImportCounts import(const std::string& html) {
        const BookmarkFile file = readBookmarkHtml(html);
        return importBookmarks(store, db, file);
    }

    tarvel::test::TempDir dir;
    tarvel::SqliteDatabase db;
    FavouritesStore store{db, {}};
};

// Folders become categories and sections by their depth; links keep titles and addresses.
TEST_F(FavouritesTransferTest, FoldersBecomeCategoriesAndSections) {
    // The first folder level gives the category and the second the section; levels below are
    // joined to the section with " / ". That stops at three names, so the link in "更深", five
    // levels down, lands in "工具 / 开发 / 前端". Links directly in a category go to "未分类", and links
    // outside any folder to "导入的收藏". A link without a title takes its address as title, and a
    // folder without a name becomes "未命名文件夹".
    const ImportCounts counts = import(
        "<DL><DT><A HREF=\"http://top/\">顶层</A>"
        "<DT><H3>书签栏</H3><DL><DT><A HREF=\"http://a/\">A</A>"
        "<DT><H3>工具</H3><DL><DT><A HREF=\"http://b/\"></A>"
        "<DT><H3>开发</H3><DL><DT><H3>前端</H3><DL><DT><H3>更深</H3><DL>"
        "<DT><A HREF=\"http://deep/\">深</A></DL></DL></DL></DL>"
        "<DT><H3>空栏目</H3><DL></DL></DL>"
        "<DT><H3></H3><DL><DT><A HREF=\"http://unnamed/\">U</A></DL></DL>");
    EXPECT_EQ(
        places(store),
        (Strings{"导入的收藏/未分类:顶层=http://top/", "书签栏/未分类:A=http://a/",
                 "书签栏/工具:http://b/=http://b/", "书签栏/工具 / 开发 / 前端:深=http://deep/",
                 "未命名文件夹/未分类:U=http://unnamed/"}));
    Strings categories;
    store.listCategories(categories);
    // "常用类" does not occur in the file, yet it is listed after the import. It is not among the
    // three categories counted below.
    EXPECT_EQ(categories, (Strings{"常用类", "书签栏", "未命名文件夹", "导入的收藏"}));
    Strings sections;
    store.listSections("书签栏", sections);
    // Folders get sections even when no link stands directly in them, as "工具 / 开发" and "空栏目" show.
    // "更深" has none, being folded into its parent.
    EXPECT_EQ(sections, (Strings{"工具", "工具 / 开发", "工具 / 开发 / 前端", "空栏目", "未分类"}));
    EXPECT_EQ(counts.added, 5u);
    EXPECT_EQ(counts.categories, 3u);
}

// An address already stored, or twice in the file, goes in once; other kinds of address are
// skipped and said; categories and sections that exist are joined, not made twice.
TEST_F(FavouritesTransferTest, NothingTwiceAndWhatWasSkippedIsSaid) {
    store.addCategory("书签栏");
    store.addSection("书签栏", "新闻");
    store.addEntry("书签栏", "新闻", "旧", "http://kept/", "");
    const ImportCounts counts = import(
        "<DT><H3>书签栏</H3><DL><DT><H3>新闻</H3><DL>"
        "<DT><A HREF=\"http://kept/\">再来</A><DT><A HREF=\"http://new/\">新</A>"
        "<DT><A HREF=\"http://new/\">又</A><DT><A HREF=\"javascript:alert(1)\">js</A>"
        "<DT><A HREF=\"place:sort=8\">p</A><DT><A>none</A></DL></DL>");
    EXPECT_EQ(places(store),
              (Strings{"书签栏/新闻:旧=http://kept/", "书签栏/新闻:新=http://new/"}));
    Strings sections;
    store.listSections("书签栏", sections);
    EXPECT_EQ(sections, Strings{"新闻"});
    EXPECT_EQ(counts.added, 1u);
    EXPECT_EQ(counts.alreadyStored, 2u);
    EXPECT_EQ(counts.unsupported, 2u);
    EXPECT_EQ(counts.withoutAddress, 1u);
    EXPECT_EQ(counts.categories + counts.sections, 0u);
    // Nothing is said of categories or sections, as none were made.
    EXPECT_EQ(
        importSummary(counts),
        "已导入 1 个网址。\n2 个网址已在收藏夹中，未重复导入。\n跳过了 2 "
        "个不支持的地址（只导入 http、https、ftp 和 file 地址），1 个没有地址或地址过长的条目。");
}

// Firefox's own file imports, exports, and imports again into an empty store unchanged, notes
// and all; the export also reads as every browser reads it.
TEST_F(FavouritesTransferTest, FirefoxBookmarksRoundTrip) {
    const std::string firefox = firefoxBookmarks();
    ASSERT_FALSE(firefox.empty()) << "firefox-esr's omni.ja is needed (scripts/packages)";
    const ImportCounts counts = import(firefox);
    EXPECT_EQ(counts.added, 4u) << importSummary(counts);
    const Strings imported = places(store);
    ASSERT_EQ(imported.size(), 4u);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test.
    EXPECT_EQ(imported[0].rfind("default-bookmarks-firefox-heading/未分类:", 0), 0u) << imported[0];
    // The note holds markup to be escaped on export. The section "随笔" has no row of its own, so
    // the export has to carry sections known only from their entries.
    store.addEntry("常用类", "随笔", "带备注", "https://note/", "备注 <b>&</b>");

    std::size_t written = 0;
    const std::string html = exportBookmarks(store, &written);
    // Four links from Firefox and the one added by hand.
    EXPECT_EQ(written, 5u);
    tarvel::test::TempDir other;
    // A second database in a directory of its own, so no address counts as already stored and all
    // five must come from the exported text.
    tarvel::SqliteDatabase otherDb;
    ASSERT_TRUE(connectStore(otherDb, (other / "Collection.db").string(), "key", {}));
    FavouritesStore again(otherDb, {});
    const ImportCounts back = importBookmarks(again, otherDb, readBookmarkHtml(html));
    EXPECT_EQ(back.added, 5u);
    Strings before = places(store);
    Strings after = places(again);
    // Sorted because the round trip promises the same entries, not the same row order.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    std::vector<StoredEntry> entries;
    again.listAllEntries(entries);
    // places leaves notes out, so the note is looked up separately.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const StoredEntry& e) { return e.entry.note == "备注 <b>&</b>"; }));
    Strings categories;
    again.listCategories(categories);
    EXPECT_EQ(categories, (Strings{"常用类", "default-bookmarks-firefox-heading"}));
    // TearDown closes only the fixture's own database.
    otherDb.close();
}

// A large file imports in steps that report progress; stopping keeps what went in.
TEST_F(FavouritesTransferTest, LargeFilesReportProgressAndStop) {
    std::string html = "<DL><DT><H3>大</H3><DL>";
    constexpr int kLinks = 5000;
    for (int i = 0; i < kLinks; ++i) {
        // Every address differs by its number, so none is dropped as a duplicate and the totals
        // below are exact.
        html += "<DT><A HREF=\"http://e/" + std::to_string(i) + "\">条目" + std::to_string(i) +
                "</A>\n";
    }
    const BookmarkFile file = readBookmarkHtml(html);
    std::vector<std::size_t> told;
    const ImportCounts counts =
        importBookmarks(store, db, file, [&](std::size_t done, std::size_t total) {
            told.push_back(done);
            EXPECT_EQ(total, static_cast<std::size_t>(kLinks));
            // True goes on, false stops. The callback comes after each 1000 links: 1000 < 2000
            // continues, 2000 < 2000 does not, so the import ends with exactly 2000 stored and
            // 3000 untouched.
            return done < 2000;
        });
    EXPECT_TRUE(counts.cancelled);
    EXPECT_EQ(counts.added, 2000u);
    EXPECT_EQ(told, (std::vector<std::size_t>{1000, 2000}));
    EXPECT_EQ(places(store).size(), 2000u);
    EXPECT_EQ(importSummary(counts), "导入已取消：已导入 2,000 个网址。");
    // The rest comes on a second import, without the first part twice.
    EXPECT_EQ(importBookmarks(store, db, file).added, 3000u);
}

}  // namespace
}  // namespace vuzaziz
