#include "browser/favourites/vuzaziz_link.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QLineEdit>
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "collect/store/store_key.h"

#include "tests/support/library_windows.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {
namespace {

void printFatal(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

TEST(VuzazizLinkDeathTest, MissingLibraryOrFunctionEndsTheProgramWithMinusOne) {
    TempDir empty;
    EXPECT_EXIT(
        {
            VuzazizLink::setFatalHandler(printFatal);
            VuzazizLink link(empty.path());
            link.connectDatabase("x");
        },
        testing::ExitedWithCode(255), "无法找到指定DLL库文件“Vuzaziz.so”中的输出命令“connectdb”");

    TempDir other;
    std::filesystem::copy_file(OTHER_LIBRARY, other / "Vuzaziz.so");
    EXPECT_EXIT(
        {
            VuzazizLink::setFatalHandler(printFatal);
            VuzazizLink link(other.path());
            link.isCollected("http://a/");
        },
        testing::ExitedWithCode(255), "中的输出命令“ifCollect”");
}

TEST(VuzazizLink, AsksTheLibraryInItsOwnTextForm) {
    TempDir run;
    std::filesystem::copy_file(VUZAZIZ_LIBRARY, run / "Vuzaziz.so");
    const std::string path = (run / "Collection.db").string();
    {
        SqliteDatabase db;
        ASSERT_TRUE(vuzaziz::connectStore(db, path, vuzaziz::storeKey(), {}));
        vuzaziz::FavouritesStore(db, {}).addEntry("常用类", "", "例子", "http://例子.cn/", "");
        db.close();
    }
    VuzazizLink link(run.path());
    EXPECT_FALSE(link.isCollected("http://例子.cn/"));  // not connected yet
    link.connectDatabase(path);
    EXPECT_TRUE(link.isCollected("http://例子.cn/"));
    EXPECT_FALSE(link.isCollected("http://例子.cn"));
}

// Where GBK cannot hold an address, it crosses as its percent-encoded form: two such pages no
// longer meet in the same "?"s. A run folder of any name connects.
TEST(VuzazizLink, AddressesAndFoldersBeyondGbkCrossWithoutLoss) {
    TempDir run;
    const std::filesystem::path folder = run / "운영 ñ 目录";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VUZAZIZ_LIBRARY, folder / "Vuzaziz.so");
    const std::string path = (folder / "Collection.db").string();
    {
        SqliteDatabase db;
        ASSERT_TRUE(vuzaziz::connectStore(db, path, vuzaziz::storeKey(), {}));
        vuzaziz::FavouritesStore(db, {}).addEntry("常用类", "", "한국",
                                                  "http://a.test/%ED%95%9C%EA%B5%AD", "");
        db.close();
    }
    VuzazizLink link(folder);
    link.connectDatabase(path);
    EXPECT_TRUE(link.isCollected("http://a.test/한국"));
    EXPECT_TRUE(link.isCollected("http://a.test/%ED%95%9C%EA%B5%AD"));
    EXPECT_FALSE(link.isCollected("http://a.test/ไทย"));
    EXPECT_FALSE(link.isCollected("http://a.test/??"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.path()),
                            std::filesystem::directory_iterator()),
              1);  // nothing made beside the folder
}

// A page's title crosses to the library whole: what GBK lacks goes as GB18030 (not as "?", and
// not percent-encoded, since a title may hold "%E2" itself), a non-breaking space as a space.
TEST(VuzazizLink, TitlesBeyondGbkReachTheEditorWhole) {
    TempDir run;
    std::filesystem::copy_file(VUZAZIZ_LIBRARY, run / "Vuzaziz.so");
    VuzazizLink link(run.path());
    link.connectDatabase((run / "Collection.db").string());
    link.addAddress(QString::fromUtf8("第\u00a05\u00a0章 网络设置 한국 %E2 😀"),
                    "http://a.test/%E2");
    QWidget* editor = shownWindow("vuzaziz::AddressEditor");
    ASSERT_NE(editor, nullptr);
    const auto boxes = editor->findChildren<QLineEdit*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), QString::fromUtf8("第 5 章 网络设置 한국 %E2 😀"));
    EXPECT_EQ(boxes[1]->text(), "http://a.test/%E2");
    editor->close();  // it goes when closed, with what it holds
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tarvel::test
