"""A game run as `brackenfold FOLDER ARGS...`: the storages come from FOLDER
(BRACKENFOLD_DATA names a folder without a game), and the game's sys.argv
holds the executable and ARGS, not FOLDER. Bundled by brackenfold-bundle
(BF_EXPECT_BUNDLE=1), its modules come from the bundle alone."""
import os
import sys
import unittest

import App
import StrHost
import bftest


class RunFolder(unittest.TestCase):
    def test_folder_is_taken_off_argv(self):
        want = os.environ["BF_EXPECT_ARGS"].split("|")
        self.assertEqual(sys.argv[1:], want)
        exe = os.environ.get("BF_EXPECT_EXE", "brackenfold")
        self.assertEqual(os.path.basename(sys.argv[0]), exe)

    def test_storages_come_from_the_folder(self):
        StrHost.ModInit("strings.bin", "Eng")
        self.assertEqual(StrHost.StrGet("RunFolderMark"), "from the folder")
        self.assertNotIn("no-game-here", App.AppPathGet())


@unittest.skipUnless(os.environ.get("BF_EXPECT_BUNDLE"), "not run from a bundle")
class Bundled(unittest.TestCase):
    def test_modules_come_from_the_bundle(self):
        import json
        import _json
        import sqlite3
        here = App.AppPathGet()
        self.assertEqual(sys.prefix.rstrip("/"), here.rstrip("/"))
        import random
        for mod in (random, json, _json, sqlite3):
            self.assertTrue(mod.__file__.startswith(here), (mod.__name__, mod.__file__))
        self.assertIn("python311.zip", json.__file__)
        self.assertEqual(json.loads('{"a": [1, 2]}'), {"a": [1, 2]})
        self.assertEqual(sqlite3.connect(":memory:").execute("select 6 * 7").fetchone(), (42,))
        for p in sys.path:
            self.assertTrue(p.startswith(here), sys.path)

    def test_storage_was_packed(self):
        self.assertTrue(os.path.isfile(os.path.join(App.AppPathGet(), "pelk.stg")))
        self.assertFalse(os.path.isdir(os.path.join(App.AppPathGet(), "pelk")))


bftest.run(globals())
