"""The App settings functions: the full-screen setting and the values that
scripts keep by name in the settings store, under both roots."""
import errno
import os
import unittest

import App
import bftest

CONFIG = os.environ["XDG_CONFIG_HOME"]
STORE = os.path.join(CONFIG, "Falchery", "pelk.reg")
TMP = os.environ["BF_TEST_TMP"]
SYSTEM = os.path.join(TMP, "system")
# The system root of the store, moved away from /etc/xdg for the test.
os.environ["BRACKENFOLD_SYSTEM_CONFIG"] = SYSTEM

NASTY_NAMES = ["../../escape", "..", ".", "/etc/passwd", "a/b/c", "sub\\key",
               "x.reg", "Falchery/pelk.reg", "line\nbreak", "quote\"d",
               "# hash", "= eq", "", " ", "caf\xe9", "\xff"]


def files_below(folder):
    """Files below `folder`, without the writers' lock files."""
    found = []
    for base, _dirs, files in os.walk(folder):
        for name in files:
            if not name.endswith(".lock"):
                found.append(os.path.relpath(os.path.join(base, name), folder))
    return sorted(found)


class UsedUpDescriptors:
    """Opens descriptors until the process has none left."""

    def __enter__(self):
        self.fds = []
        while True:
            try:
                self.fds.append(os.open("/dev/null", os.O_RDONLY))
            except OSError:
                return self

    def __exit__(self, *exc):
        for fd in self.fds:
            os.close(fd)



class FullScreen(unittest.TestCase):
    def test_setting_full_screen_keeps_the_depth(self):
        # A fresh store: the defaults.
        self.assertIs(App.CfgFullScrGet(), True)
        self.assertEqual(App.CfgFullColorGet(), 32)
        try:
            self.assertIsNone(App.CfgFullScrSet(True, 16))
            self.assertEqual(App.CfgFullColorGet(), 16)
            App.CfgFullScrSet(False)
            self.assertIs(App.CfgFullScrGet(), False)
            self.assertEqual(App.CfgFullColorGet(), 16)
            App.CfgFullScrSet(1, 24)
            self.assertIs(App.CfgFullScrGet(), True)
            App.CfgFullScrSet(0, 0)
            self.assertEqual((App.CfgFullScrGet(), App.CfgFullColorGet()), (False, 24))
        finally:
            App.CfgFullScrSet(True, 32)

    def test_argument_errors(self):
        with self.assertRaises(TypeError):
            App.CfgFullScrSet()
        with self.assertRaises(TypeError):
            App.CfgFullScrSet(True, "16")
        with self.assertRaises(TypeError):
            App.CfgFullScrGet(1)
        with self.assertRaises(TypeError):
            App.CfgFullColorGet(1)


