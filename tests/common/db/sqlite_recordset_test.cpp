/*
 * Checks a cursor over query results: moving between rows, reading columns by name or index, and
 * helpers that build their own statements. The fixture fills one table with three rows whose
 * values are picked for the conversions under test, then binds the recordset to the open
 * connection. A query that has rows stands on the first one at once, at position 0; -1 means
 * before the first row and -2 after the last. Moving back resets the statement and steps again
 * from the start, so bound values must stay alive as long as the statement does.
 */
#include "common/db/sqlite_recordset.h"

#include <gtest/gtest.h>

#include "common/db/pending_events.h"

namespace tarvel {
namespace {

class SqliteRecordsetTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open("", false));
        // The rows differ on purpose: "yes", "Yes" and "真" for the flag, a date with and without a
        // time, a blob with bytes, a null and an empty one, and a name with an apostrophe.
        ASSERT_TRUE(db.execute(
            "create table t (id Integer Primary Key, name Text, data Blob, flag Text, "
            "at DateTime, n Double);"
            "insert into t values (1, 'one', x'00ff', 'yes', '2024年5月6日13时5分7秒', 1.5);"
            "insert into t values (2, 'two', null, 'Yes', '2024年5月6日', 2.25);"
            "insert into t values (3, 'it''s', x'', '真', 'soon', 3);"));
        // Binding needs an open connection; a closed one is refused, as a later test shows.
        ASSERT_TRUE(records.bindDatabase(db));
    }
    void TearDown() override {
        // The recordset goes first, because its statement belongs to the connection closed next.
        records.close();
        db.close();
    }

    SqliteDatabase db;
    SqliteRecordset records;
};

TEST_F(SqliteRecordsetTest, StatementWithoutRows) {
    // An insert succeeds although it gives no rows, and the count is then -1, not 0. A select that
    // finds nothing is reported the same way.
    EXPECT_TRUE(records.openQuery("insert into t (id, name) values (4, 'four')"));
    EXPECT_EQ(records.recordCount(), -1);
    EXPECT_EQ(records.changes(), 1);

    EXPECT_TRUE(records.openQuery("select * from t where id = 99"));
    EXPECT_EQ(records.recordCount(), -1);
    EXPECT_FALSE(records.moveFirst());
    EXPECT_EQ(records.position(), -2);
    // Unlike openQuery, openSimple returns false when the query finds no row.
    EXPECT_FALSE(records.openSimple("select * from t where id = 99"));
}

TEST_F(SqliteRecordsetTest, WalksRowsForwardAndBack) {
    ASSERT_TRUE(records.openQuery("select * from t order by id"));
    EXPECT_EQ(records.position(), 0);
    EXPECT_EQ(records.recordCount(), 3);
    EXPECT_TRUE(records.moveNext());
    EXPECT_TRUE(records.moveNext());
    EXPECT_EQ(records.position(), 2);
    std::int32_t id = 0;
    EXPECT_TRUE(records.readInt("id", id));
    EXPECT_EQ(id, 3);

    EXPECT_TRUE(records.moveTo(1));  // back: reset and two steps
    EXPECT_TRUE(records.readInt("id", id));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(records.moveNext());

    // Stepping past row 2, the last one, fails and leaves the position at -2; moveFirst still
    // brings the cursor back from there.
    EXPECT_FALSE(records.moveNext());
    EXPECT_EQ(records.position(), -2);
    EXPECT_TRUE(records.isAfterLast());
    EXPECT_TRUE(records.moveFirst());
    EXPECT_TRUE(records.readInt("id", id));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(records.moveLast());
    EXPECT_EQ(records.position(), 2);
    // From position 2 the first two calls succeed, to 1 and then 0. The third leaves the rows,
    // returns false and sets the position to -1.
    EXPECT_FALSE(records.movePrevious() && records.movePrevious() && records.movePrevious());
    EXPECT_EQ(records.position(), -1);
    EXPECT_TRUE(records.isBeforeFirst());
}

