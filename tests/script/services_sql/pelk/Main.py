"""The SQLite module: opening and closing, the three shapes of rows, batches
with and without ignoring errors, row ids, and a database the engine wrote
read back by the sqlite3 command-line tool."""
import os
import unittest
import weakref

import bftest
import SQLite

TMP = os.environ["BF_TEST_TMP"]


def path(name):
    return os.path.join(TMP, name)


class OpenClose(unittest.TestCase):
    def test_construction_and_open(self):
        self.assertFalse(SQLite.DBType().IsOpen())
        db = SQLite.DBType(path("open.db"), 1)
        self.assertTrue(db.IsOpen())
        self.assertTrue(os.path.exists(path("open.db")))
        self.assertTrue(db.Open(path("other.db")))
        self.assertIsNone(db.Close())
        self.assertFalse(db.IsOpen())
        db.Close()  # closing twice is harmless

    def test_failures(self):
        bad = path("no-such-folder/x.db")
        with self.assertRaises(ValueError) as e:
            SQLite.DBType(bad)
        self.assertEqual(str(e.exception), 'Can\'t open database : "%s"' % bad)
        db = SQLite.DBType(path("open.db"))
        self.assertIs(db.Open(bad), False)
        self.assertFalse(db.IsOpen())

    def test_a_closed_database_refuses_work(self):
        db = SQLite.DBType()
        for call in (lambda: db.Stmt("SELECT 1"), lambda: db.StmtBatch("SELECT 1"), db.GetLastRowId):
            with self.assertRaises(RuntimeError) as e:
                call()
            self.assertEqual(str(e.exception), "database not open")

    def test_types(self):
        db = SQLite.DBType()
        self.assertIs(weakref.ref(db)(), db)
        self.assertEqual(type(db).__name__, "DBType")
        self.assertEqual(list(SQLite.StmtType()), [])

        class Mine(SQLite.DBType):
            pass
        self.assertTrue(Mine(":memory:").IsOpen())
        self.assertTrue(SQLite.DBType.__doc__.startswith("DBType(path=None, mode=0)"))


class Queries(unittest.TestCase):
    def setUp(self):
        self.db = SQLite.DBType(":memory:")
        self.db.StmtBatch("CREATE TABLE t(a TEXT, b INTEGER, c REAL);"
                          "INSERT INTO t VALUES('x', 1, 1.5);"
                          "INSERT INTO t VALUES(NULL, 2, NULL);"
                          "INSERT INTO t VALUES('\u00e9\u4e2d', 3, -2);", False)

    def test_row_shapes(self):
        cases = [
            ("SELECT a FROM t ORDER BY b", ["x", None, "\u00e9\u4e2d"]),
            ("SELECT a, b FROM t ORDER BY b", [("x", "1"), (None, "2"), ("\u00e9\u4e2d", "3")]),
            ("SELECT b, c, a FROM t WHERE b = 1", [("1", "1.5", "x")]),
            ("SELECT a FROM t WHERE b > 99", []),
            ("UPDATE t SET c = 0 WHERE b = 3", []),
            ("  -- only a comment", []),
            ("SELECT 7; SELECT 8", ["7"]),  # only the first statement runs
        ]
        for sql, rows in cases:
            with self.subTest(sql=sql):
                stmt = self.db.Stmt(sql)
                self.assertIsInstance(stmt, SQLite.StmtType)
                self.assertIs(iter(stmt), stmt)
                self.assertEqual(list(stmt), rows)
                self.assertEqual(list(stmt), [])

    def test_errors_carry_sqlites_message(self):
        cases = [
            ("SELEC 1", 'near "SELEC": syntax error'),
            ("SELECT nope FROM t", "no such column: nope"),
            ("INSERT INTO missing VALUES(1)", "no such table: missing"),
        ]
        for sql, message in cases:
            with self.subTest(sql=sql):
                with self.assertRaises(RuntimeError) as e:
                    self.db.Stmt(sql)
                self.assertEqual(str(e.exception), message)

    def test_a_statement_outliving_its_database(self):
        stmt = self.db.Stmt("SELECT b FROM t ORDER BY b")
        self.assertEqual(next(stmt), "1")
        self.db.Close()
        self.assertEqual(list(stmt), ["2"])  # the row already fetched, then the end
        del self.db
        self.assertEqual(list(stmt), [])

    def test_last_row_id(self):
        self.assertEqual(self.db.GetLastRowId(), 3)
        list(self.db.Stmt("INSERT INTO t VALUES('y', 4, 0)"))
        self.assertEqual(self.db.GetLastRowId(), 4)
        self.db.StmtBatch("INSERT INTO t(rowid, a) VALUES(40, 'z')")
        self.assertEqual(self.db.GetLastRowId(), 40)