class ScriptValues(unittest.TestCase):
    def test_numbers_round_trip(self):
        for value in (7, 0, -1, -5, 2 ** 31 - 1, -2 ** 31):
            App.RCfgIntSet("Number", value)
            self.assertEqual(App.RCfgIntGet("Number"), value)
        App.RCfgIntSet("Level", 7)
        self.assertEqual(App.RCfgIntGet("Level"), 7)
        self.assertEqual(App.RCfgIntGet("LEVEL"), 7)  # names ignore case
        self.assertEqual(App.RCfgIntGet("NoSuchNumber", 3), 3)
        self.assertIsNone(App.RCfgIntGet("NoSuchNumber"))
        marker = object()
        self.assertIs(App.RCfgIntGet("NoSuchNumber", marker), marker)
        with open(STORE) as f:
            self.assertIn('"Level" = dword 7\n', f.read())

    def test_number_errors(self):
        with self.assertRaises(OverflowError):
            App.RCfgIntSet("Big", 2 ** 31)
        with self.assertRaises(OverflowError):
            App.RCfgIntSet("Big", -2 ** 31 - 1)
        with self.assertRaises(TypeError):
            App.RCfgIntSet("Big", "7")
        with self.assertRaises(TypeError):
            App.RCfgIntSet(7, 7)
        with self.assertRaises(TypeError):
            App.RCfgIntSet("nul\0name", 7)
        self.assertIsNone(App.RCfgIntGet("Big"))

    def test_texts_round_trip_as_latin1(self):
        cases = [("Hello", "Hello"), ("caf\xe9 \xff", "caf\xe9 \xff"),
                 (b"\xe9t\xe9", "\xe9t\xe9"), ("a\0b", "a\0b"),
                 ("line\nbreak", "line\nbreak")]
        for text, expected in cases:
            self.assertIsNone(App.RCfgStrSet("Text", text))
            self.assertEqual(App.RCfgStrGet("Text"), expected)
        App.RCfgStrSet(b"Byte\xe9Name", "v")
        self.assertEqual(App.RCfgStrGet("Byte\xe9Name"), "v")
        self.assertEqual(App.RCfgStrGet("BYTE\xc9NAME"), "v")

    def test_texts_beyond_latin1_are_stored_as_marked_utf8(self):
        cases = ["\u20ac 5", "Zaż\u00f3łć", "Ελληνικά", "日本語\0x", "\U0001F600"]
        for text in cases:
            self.assertIsNone(App.RCfgStrSet("Wide", text))
            self.assertEqual(App.RCfgStrGet("Wide"), text)
        App.RCfgStrSet("Plain", "caf\xe9")
        with open(STORE, encoding="latin-1") as f:
            lines = f.read().splitlines()
        # Latin-1 text stays an 8-bit string value; wider text is marked.
        self.assertIn('"Plain" = string "caf\\xe9"', lines)
        self.assertTrue(any(line.startswith('"Wide" = utf8 "') for line in lines), lines)

    def test_stored_files_keep_their_meaning(self):
        # Bytes of an unmarked string are 8-bit text; marked ones UTF-8,
        # a damaged sequence shown as U+FFFD.
        App.RCfgStrSet("First", "x")  # the store and its folders exist
        with open(STORE, "wb") as f:
            f.write(b'brackenfold-settings 1\n"Old" = string "\\xc3\\xa9"\n"New" = utf8 "\\xc3\\xa9"\n'
                    b'"Bad" = utf8 "a\\xffb"\n')
        self.assertEqual(App.RCfgStrGet("Old"), "\xc3\xa9")
        self.assertEqual(App.RCfgStrGet("New"), "\xe9")
        self.assertEqual(App.RCfgStrGet("Bad"), "a\ufffdb")

    def test_empty_text_reads_back_as_one_zero_byte(self):
        App.RCfgStrSet("Empty", "")
        self.assertEqual(App.RCfgStrGet("Empty"), "\0")
        self.assertEqual(App.RCfgStrGet("Empty", "default"), "\0")
        self.assertEqual(App.RCfgIntGet("Empty"), 0)

    def test_text_errors_and_defaults(self):
        with self.assertRaises(UnicodeEncodeError):
            App.RCfgStrSet("Euro", "\ud800")  # a lone surrogate is no text
        with self.assertRaises(UnicodeEncodeError):
            App.RCfgStrSet("\u20ac", "x")
        with self.assertRaises(TypeError):
            App.RCfgStrSet("Text", 5)
        with self.assertRaises(TypeError):
            App.RCfgStrGet()
        self.assertIsNone(App.RCfgStrGet("Euro"))
        self.assertEqual(App.RCfgStrGet("NoSuchText", 5), 5)
        marker = []
        self.assertIs(App.RCfgStrGet("NoSuchText", marker), marker)

    def test_types_are_not_examined_when_reading(self):
        App.RCfgIntSet("Word", 0x64636261)
        self.assertEqual(App.RCfgStrGet("Word"), "abcd")
        App.RCfgStrSet("Two", "ab")
        self.assertEqual(App.RCfgIntGet("Two"), 0x6261)
        App.RCfgStrSet("Five", "abcde")
        self.assertEqual(App.RCfgIntGet("Five", -9), -9)

    def test_any_name_stays_inside_the_key_file(self):
        for i, name in enumerate(NASTY_NAMES):
            App.RCfgStrSet(name, "text %d" % i)
            App.RCfgIntSet(name + "#n", i)
            App.RCfgStrSet(name, "system %d" % i, False)
        for i, name in enumerate(NASTY_NAMES):
            self.assertEqual(App.RCfgStrGet(name), "text %d" % i, repr(name))
            self.assertEqual(App.RCfgIntGet(name + "#n"), i, repr(name))
            self.assertEqual(App.RCfgStrGet(name, None, False), "system %d" % i)
        self.assertEqual(files_below(CONFIG), ["Falchery/pelk.reg"])
        self.assertEqual(files_below(SYSTEM), ["Falchery/pelk.reg"])


class SystemRoot(unittest.TestCase):
    def test_system_values_are_apart_from_the_users(self):
        App.RCfgIntSet("Shared", 5, False)
        App.RCfgStrSet("SharedText", "sys", 0)
        self.assertEqual(App.RCfgIntGet("Shared", None, False), 5)
        self.assertEqual(App.RCfgStrGet("SharedText", None, False), "sys")
        self.assertIsNone(App.RCfgIntGet("Shared"))
        self.assertIsNone(App.RCfgStrGet("SharedText", None, True))

    def test_unwritable_system_root_is_silent(self):
        os.environ["BRACKENFOLD_SYSTEM_CONFIG"] = "/dev/null/nowhere"
        try:
            with bftest.CapturedStderr(TMP) as err:
                self.assertIsNone(App.RCfgIntSet("Locked", 1, False))
                self.assertIsNone(App.RCfgStrSet("Locked", "x", False))
                self.assertEqual(App.RCfgIntGet("Locked", 4, False), 4)
                self.assertEqual(App.RCfgStrGet("Locked", "d", False), "d")
            self.assertEqual(err.text, "")
        finally:
            os.environ["BRACKENFOLD_SYSTEM_CONFIG"] = SYSTEM


