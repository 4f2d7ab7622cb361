// The SQL layer under hostile text and damaged files: where a statement of a
// batch ends, that a damaged database is reported while its rows are read,
// and that a path is never read as a URI.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/sql_db.h"
#include "test_files.h"

namespace {

// What SQLite's own check says: the first ';' after which the text so far
// is complete (the old way, one sqlite3_complete per ';').
size_t LengthByPrefixes(std::string_view sql) {
    std::string prefix;
    for (size_t at = sql.find(';'); at != std::string_view::npos; at = sql.find(';', at + 1)) {
        prefix.assign(sql.substr(0, at + 1));
        if (sqlite3_complete(prefix.c_str())) return at + 1;
    }
    return sql.size();
}

TEST(SqlBatch, StatementEndsAgreeWithSqlitesOwnCheck) {
    const std::string texts[] = {
        "",
        ";",
        ";;;",
        "SELECT 1; SELECT 2;",
        "SELECT 'a;b'; x",
        "SELECT \"a;\"\"b\"; x",
        "SELECT [a;b]; x",
        "SELECT `a;b`; x",
        "SELECT 'open;;;",
        "SELECT 1 /* ; */ ; x",
        "SELECT 1 /* ; ",
        "SELECT 1 -- ;\n; x",
        "SELECT 1 -- ;",
        "CREATE TRIGGER t AFTER INSERT ON l BEGIN INSERT INTO l VALUES(1); END; SELECT 2;",
        "create temp trigger t after insert on l begin select 1; select 2; end ; x",
        "CREATE TEMPORARY TRIGGER t BEGIN ; END; x",
        "EXPLAIN CREATE TRIGGER t BEGIN ; END; x",
        "CREATE TABLE end_(a); x",
        "CREATE TABLE trigger(a); x",
        "bogus 'a;b'; INSERT INTO l VALUES('c;d');",
        "broken ( ; INSERT INTO l VALUES('e')",
        "SELECT 1\xc3\xa9; x",
        "a-b/c; d",
        std::string("SELECT 1\0; x", 12),
    };
    for (const std::string& t : texts) {
        EXPECT_EQ(svc::SqlStatementLength(t), LengthByPrefixes(t)) << t;
    }
}

// An unterminated quote followed by 390 KB of ';' took 13.6 s when every ';'
// asked about its whole prefix; the walk is now one pass, so this ends at
// once (a quadratic walk would take minutes under the sanitizers).
TEST(SqlBatch, AnOpenQuoteBeforeManySemicolonsIsSkippedInOnePass) {
    std::string sql = "SELECT 'x" + std::string(4000000, ';');
    EXPECT_EQ(svc::SqlStatementLength(sql), sql.size());
    svc::SqlDatabase db;
    ASSERT_TRUE(db.Open(":memory:"));
    std::string err;
    EXPECT_TRUE(db.Batch("CREATE TABLE t(a); " + sql, true, &err));
    svc::SqlStatement st;
    ASSERT_TRUE(db.Query("SELECT count(*) FROM t", &st, &err)) << err;
    ASSERT_TRUE(st.RowWaiting());
    EXPECT_EQ(*st.Row()[0], "0");
}

TEST(SqlRows, ADamagedDatabaseRaisesInsteadOfEndingEarly) {
    bftest::TempDir dir;
    const std::string path = dir.File("damaged.db");
    {
        svc::SqlDatabase db;
        ASSERT_TRUE(db.Open(path));
        std::string err;
        ASSERT_TRUE(db.Batch("PRAGMA page_size=1024; CREATE TABLE t(n INTEGER, s TEXT);"
                             "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
                             " INSERT INTO t SELECT i, printf('row %08d', i) FROM c;",
                             false, &err))
            << err;
    }
    {
        // Garbage over pages in the middle of the table's leaves.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(f);
        f.seekp(200 * 1024);
        const std::string junk(20 * 1024, '\xA5');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    svc::SqlDatabase db;
    ASSERT_TRUE(db.Open(path));
    svc::SqlStatement st;
    std::string err;
    if (!db.Query("SELECT n FROM t", &st, &err)) {
        EXPECT_FALSE(err.empty());  // found damaged at the first row already
        return;
    }
    size_t rows = 0;
    while (st.RowWaiting()) {
        ++rows;
        st.Next(db.Handle());
    }
    EXPECT_LT(rows, 20000u);
    EXPECT_NE(st.ErrorTake(), "") << "the rows ended without an error after " << rows;
    EXPECT_EQ(st.ErrorTake(), "") << "the error is given once";
}

TEST(SqlOpen, PathsBeginningWithFileAreFilesNotUris) {
    bftest::TempDir dir;
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.Path());
    {
        // As a URI this would be an in-memory database named "x".
        svc::SqlDatabase db;
        ASSERT_TRUE(db.Open("file:x?mode=memory"));
        std::string err;
        EXPECT_TRUE(db.Batch("CREATE TABLE t(a);", false, &err)) << err;
    }
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::exists(dir.File("file:x?mode=memory")));
}

}  // namespace
