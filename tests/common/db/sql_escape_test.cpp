/*
 * Checks that sqlEscape doubles single quotes and that a value escaped this way, spliced into an
 * insert, comes back from SQLite unchanged.
 */
#include "common/db/sql_escape.h"

#include <gtest/gtest.h>

#include "common/db/sqlite_recordset.h"

namespace tarvel {
namespace {

TEST(SqlEscape, DoublesSingleQuotes) {
    EXPECT_EQ(sqlEscape(""), "");
    EXPECT_EQ(sqlEscape("plain"), "plain");
    EXPECT_EQ(sqlEscape("it's"), "it''s");
    EXPECT_EQ(sqlEscape("''"), "''''");
}

TEST(SqlEscape, HostileValueIsStoredVerbatimAndChangesNothingElse) {
    SqliteDatabase db;
    ASSERT_TRUE(db.open("", false));
    ASSERT_TRUE(db.execute("create table t (a Text); insert into t values ('keep');"));
    const std::string hostile = "x'); drop table t; --";
    SqliteRecordset records;
    ASSERT_TRUE(records.bindDatabase(db));
    EXPECT_TRUE(records.openQuery("insert into t values ('" + sqlEscape(hostile) + "')"));
    ASSERT_TRUE(records.openQuery("select a from t order by rowid"));
    // Two rows, the kept one and the new one, show that the text after the quote did not run as
    // SQL: a dropped table would already have failed the select.
    EXPECT_EQ(records.recordCount(), 2);
    std::string a;
    ASSERT_TRUE(records.moveTo(1));
    EXPECT_TRUE(records.readText("a", a));
    EXPECT_EQ(a, hostile);
    records.close();
    db.close();
}

}  // namespace
}  // namespace tarvel