class DamagedStore(unittest.TestCase):
    def test_damaged_store_is_kept_aside(self):
        App.RCfgIntSet("Before", 1)
        garbage = b"brackenfold-settings 1\n\"Before\" = dword 1\n\"Half"
        with open(STORE, "wb") as f:
            f.write(garbage)
        with bftest.CapturedStderr(TMP) as err:
            self.assertEqual(App.RCfgIntGet("Before", 9), 9)
        self.assertEqual(err.text.count("\n"), 1, err.text)
        self.assertIn("line 3", err.text)
        aside = [n for n in os.listdir(os.path.dirname(STORE)) if ".corrupt-" in n]
        self.assertEqual(len(aside), 1)
        aside = os.path.join(os.path.dirname(STORE), aside[0])
        with open(aside, "rb") as f:
            self.assertEqual(f.read(), garbage)
        os.remove(aside)
        # The store starts afresh.
        App.RCfgIntSet("After", 2)
        self.assertEqual(App.RCfgIntGet("After"), 2)
        self.assertIsNone(App.RCfgIntGet("Before"))


class PassingFailures(unittest.TestCase):
    def test_used_up_descriptors_fail_the_call_and_keep_the_store(self):
        App.RCfgIntSet("Kept", 5)
        App.RCfgStrSet("KeptText", "five")
        # Changed behind the engine's back, so the next read needs the file.
        with open(STORE, "ab") as f:
            f.write(b"# touched\n")
        with open(STORE, "rb") as f:
            before = f.read()
        calls = [lambda: App.RCfgIntGet("Kept"), lambda: App.RCfgStrGet("KeptText"),
                 lambda: App.RCfgIntSet("Kept", 6), lambda: App.RCfgStrSet("KeptText", "six")]
        with UsedUpDescriptors():
            for call in calls:
                with self.assertRaises(OSError) as caught:
                    call()
                self.assertEqual(caught.exception.errno, errno.EMFILE)
        with open(STORE, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual([n for n in os.listdir(os.path.dirname(STORE)) if ".corrupt-" in n], [])
        self.assertEqual(App.RCfgIntGet("Kept"), 5)
        self.assertEqual(App.RCfgStrGet("KeptText"), "five")



class UnstorableValues(unittest.TestCase):
    """A set that cannot be stored raises OSError instead of passing silently;
    what the store already held stays."""

    def test_a_user_store_that_cannot_be_written_raises(self):
        App.RCfgIntSet("Kept", 8)
        blocker = os.path.join(TMP, "plain-file")
        with open(blocker, "w") as f:
            f.write("a file where the settings folder should be")
        os.environ["XDG_CONFIG_HOME"] = blocker
        try:
            for call in (lambda: App.RCfgIntSet("Lost", 1), lambda: App.RCfgStrSet("Lost", "x")):
                with self.assertRaises(OSError) as caught:
                    call()
                self.assertEqual(caught.exception.errno, errno.ENOTDIR)
        finally:
            os.environ["XDG_CONFIG_HOME"] = CONFIG
        self.assertEqual(App.RCfgIntGet("Kept"), 8)

    def test_a_held_lock_is_waited_for_about_two_seconds(self):
        import fcntl
        import time
        App.RCfgIntSet("Kept", 9)
        with open(STORE, "rb") as f:
            before = f.read()
        lock = open(STORE + ".lock", "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with bftest.CapturedStderr(TMP) as err:
                start = time.monotonic()
                with self.assertRaises(OSError) as caught:
                    App.RCfgIntSet("Kept", 10)
                waited = time.monotonic() - start
            self.assertEqual(caught.exception.errno, errno.ETIMEDOUT)
            self.assertGreaterEqual(waited, 1.5)
            self.assertEqual(err.text.count("\n"), 1, err.text)
            self.assertIn("locked by another process", err.text)
            # The system-wide store reports a lock held too long as well.
            os.environ["BRACKENFOLD_SYSTEM_CONFIG"] = CONFIG
            try:
                with self.assertRaises(OSError):
                    App.RCfgStrSet("Kept", "x", False)
            finally:
                os.environ["BRACKENFOLD_SYSTEM_CONFIG"] = SYSTEM
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)
            lock.close()
        with open(STORE, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(App.RCfgIntGet("Kept"), 9)
        App.RCfgIntSet("Kept", 10)
        self.assertEqual(App.RCfgIntGet("Kept"), 10)

    def test_sets_return_none(self):
        self.assertIsNone(App.RCfgIntSet("Fine", 1))
        self.assertIsNone(App.RCfgStrSet("Fine", "yes"))


bftest.run(globals())
