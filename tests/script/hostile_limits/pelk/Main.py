"""Hostile sizes, transforms, texts and files, a table per subsystem: each
row was once a reproducer (a world turned into hundreds of gigabytes, a
tiling of 300 M sub-pixel copies, a batch that walked its text once per
';', rows of a damaged database ending silently, a storage folder's name
read as an empty entry). Every call now ends at once with the picture,
result or error it should."""
import os
import unittest

import App
import BfTest
import DDraw
import GameBase
import SQLite
import bftest

TMP = os.environ["BF_TEST_TMP"]
M = 2 ** 32 - 1


def world_of(sx, sy):
    return GameBase.WorldListType(sx, sy, 16.0, 16.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0)


class WorldSizes(unittest.TestCase):
    def test_changes_past_the_cell_cap_are_refused_and_change_nothing(self):
        cases = [  # (size, change, arguments)
            ((M, 0), "WorldRotStart", ((0, 0), 1.0)),  # turned: 206 GB
            ((M, 0), "EdColAdd", (0,)),                # wrapped to 0 wide
            ((M, 0), "EdColAdd", (M,)),
            ((M, 0), "EdLineAdd", (0,)),               # one row of 2^32 - 1 cells
            ((1, 2 ** 21), "EdColAdd", (1,)),          # the stride doubles: 4 M -> 8 M
            ((2 ** 22, 1), "EdColAdd", (0,)),
            ((M, 0), "WorldRotStart", ((0, 0), -1.0)),
        ]
        for size, change, args in cases:
            with self.subTest(size=size, change=change, args=args):
                w = world_of(*size)
                with self.assertRaisesRegex(ValueError, "world size not valid"):
                    getattr(w, change)(*args)
                self.assertEqual((w.ulSizeX, w.ulSizeY), size)
                self.assertFalse(w.WorldRotIsPresent())

    def test_the_cap_itself_and_the_turn_that_fits(self):
        w = world_of(2047, 2048)  # 4 194 303 cells: fits; turned it would be 8.4 M
        with self.assertRaisesRegex(ValueError, "world size not valid"):
            w.WorldRotStart((0, 0), 1.0)
        del w
        w = world_of(4, 2 ** 19)  # turned: 2^19 wide, 4 rows: fits
        w.WorldRotStart((0, 0), 10.0)
        w.WorldRotCycle(1.0)
        self.assertEqual((w.ulSizeX, w.ulSizeY), (2 ** 19, 4))
        self.assertFalse(w.WorldRotIsPresent())
        w = world_of(M, 0)
        w.EdColDel(0)
        self.assertEqual((w.ulSizeX, w.ulSizeY), (M - 1, 0))


class ShrunkTiling(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))
        self.strip = DDraw.PageNew("Strip")

    def tearDown(self):
        DDraw.TransFlushAll()
        DDraw.ClipFlushAll()
        App.GfxFInit()

    def test_sub_pixel_copies_are_not_drawn_one_by_one(self):
        s = self.strip
        cases = [  # (transform, tiling): each was seconds to minutes of quads
            (lambda: (DDraw.TransRotBased(0.7, 400, 300, True), DDraw.TransScale(1e-3, 1e-3)),
             lambda: s.TileOutXY(0, -1e5, -1e5, 1e5, 1e5)),
            (lambda: (DDraw.TransRotBased(0.7, 400, 300, True), DDraw.TransScale(1e-5, 1e-5)),
             lambda: s.TileOutXY(0, -1e6, -1e6, 1e6, 1e6)),
            (lambda: DDraw.TransScale(1e-5, 1e-5), lambda: s.TileOutX(0, -1e9, 300, 1e9)),
            (lambda: DDraw.TransScale(1e-5, 1e-5), lambda: s.TileOutY(0, 400, -1e9, 1e9)),
        ]
        done = []

        def frame():
            for transform, tiling in cases:
                DDraw.TransFlushAll()
                transform()
                tiling()
                done.append(True)
            DDraw.TransFlushAll()

        bftest.run_frames([frame])
        self.assertEqual(len(done), len(cases))

    def test_small_copies_that_still_cover_pixels_are_drawn(self):
        # At a quarter the strip's 16 x 8 tile is 4 x 2 pixels: still drawn.
        s = self.strip

        def frame():
            DDraw.TransFlushAll()
            DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0, 0, 0))
            DDraw.TransScale(0.25, 0.25)
            s.TileOutXY(0, 0, 0, 1e6, 1e6)
            DDraw.TransFlushAll()

        pixels = []
        bftest.run_frames([frame, lambda: pixels.extend(BfTest.FramePixel(x, 300) for x in range(0, 800, 50))])
        self.assertNotIn(0, pixels)


class Sql(unittest.TestCase):
    def test_hostile_batches_end(self):
        db = SQLite.DBType(":memory:")
        db.StmtBatch("CREATE TABLE t(a)")
        cases = [  # each took seconds to minutes when every ';' rescanned the text before it
            "SELECT 'x" + ";" * 400000,
            "INSERT INTO t VALUES(1); SELECT \"x" + ";" * 400000,
            "/* " + ";" * 400000,
            "CREATE TRIGGER tr AFTER INSERT ON t BEGIN " + "SELECT 1;" * 40000,
            "[" + ";" * 400000,
        ]
        for sql in cases:
            with self.subTest(sql=sql[:40]):
                self.assertIsNone(db.StmtBatch(sql))
        self.assertEqual(list(db.Stmt("SELECT count(*) FROM t")), ["1"])

    def test_a_damaged_database_raises_while_its_rows_are_read(self):
        file = os.path.join(TMP, "damaged.db")
        if os.path.exists(file):
            os.remove(file)
        db = SQLite.DBType(file)
        db.StmtBatch("PRAGMA page_size=1024; CREATE TABLE t(n INTEGER, s TEXT);"
                     "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
                     " INSERT INTO t SELECT i, printf('row %08d', i) FROM c;", False)
        db.Close()
        with open(file, "r+b") as f:
            f.seek(200 * 1024)
            f.write(b"\xa5" * 20 * 1024)
        db = SQLite.DBType(file)
        rows = 0
        with self.assertRaises(RuntimeError) as e:
            for _ in db.Stmt("SELECT n FROM t"):
                rows += 1
        self.assertLess(rows, 20000)
        self.assertIn("malformed", str(e.exception))

    def test_paths_beginning_with_file_are_plain_paths(self):
        cwd = os.getcwd()
        os.chdir(TMP)
        try:
            name = "file:plain.db?mode=memory"
            if os.path.exists(name):
                os.remove(name)
            db = SQLite.DBType(name)
            db.StmtBatch("CREATE TABLE t(a); INSERT INTO t VALUES('kept')", False)
            db.Close()
            self.assertTrue(os.path.exists(os.path.join(TMP, name)))
            self.assertEqual(list(SQLite.DBType(name).Stmt("SELECT a FROM t")), ["kept"])
        finally:
            os.chdir(cwd)


class Storages(unittest.TestCase):
    def test_a_folders_name_holds_no_bytes(self):
        for name in ["Sub", "sub", "Sub/", "Sub/Note.txt"]:
            with self.subTest(name=name):
                data = App.StgStr(name)
                if name == "Sub/Note.txt":
                    self.assertEqual(data, b"inside a folder\n")
                else:
                    self.assertIsNone(data)
        stg = App.CustStgType("pelk.stg")
        self.assertIsNone(stg.StgStr("Sub"))
        self.assertEqual(stg.StgStr("Sub/Note.txt"), b"inside a folder\n")


bftest.run(globals())
