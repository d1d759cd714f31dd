#include "browser/favourites/vuzaziz_link.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "collect/store/store_key.h"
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

}  // namespace
}  // namespace tarvel::test