class Batches(unittest.TestCase):
    BATCH = ("CREATE TABLE b(n INTEGER);"
             "INSERT INTO b VALUES(1);"
             "INSERT INTO b VALUS(2);"     # a syntax error
             "INSERT INTO b VALUES(3);")

    def rows(self, db):
        return list(db.Stmt("SELECT n FROM b ORDER BY n"))

    def test_ignoring_errors_runs_every_statement(self):
        db = SQLite.DBType(":memory:")
        self.assertIsNone(db.StmtBatch(self.BATCH))
        self.assertEqual(self.rows(db), ["1", "3"])

    def test_stopping_at_the_first_error(self):
        db = SQLite.DBType(":memory:")
        with self.assertRaises(RuntimeError) as e:
            db.StmtBatch(self.BATCH, False)
        self.assertEqual(str(e.exception), 'near "VALUS": syntax error')
        self.assertEqual(self.rows(db), ["1"])

    def test_run_time_failures(self):
        db = SQLite.DBType(":memory:")
        db.StmtBatch("CREATE TABLE u(k INTEGER UNIQUE); INSERT INTO u VALUES(1)")
        with self.assertRaises(RuntimeError) as e:
            db.StmtBatch("INSERT INTO u VALUES(2); INSERT INTO u VALUES(1); INSERT INTO u VALUES(3)", False)
        self.assertEqual(str(e.exception), "UNIQUE constraint failed: u.k")
        db.StmtBatch("INSERT INTO u VALUES(1); INSERT INTO u VALUES(4)")
        self.assertEqual(list(db.Stmt("SELECT k FROM u ORDER BY k")), ["1", "2", "4"])

    def test_texts_that_never_end_a_statement(self):
        db = SQLite.DBType(":memory:")
        for sql in ("", "   ", "-- c", "SELECT 'open", "x", ";;;", "CREATE TABLE q(a); 'unterminated"):
            with self.subTest(sql=sql):
                self.assertIsNone(db.StmtBatch(sql))
        self.assertEqual(list(db.Stmt("SELECT count(*) FROM q")), ["0"])

    def test_semicolons_inside_quotes_and_triggers(self):
        db = SQLite.DBType(":memory:")
        db.StmtBatch("CREATE TABLE l(s TEXT); bogus 'a;b'; INSERT INTO l VALUES('c;d');"
                     "CREATE TRIGGER tr AFTER INSERT ON l BEGIN INSERT INTO l VALUES('t;'); END;"
                     "broken ( ; INSERT INTO l VALUES('e')")
        self.assertEqual(list(db.Stmt("SELECT s FROM l WHERE s != 't;' ORDER BY s")), ["c;d", "e"])


class CommandLineTool(unittest.TestCase):
    def test_the_sqlite3_tool_reads_what_the_engine_wrote(self):
        file = path("levels.db")
        db = SQLite.DBType(file)
        db.StmtBatch("CREATE TABLE level(id INTEGER PRIMARY KEY, name TEXT, best INTEGER);"
                     "INSERT INTO level(name, best) VALUES('Caves \u00e9', 120);"
                     "INSERT INTO level(name, best) VALUES('Tower', NULL);", False)
        db.Close()
        status, out = bftest.spawn("sqlite3", "-separator", "|", file,
                                   "SELECT id, name, ifnull(best, 'none') FROM level ORDER BY id")
        self.assertEqual(status, 0)
        self.assertEqual(out.splitlines(), ["1|Caves \u00e9|120", "2|Tower|none"])
        # And the engine reads what the tool wrote.
        status, _ = bftest.spawn("sqlite3", file, "INSERT INTO level(name, best) VALUES('Lake', 7)")
        self.assertEqual(status, 0)
        self.assertEqual(list(SQLite.DBType(file).Stmt("SELECT name, best FROM level WHERE id = 3")),
                         [("Lake", "7")])


bftest.run(globals())
