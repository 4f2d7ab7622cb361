"""Raw entries, the checksum and storages opened by name."""
import os
import struct
import unittest

import App
import bftest


def name_hash(name):
    h = 0
    for ch in name.lower().encode("latin-1"):
        c = ch - 256 if ch >= 128 else ch
        h = (h ^ (h << 8) ^ c) & 0xFFFFFFFF
    return h


def write_storage(path, files):
    """An independent writer of the storage format: one flat directory with
    one bucket per entry count rounded up to a power of two."""
    names = sorted(files)
    bits = max(0, (len(names) - 1).bit_length())
    buckets = [[] for _ in range(1 << bits)]
    for n in names:
        buckets[name_hash(n) & ((1 << bits) - 1)].append(n)
    rec_size = 15 + max(len(n) for n in names)
    data = b""
    offsets = {}
    for n in names:
        offsets[n] = 12 + len(data)
        data += files[n]
    root = 12 + len(data)
    table = root + 16
    recs = table + 8 * len(buckets)
    out = struct.pack("<4sII", b"stg2", 1, root) + data
    out += struct.pack("<BBI8xH", bits, 0, table, rec_size)
    body, pos = b"", recs
    for b in buckets:
        out += struct.pack("<II", pos, len(b))
        for n in b:
            nb = n.encode("latin-1")
            rec = struct.pack("<HIBII", len(nb), name_hash(n), 0, len(files[n]), offsets[n]) + nb
            body += rec.ljust(rec_size, b"\0")
            pos += rec_size
    with open(path, "wb") as f:
        f.write(out + body)


class StorageFunctions(unittest.TestCase):
    def test_stg_str_gives_bytes(self):
        self.assertEqual(App.StgStr("Raw.bin"), b"\x00\x01\xff")
        self.assertEqual(App.StgStr("sub/inner.TXT"), b"inner")
        self.assertIsNone(App.StgStr("Missing.bin"))

    def test_stg_is_exist(self):
        self.assertIs(App.StgIsExist("Sub\\Inner.txt"), True)
        self.assertIs(App.StgIsExist("Sub"), True)
        self.assertIs(App.StgIsExist("Sub/"), False)
        self.assertIs(App.StgIsExist("Nope"), False)

    def test_stg_as_dir_is_always_false(self):
        self.assertIs(App.AppStgAsDir(), False)
        self.assertIs(App.AppStgAsDir(1, "x", key=2), False)

    def test_crc(self):
        cases = [("", 0), ("abc", -1735145488), (b"abc", -1735145488)]
        for data, want in cases:
            self.assertEqual(App.CrcCalc(data), want)
        self.assertIsInstance(App.CrcCalc("\xff" * 1000), int)


class NamedStorages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = os.path.join(os.environ["BF_TEST_TMP"], "Extra.stg")
        write_storage(cls.path, {"Level1.dat": b"level one", "Pic.png": b"plain pic",
                                 "Pic.Eng.png": b"english pic"})

    def test_closed_object(self):
        s = App.CustStgType()
        self.assertIs(s.IsOpen(), False)
        self.assertIs(s.StgIsExist("Level1.dat"), False)
        with self.assertRaises(RuntimeError) as cm:
            s.StgStr("Level1.dat")
        self.assertEqual(str(cm.exception), "storage not open")

    def test_open_read_close(self):
        s = App.CustStgType(self.path)
        self.assertIs(s.IsOpen(), True)
        self.assertEqual(s.StgStr("level1.DAT"), b"level one")
        self.assertEqual(s.StgStr("Pic.png"), b"english pic")  # localized first
        self.assertIsNone(s.StgStr("Main.pyo"))  # only this storage is searched
        self.assertIs(s.StgIsExist("Level1.dat"), True)
        data = s.StgStr("Level1.dat")
        s.Close()
        self.assertIs(s.IsOpen(), False)
        self.assertEqual(data, b"level one")  # results are copies
        self.assertIs(s.Open(self.path), True)
        self.assertIs(s.Open("no/such.stg"), False)
        self.assertIs(s.IsOpen(), False)

    def test_bad_name(self):
        with self.assertRaises(ValueError) as cm:
            App.CustStgType("missing.stg")
        self.assertEqual(str(cm.exception), "not valid stg name: 'missing.stg'")
        notstg = os.path.join(os.environ["BF_TEST_TMP"], "not.stg")
        with open(notstg, "wb") as f:
            f.write(b"stg2" + b"\0" * 20)
        self.assertIs(App.CustStgType().Open(notstg), False)

    def test_found_in_the_storage_folder(self):
        # The storage folder holds pelk.stg: a bare name is found there.
        s = App.CustStgType("pelk.stg")
        self.assertEqual(s.StgStr("Raw.bin"), b"\x00\x01\xff")

    def test_subclass(self):
        class Mine(App.CustStgType):
            def Level(self):
                return self.StgStr("Level1.dat")
        for _ in range(100):
            self.assertEqual(Mine(self.path).Level(), b"level one")


bftest.run(globals())
