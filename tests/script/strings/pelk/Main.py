"""The string table and localized entries through StrHost and App."""
import unittest

import App
import StrHost
import bftest


class Strings(unittest.TestCase):
    def setUp(self):
        StrHost.ModInit("strings.bin", "Eng")

    def test_keys_ignore_case_and_prefixes_are_exact(self):
        cases = [("Key", "short"), ("KEY", "short"), ("keylonger", "longer"),
                 ("A", "a"), ("b", "b"), ("StrMainWndTitle", "Title")]
        for key, want in cases:
            self.assertEqual(StrHost.StrGet(key), want, key)

    def test_empty_text_is_a_text(self):
        self.assertEqual(StrHost.StrGet("Empty"), "")
        self.assertEqual(StrHost.StrGet("Empty", None), "")

    def test_texts_are_latin1(self):
        self.assertEqual(StrHost.StrGet("Accent"), "caf\xe9")
        self.assertEqual(StrHost.StrGet(b"Accent"), "caf\xe9")

    def test_missing_key(self):
        with self.assertRaises(ValueError) as cm:
            StrHost.StrGet("Ke")
        self.assertEqual(str(cm.exception), 'str "Ke" not found')
        default = object()
        self.assertIs(StrHost.StrGet("Nope", default), default)

    def test_languages(self):
        self.assertEqual(StrHost.LangNumb(), 3)
        self.assertEqual([StrHost.LangNameGet(i) for i in range(3)], ["Eng", "Deu", "Fra"])
        self.assertEqual(StrHost.LangCurrNameGet(), "Eng")
        StrHost.LangIdSet("deu")
        self.assertEqual(StrHost.LangCurrNameGet(), "Deu")
        self.assertEqual(StrHost.StrGet("Key"), "kurz")
        self.assertEqual(StrHost.StrGet("Empty"), "leer")
        StrHost.LangIdSet("")
        self.assertEqual(StrHost.LangCurrNameGet(), "Eng")

    def test_language_errors(self):
        for bad in (3, -1, 100):
            with self.assertRaises(ValueError) as cm:
                StrHost.LangNameGet(bad)
            self.assertEqual(str(cm.exception), "lang id %d not valid" % bad)
        with self.assertRaises(ValueError) as cm:
            StrHost.LangIdSet("Klingon")
        self.assertEqual(str(cm.exception), "Not valid lang : Klingon")
        self.assertEqual(StrHost.LangCurrNameGet(), "Eng")

    def test_mod_init(self):
        StrHost.ModInit("strings.bin")
        self.assertEqual(StrHost.LangCurrNameGet(), "Eng")
        StrHost.ModInit("strings.bin", "Fra")
        self.assertEqual(StrHost.StrGet("Key"), "court")
        for args in (("nothere.bin",), ("strings.bin", "Klingon"), ("Data.txt",)):
            with self.assertRaises(ValueError) as cm:
                StrHost.ModInit(*args)
            self.assertEqual(str(cm.exception), "can't init strings")

    def test_forgotten_table(self):
        StrHost.ModFInit()
        for call in (lambda: StrHost.StrGet("Key"), lambda: StrHost.StrGet("Key", 1),
                     StrHost.LangNumb, StrHost.LangCurrNameGet,
                     lambda: StrHost.LangNameGet(0), lambda: StrHost.LangIdSet("Eng")):
            with self.assertRaises(RuntimeError) as cm:
                call()
            self.assertEqual(str(cm.exception), "strings not loaded")
        StrHost.ModFInit()  # forgetting twice is harmless


class LocalizedEntries(unittest.TestCase):
    def tearDown(self):
        StrHost.ModInit("strings.bin", "Eng")

    def test_current_language_selects_entries(self):
        StrHost.ModInit("strings.bin", "Eng")
        self.assertEqual(App.StgStr("Data.txt"), b"english data")
        StrHost.LangIdSet("Deu")
        self.assertEqual(App.StgStr("Data.txt"), b"german data")
        self.assertEqual(App.StgStr("Sub\\Data.txt"), b"german data")


bftest.run(globals())
