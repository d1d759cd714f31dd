/*
 * Exercises opening a store file under a key: what a fresh file holds, how a wrong key is
 * reported, and which tables are added to a file that already has some. The fixture's connect
 * closes the handle and opens the same path again, so a second call within a test works on what
 * the first left on disk. Messages passed out by connectStore gather in said, which a test clears
 * before the call it wants to judge.
 */
#include "collect/store/connection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "collect/store/store_key.h"
#include "common/crypto/text_cipher.h"
#include "tests/support/temp_dir.h"

namespace vuzaziz {
namespace {

class ConnectionTest : public testing::Test {
protected:
    void TearDown() override { db.close(); }
    bool connect(const std::string& key) {
        db.close();
        return connectStore(db, path, key, [this](const std::string& m) { said.push_back(m); });
    }

    tarvel::test::TempDir dir;
    std::string path = (dir / "Collection.db").string();
    tarvel::SqliteDatabase db;
    std::vector<std::string> said;
};

TEST(StoreKey, BuiltFromTheStoredConstants) {
    const std::string key = storeKey();
    EXPECT_FALSE(key.empty());
    EXPECT_LE(key.size(), 8u);
    // The key comes back only under the text it was enciphered with; with "654321" the result is
    // empty.
    EXPECT_EQ(buildStoreKey(tarvel::encipherText("abcdefgh", "123456"), "123456"), "abcdefgh");
    EXPECT_EQ(buildStoreKey(tarvel::encipherText("abcdefgh", "123456"), "654321"), "");
}

TEST_F(ConnectionTest, FirstConnectMakesAnEncryptedFileWithThreeEmptyTables) {
    ASSERT_TRUE(connect(storeKey()));
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(db.listTables(), "分类表,栏目表,收藏列表,");
    EXPECT_EQ(db.tableSql("收藏列表"),
              "CREATE TABLE 收藏列表 (id Integer Primary Key AutoIncrement ,分类名 VarChar(50)  "
              ",栏目名 VarChar(50)  ,标题 VarChar(50)  ,网址 VarChar(50)  ,备注 Text  ,路径 "
              "VarChar(50)  ,序号 Integer  )");
    EXPECT_NE(db.indexSql("收藏列表_网址"), "");
    db.close();
    std::ifstream in(path, std::ios::binary);
    std::string head(16, '\0');
    in.read(head.data(), 16);
    // An unencrypted SQLite file begins with these 16 bytes. The last is a zero byte, hence the
    // explicit length.
    EXPECT_NE(head, std::string("SQLite format 3\0", 16));
    EXPECT_TRUE(connect(storeKey()));  // again: the tables are found
}

TEST_F(ConnectionTest, OtherKeyIsReportedWithTheErrorNumber) {
    ASSERT_TRUE(connect("one key"));
    said.clear();
    EXPECT_FALSE(connect("another"));
    // 26 is SQLite's SQLITE_NOTADB, the code for a file whose content does not decrypt to a
    // database.
    EXPECT_EQ(said, std::vector<std::string>{"收藏夹数据连接失败26"});
}

TEST_F(ConnectionTest, OnlyTheMissingTableIsMade) {
    ASSERT_TRUE(db.open(path, true, "k", 1));
    ASSERT_TRUE(db.execute("create table 分类表 (x); create table 栏目表 (y);"));
    EXPECT_TRUE(connect("k"));
    EXPECT_EQ(db.tableSql("分类表"), "CREATE TABLE 分类表 (x)");
    EXPECT_NE(db.tableSql("收藏列表"), "");
}

}  // namespace
}  // namespace vuzaziz