TEST_F(SqliteRecordsetTest, TableNameForm) {
    // With 0 as the second argument the text is a table name, and the recordset builds the select
    // itself, as the statement text below shows.
    ASSERT_TRUE(records.openQuery("t", 0));
    EXPECT_EQ(records.recordCount(), 3);
    EXPECT_EQ(records.columnCount(), 6);
    EXPECT_EQ(records.columnName(1), "name");
    // As the table was declared (older SQLite) or in capitals (newer).
    EXPECT_TRUE(records.columnDeclType(2) == "Blob" || records.columnDeclType(2) == "BLOB")
        << records.columnDeclType(2);
    EXPECT_EQ(records.columnIndex("flag"), 3);
    EXPECT_EQ(records.columnIndex("nope"), -1);
    EXPECT_EQ(records.statementSql(), "Select * From t");
}

TEST_F(SqliteRecordsetTest, ReadsColumnsByExactName) {
    ASSERT_TRUE(records.openQuery("select * from t order by id"));
    // The old text proves that a failed read empties its output instead of leaving it alone.
    // "NAME" fails because column names are matched with their case.
    std::string text = "stale";
    EXPECT_FALSE(records.readText("NAME", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(records.readText("name", text));
    EXPECT_EQ(text, "one");

    bool flag = false;
    EXPECT_TRUE(records.readBool("flag", flag));
    EXPECT_TRUE(flag);
    DbBytes bytes;
    EXPECT_TRUE(records.readBytes("data", bytes));
    EXPECT_EQ(bytes, (DbBytes{0x00, 0xff}));
    EXPECT_EQ(records.columnBytes(2), 2);
    double n = 0;
    float f = 0;
    std::int64_t wide = 0;
    EXPECT_TRUE(records.readDouble("n", n));
    EXPECT_TRUE(records.readFloat("n", f));
    EXPECT_TRUE(records.readInt64("id", wide));
    // 1.5 has an exact binary form as double and as float, so plain equality is fine here.
    EXPECT_EQ(n, 1.5);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(wide, 1);
    DateTime at;
    EXPECT_TRUE(records.readDateTime("at", at));
    EXPECT_EQ(at, (DateTime{2024, 5, 6, 13, 5, 7}));

    EXPECT_EQ(records.readValue("data"), DbValue(DbBytes{0x00, 0xff}));
    // An empty name selects the column by index. A name that is given wins over the index, so
    // "name" with -1 still reads, while index 9 lies outside the six columns and fails.
    EXPECT_EQ(records.readValue("", 1), DbValue(std::string("one")));
    EXPECT_EQ(records.readValue("missing"), DbValue());
    DbValue value;
    EXPECT_FALSE(records.readValueInto("", 9, value));
    EXPECT_TRUE(records.readValueInto("name", -1, value));

    ASSERT_TRUE(records.moveNext());
    EXPECT_TRUE(records.readBool("flag", flag));
    EXPECT_FALSE(flag);  // "Yes" is not "yes"
    EXPECT_TRUE(records.readDateTime("at", at));
    // A date without a time reads as midnight.
    EXPECT_EQ(at, (DateTime{2024, 5, 6, 0, 0, 0}));
    ASSERT_TRUE(records.moveNext());
    EXPECT_TRUE(records.readBool("flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(records.readText("name", text));
    EXPECT_EQ(text, "it's");
}

TEST_F(SqliteRecordsetTest, WithoutStatementNothingReads) {
    std::string text = "stale";
    // A failed read sets the number to 0, so the 5 must be gone afterwards.
    std::int32_t n = 5;
    EXPECT_FALSE(records.readText("name", text));
    EXPECT_FALSE(records.readInt("id", n));
    EXPECT_EQ(text, "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(records.columnCount(), 0);
    EXPECT_EQ(records.readValue("name"), DbValue());
    EXPECT_FALSE(records.openQuery("select * from nowhere"));
    // The failed query leaves no statement behind.
    EXPECT_FALSE(records.isActive());

    SqliteDatabase closed;
    SqliteRecordset unbound;
    EXPECT_FALSE(unbound.bindDatabase(closed));
}

TEST_F(SqliteRecordsetTest, ReadTableHasTheHeaderRowFirst) {
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<std::string>> table;
    ASSERT_TRUE(records.readTable("select id, name, flag from t where id < 3 order by id", rows,
                                  columns, table));
    // The header row is counted: two data rows and the column names make 3.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(table, (std::vector<std::vector<std::string>>{
                         {"id", "name", "flag"}, {"1", "one", "yes"}, {"2", "two", "Yes"}}));
    ASSERT_TRUE(records.readTable("select id from t where id > 9", rows, columns, table));
    // With no data rows the table stays empty; not even the header is delivered.
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(records.readTable("select from", rows, columns, table));
}

TEST_F(SqliteRecordsetTest, WhereHelpersAndReplace) {
    EXPECT_TRUE(records.existsWhere("t", "id = 2"));
    EXPECT_FALSE(records.existsWhere("t", "id = 9"));
    std::int32_t n = 0;
    // The last argument is the column index: column 0 is id, so the row named "two" gives 2.
    EXPECT_TRUE(records.readIntWhere("t", "name = 'two'", n, 0));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(records.openOrdered("t", "id DESC"));
    EXPECT_TRUE(records.readInt("id", n));
    EXPECT_EQ(n, 3);

    // Both the old and the new text contain an apostrophe, so the helper has to get them into its
    // statement intact.
    EXPECT_TRUE(records.replaceInColumn("t", "name", "it's", "它's", "id = 3"));
    std::string name;
    ASSERT_TRUE(records.openQuery("select name from t where id = 3"));
    EXPECT_TRUE(records.readText("name", name));
    EXPECT_EQ(name, "它's");
}

TEST_F(SqliteRecordsetTest, FilterNarrowsTheCurrentQuery) {
    ASSERT_TRUE(records.openQuery("select * from t order by id"));
    ASSERT_TRUE(records.filter("id > 1"));
    EXPECT_EQ(records.recordCount(), 2);
    // The condition goes in before "order by", so the filtered rows keep their order.
    EXPECT_EQ(records.statementSql(), "select * from t where id > 1 order by id");
    ASSERT_TRUE(records.filter("name = 'two'"));
    EXPECT_EQ(records.recordCount(), 1);
    // A filter that matches nothing returns false, and the one-row result from before stays open.
    EXPECT_FALSE(records.filter("id > 100"));  // keeps the previous result
    EXPECT_EQ(records.recordCount(), 1);
    EXPECT_TRUE(records.filter(""));
}

TEST_F(SqliteRecordsetTest, BoundValuesOutliveTheCall) {
    {
        // The array dies at the end of this block while the statement lives on. Text of 1000
        // characters is too long for a string's internal buffer, so its memory is really released.
        const std::array<std::string, 3> values{std::string(1000, 'v'), "w", "x"};
        ASSERT_TRUE(records.openQuery("select ? as a, ? as b union all select ?, 'z'", 1, values,
                                      {0, 1, 0}));
    }
    EXPECT_EQ(records.recordCount(), 2);
    ASSERT_TRUE(records.moveNext());
    // Going back to the first row runs the query again and so reads the bound values again.
    ASSERT_TRUE(records.moveFirst());  // steps again after the values were destroyed
    std::string a;
    EXPECT_TRUE(records.readText("a", a));
    EXPECT_EQ(a, std::string(1000, 'v'));
}

// Kept outside the test so that the hook, a lambda without captures, can reach it.
int hookCalls = 0;

TEST_F(SqliteRecordsetTest, LongMovesLetTheProgramBreathe) {
    setPendingEventsHook([] { ++hookCalls; });
    ASSERT_TRUE(records.openQuery("select * from t order by id"));
    // Reset after the query is opened, so that only pauses made by moveTo are counted.
    hookCalls = 0;
    ASSERT_TRUE(records.moveTo(2));  // two steps, one pause between them
    EXPECT_EQ(hookCalls, 1);
    // The hook is shared by the whole program, so it is removed before other tests run.
    setPendingEventsHook(nullptr);
}

TEST(NavigationState, Flags) {
    struct Case {
        int current;
        int count;
        std::array<int, 4> flags;
    };
    // The current row counts from 1. The first two flags are set on the first row and the last two
    // on the last row, so a single row sets all four, as does a count of 0. Row 9 of 5 is out of
    // range and leaves the 7s, put there as markers, untouched.
    const Case cases[] = {
        {1, 1, {1, 1, 1, 1}}, {3, 0, {1, 1, 1, 1}}, {1, 5, {1, 1, 0, 0}},
        {5, 5, {0, 0, 1, 1}}, {3, 5, {0, 0, 0, 0}}, {9, 5, {7, 7, 7, 7}},  // unchanged
    };
    for (const Case& c : cases) {
        std::array<int, 4> flags{7, 7, 7, 7};
        SqliteRecordset::navigationState(c.current, c.count, flags);
        EXPECT_EQ(flags, c.flags) << c.current << "/" << c.count;
    }
}

}  // namespace
}  // namespace tarvel
