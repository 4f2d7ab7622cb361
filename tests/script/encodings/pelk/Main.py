"""Paths with letters outside ASCII under a plain "C" locale: the shared data
folder of a user named José works with os, open() and SQLite, and the
command line and the standard streams are UTF-8."""
import os
import sys
import unittest

import App
import bftest
import SQLite


class Encodings(unittest.TestCase):
    def test_interpreter_is_in_utf8_mode(self):
        self.assertEqual(sys.flags.utf8_mode, 1)
        self.assertEqual(sys.getfilesystemencoding(), "utf-8")
        self.assertEqual(sys.stdout.encoding, "utf-8")
        self.assertEqual(sys.stderr.encoding, "utf-8")
        print("Grüße, José: ✓")

    def test_argv_is_decoded_as_utf8(self):
        self.assertEqual(sys.argv[1:], ["Zoë"])

    def test_shared_folder_path_is_a_real_string(self):
        common = App.AppPathGetCommon()
        self.assertIn("José", common)
        # No surrogate escapes: the path encodes as it is.
        common.encode("utf-8")
        self.assertTrue(os.path.isdir(common))
        name = os.path.join(common, "notes-é.txt")
        with open(name, "w", encoding="utf-8") as f:
            f.write("ça va")
        self.assertIn("notes-é.txt", os.listdir(common))
        with open(name, encoding="utf-8") as f:
            self.assertEqual(f.read(), "ça va")

    def test_sqlite_database_in_the_shared_folder(self):
        name = os.path.join(App.AppPathGetCommon(), "stats.db")
        db = SQLite.DBType(name, 1)
        db.StmtBatch("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (42);")
        db.Close()
        self.assertTrue(os.path.exists(name))
        self.assertEqual(list(SQLite.DBType(name).Stmt("SELECT v FROM t")), ["42"])


bftest.run(globals())
