/*
 * Runs a SQLite connection class against real files in a temporary folder and checks both its
 * results and the exact SQL text SQLite keeps. Each fixture test opens the shared connection
 * itself, since most cases depend on the path, the key and the create flag given to open, and
 * TearDown closes it. Schema tests go from field definitions through createTable to the statement
 * read back with tableSql, so spacing counts as part of the result. Encryption tests close the
 * connection before they look at the file or open it again.
 */
#include "common/db/sqlite_database.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/db/bound_statement.h"
#include "tests/support/cipher_format.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// The history table's columns.
std::vector<FieldDefinition> historyFields() {
    // Only id carries flags: 3 turns into "Primary Key AutoIncrement" in the created statement.
    // The text columns give length 0, which becomes VarChar(50).
    return {
        {"id", 0, "", 0, 3},   {"zurl", 3, "", 0, 0},  {"ztittle", 3, "", 0, 0},
        {"zint", 1, "", 0, 0}, {"ztime", 9, "", 0, 0}, {"zpiny", 3, "", 0, 0},
    };
}

// Reads in binary mode so that no byte is translated. The string starts with n zero bytes and is
// then cut to what was really read, so a shorter file gives a shorter result and an unreadable one
// an empty string.
std::string firstBytes(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The member order matters: path is built from dir, and members are destroyed in reverse, so the
// folder object outlives the connection to the file inside it.
class SqliteDatabaseTest : public testing::Test {
protected:
    void TearDown() override { db.close(); }

    test::TempDir dir;
    std::string path = (dir / "convenient2.db").string();
    SqliteDatabase db;
};

TEST(FieldText, TypesAndConstraints) {
    // Length matters for code 3, where 0 falls back to 50 and 255 is taken as given. Codes 5, 11
    // and -1 give an empty type text, which createTable still accepts as an untyped column.
    const std::pair<FieldDefinition, std::string> types[] = {
        {{"a", 0}, "Integer"},
        {{"a", 1}, "Integer"},
        {{"a", 2}, "Double"},
        {{"a", 3, "", 0}, "VarChar(50)"},
        {{"a", 3, "", 255}, "VarChar(255)"},
        {{"a", 4}, "Blob"},
        {{"a", 5}, ""},
        {{"a", 6}, "BigInt"},
        {{"a", 7}, "Float"},
        {{"a", 8}, "Bit"},
        {{"a", 9}, "DateTime"},
        {{"a", 10}, "Text"},
        {{"a", 11}, ""},
        {{"a", -1}, ""},
    };
    for (const auto& [field, text] : types) {
        EXPECT_EQ(SqliteDatabase::fieldTypeText(field), text) << field.typeCode;
    }
    // Flags combine as bits: 3 gives the primary key and AutoIncrement, 2 AutoIncrement alone, 4
    // Not Null. Texts other than the primary key start with a space, and a default is put in
    // parentheses.
    const std::pair<FieldDefinition, std::string> constraints[] = {
        {{"a", 0, "", 0, 3}, "Primary Key AutoIncrement"},
        {{"a", 0, "", 0, 2}, " AutoIncrement"},
        {{"a", 0, "0", 0, 4}, " Not Null Default (0)"},
        {{"a", 0, "", 0, 0}, ""},
    };
    for (const auto& [field, text] : constraints) {
        EXPECT_EQ(SqliteDatabase::fieldConstraintText(field), text) << field.flags;
    }
}

TEST_F(SqliteDatabaseTest, CreatesTheHistoryTableWithTheExactStatement) {
    ASSERT_TRUE(db.open(path, true, "hjdusnb702981", 1));
    EXPECT_FALSE(db.tableExists("bglist"));
    ASSERT_TRUE(db.createTable("bglist", historyFields()));
    EXPECT_TRUE(db.tableExists("bglist"));
    // SQLite keeps the statement as it was sent, but for the capitals of its first words.
    EXPECT_EQ(db.tableSql("bglist"),
              "CREATE TABLE bglist (id Integer Primary Key AutoIncrement ,zurl VarChar(50)  "
              ",ztittle VarChar(50)  ,zint Integer  ,ztime DateTime  ,zpiny VarChar(50)  )");
    EXPECT_EQ(db.listTables(), "bglist,");
    // SQLite makes sqlite_sequence itself for a table with an AutoIncrement column; the plain
    // listing above leaves it out.
    EXPECT_EQ(db.listTables(true), "bglist,sqlite_sequence,");
}

TEST_F(SqliteDatabaseTest, UntypedColumnAndEmptyFieldList) {
    ASSERT_TRUE(db.open(path, false));
    ASSERT_TRUE(db.createTable("t", {{"a", 5, "", 0, 4}}));
    // Name, type and constraint are each followed by a space. With an empty type, the two
    // separators and the constraint's own leading space add up to three spaces before "Not Null".
    EXPECT_EQ(db.tableSql("t"), "CREATE TABLE t (a   Not Null )");
    EXPECT_FALSE(db.createTable("u", {}));
    EXPECT_NE(db.lastExecError(), "");
}

TEST_F(SqliteDatabaseTest, NewFileIsEncryptedAndOpensOnlyWithItsKey) {
    ASSERT_TRUE(db.open(path, true, "right", 1));
    ASSERT_TRUE(db.createTable("bglist", historyFields()));
    ASSERT_TRUE(db.execute("insert into bglist (zurl) values ('http://secret.example/')"));
    db.close();

    const std::string head = firstBytes(path, 16);
    // A full 16 bytes must be there, or the next check would pass on an empty or missing file. A
    // plain SQLite file starts with exactly the 16 bytes compared there, the closing zero
    // included.
    EXPECT_EQ(head.size(), 16u);
    EXPECT_NE(head, std::string("SQLite format 3\0", 16));

    SqliteDatabase other;
    EXPECT_FALSE(other.open(path, true, "wrong", 1));
    // A failed open is followed by close before the same object tries another key.
    other.close();
    EXPECT_FALSE(other.open(path, true, "", 1));  // no key at all
    other.close();
    EXPECT_TRUE(other.open(path, true, "right", 1));  // the existing-file road
    EXPECT_TRUE(other.tableExists("bglist"));
    other.close();
}

// Whichever SQLCipher it runs on, a connection writes SQLCipher 3's format, which every build
// reads: its own file, and one attached to it under a key of its own.
TEST_F(SqliteDatabaseTest, FilesAreWrittenInSqlCipher3sFormat) {
    ASSERT_TRUE(db.open(path, true, "right", 1));
    ASSERT_TRUE(db.createTable("t", {{"a", 1}}));
    const std::string attached = (dir / "attached.db").string();
    std::ofstream{attached};  // the connection creates no file, not even an attached one
    // Path and key are bound as values, so neither needs quoting inside the statement.
    ASSERT_TRUE(BoundStatement(db.handle(), "ATTACH DATABASE ? AS other KEY ?",
                               {std::string_view(attached), std::string_view("other key")})
                    .run())
        << db.lastErrorText();
    // One execute call runs both statements. Detaching lets go of the second file before it is
    // read below under its own key.
    ASSERT_TRUE(db.execute("CREATE TABLE other.o (a); DETACH DATABASE other"));
    db.close();
    EXPECT_TRUE(test::readsWith(path, "right", test::kSqlCipher3));
    EXPECT_FALSE(test::readsWith(path, "right", test::kSqlCipher4));
    EXPECT_TRUE(test::readsWith(attached, "other key", test::kSqlCipher3));
    EXPECT_FALSE(test::readsWith(attached, "other key", test::kSqlCipher4));
}

TEST_F(SqliteDatabaseTest, MissingFileWithoutCreateFails) {
    // With 0 as the last argument a missing file is an error, and the failed attempt must not
    // leave a file behind. With 1 the file may be created, but not the folder above it.
    EXPECT_FALSE(db.open(path, true, "pw", 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(db.open((dir / "no" / "folder.db").string(), true, "pw", 1));
}

// Calls on a connection that was never opened must fail with false, an empty text or 0.
TEST_F(SqliteDatabaseTest, NeverOpenedConnectionIsNotUsable) {
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.execute("select 1"));
    EXPECT_FALSE(db.tableExists("bglist"));
    EXPECT_EQ(db.listTables(), "");
    EXPECT_FALSE(db.changePassword("x"));
    EXPECT_EQ(db.changes(), 0);
}

TEST_F(SqliteDatabaseTest, ErrorTextAndCode) {
    ASSERT_TRUE(db.open(path, true, "pw", 1));
    EXPECT_TRUE(db.isOpen());
    EXPECT_FALSE(db.execute("select * from nowhere"));
    EXPECT_EQ(db.lastErrorText(), "no such table: nowhere");
    EXPECT_EQ(db.lastErrorCode(), 1);
    // A successful statement clears the text and code that the failed one left.
    EXPECT_TRUE(db.execute("select 1"));
    EXPECT_EQ(db.lastErrorText(), "");
    EXPECT_EQ(db.lastErrorCode(), 0);
}

TEST_F(SqliteDatabaseTest, SchemaOperations) {
    ASSERT_TRUE(db.open(path, true, "pw", 1));
    ASSERT_TRUE(db.createTable("t", {{"a", 1}, {"b", 10}}));
    // The default is an SQL expression, so a text brings its own quotes: 'x' ends up as Default
    // ('x').
    EXPECT_TRUE(db.addColumn("t", {"c", 3, "'x'", 20, 0}));
    EXPECT_EQ(db.tableSql("t"),
              "CREATE TABLE t (a Integer  ,b Text  , c VarChar(20)  Default ('x'))");
    EXPECT_TRUE(db.createIndex("t", "a, b", "t_ab"));
    EXPECT_TRUE(db.createIndex("t", "a, b", "t_ab"));  // if not exists
    // SQLite keeps the statement from the index name onward behind its own "CREATE INDEX", so "if
    // not exists" does not show up here.
    EXPECT_EQ(db.indexSql("t_ab"), "CREATE INDEX t_ab on t(a, b)");
    EXPECT_TRUE(db.createView("v", "select a from t"));
    EXPECT_EQ(db.viewSql("v"), "CREATE VIEW v AS select a from t");
    // The trigger body goes between BEGIN and END as given, so it must bring its own closing
    // semicolon.
    EXPECT_TRUE(db.createTrigger("t", "tr", "update t set b = 'y';", SqliteDatabase::Insert, "",
                                 SqliteDatabase::After));
    EXPECT_EQ(db.triggerSql("tr"),
              "CREATE TRIGGER tr AFTER INSERT ON t BEGIN update t set b = "
              "'y'; END");
    // For UpdateOf the fifth argument names the watched column. The trigger tr updates b, not a,
    // so the insert below does not set this one off.
    EXPECT_TRUE(db.createTrigger("t", "tr2", "select 1;", SqliteDatabase::UpdateOf, "a",
                                 SqliteDatabase::Before, true));
    EXPECT_TRUE(db.execute("insert into t (a) values (1)"));
    // The count is for the insert alone; the row that trigger tr updates is not added.
    EXPECT_EQ(db.changes(), 1);
    EXPECT_TRUE(db.dropTrigger("tr"));
    EXPECT_TRUE(db.dropView("v"));
    EXPECT_TRUE(db.dropIndex("t_ab"));
    EXPECT_EQ(db.indexSql("t_ab"), "");
    EXPECT_TRUE(db.beginTransaction());
    EXPECT_TRUE(db.clearTable("t"));
    EXPECT_TRUE(db.rollback());
    EXPECT_TRUE(db.renameTable("t", "t2"));
    EXPECT_TRUE(db.tableExists("t2"));
    EXPECT_FALSE(db.tableExists("t"));
    EXPECT_TRUE(db.beginTransaction());
    EXPECT_TRUE(db.dropTable("t2"));
    EXPECT_TRUE(db.commit());
    EXPECT_TRUE(db.dropTable("t2"));  // if exists
    // SQLite refuses VACUUM inside a transaction, so this has to come after the commit.
    EXPECT_TRUE(db.vacuum());
    EXPECT_FALSE(SqliteDatabase::libraryVersion().empty());
}

TEST_F(SqliteDatabaseTest, QuotesInValuesCannotBreakTheStatements) {
    ASSERT_TRUE(db.open(path, true, "pw", 1));
    ASSERT_TRUE(db.createTable("t", {{"a", 1}}));
    // Pasted between quotes in a query, this name would turn the condition into one that is true
    // for every row, and the answer would be true. Taken as a plain value it matches no table.
    EXPECT_FALSE(db.tableExists("t' or '1'='1"));
    EXPECT_EQ(db.tableSql("x' or name='t"), "");
    // The connection opens files without creating them, so the attached one must exist.
    // (SQLCipher 3.4 attaches only files whose key is named; a plain file needs none.)
    const std::string attached = (dir / "it's.db").string();
    SqliteDatabase other;
    // The empty key leaves this file unencrypted, and the apostrophe in its name must survive the
    // attach below.
    ASSERT_TRUE(other.open(attached, true, "", 1));
    ASSERT_TRUE(other.createTable("o", {{"a", 1}}));
    other.close();
    SqliteDatabase memory;
    ASSERT_TRUE(memory.open("", false));
    EXPECT_TRUE(memory.attachDatabase(attached, "other"));
    EXPECT_TRUE(memory.execute("select * from other.o"));
    EXPECT_TRUE(memory.detachDatabase("other"));
    memory.close();
}

TEST_F(SqliteDatabaseTest, CopiesShareOneConnection) {
    ASSERT_TRUE(db.open(path, true, "pw", 1));
    // Copying opens nothing new: both objects hold the same handle, so a table made through one is
    // seen at once through the other.
    SqliteDatabase copy = db;
    EXPECT_EQ(copy.handle(), db.handle());
    EXPECT_TRUE(copy.createTable("t", {{"a", 1}}));
    EXPECT_TRUE(db.tableExists("t"));
}

}  // namespace
}  // namespace tarvel
