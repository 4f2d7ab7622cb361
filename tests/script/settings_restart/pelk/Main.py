"""Settings persist: the first pass changes them and restarts; the second
finds them in the store the engine saved, and so does a new engine process.
A damaged store is kept aside and the game still starts with the defaults."""
import os
import unittest

import App

STORE = os.path.join(os.environ["XDG_CONFIG_HOME"], "Falchery", "pelk.reg")
TMP = os.environ["BF_TEST_TMP"]
ROLE = os.environ.get("BF_SETTINGS_CHILD")


class Child:
    """Runs this game once more in a new engine process and keeps its exit
    status and output."""

    def __init__(self, role):
        out = os.path.join(TMP, role + ".out")
        err = os.path.join(TMP, role + ".err")
        flags = os.O_WRONLY | os.O_CREAT | os.O_TRUNC
        env = dict(os.environ, BF_SETTINGS_CHILD=role)
        exe = os.readlink("/proc/self/exe")
        pid = os.posix_spawn(exe, [exe], env, file_actions=[
            (os.POSIX_SPAWN_OPEN, 1, out, flags, 0o644),
            (os.POSIX_SPAWN_OPEN, 2, err, flags, 0o644)])
        _, status = os.waitpid(pid, 0)
        self.returncode = os.waitstatus_to_exitcode(status)
        with open(out, "rb") as f:
            self.stdout = f.read()
        with open(err, "rb") as f:
            self.stderr = f.read()


def report():
    return "CHILD full=%r depth=%r greeting=%s" % (
        App.CfgFullScrGet(), App.CfgFullColorGet(), ascii(App.RCfgStrGet("Greeting")))


class SecondPass(unittest.TestCase):
    def test_1_settings_of_the_first_pass_are_here(self):
        self.assertEqual(App.RCfgIntGet("Pass"), 1)
        self.assertIs(App.CfgFullScrGet(), False)
        self.assertEqual(App.CfgFullColorGet(), 16)
        self.assertEqual(App.RCfgStrGet("Greeting"), "h\xe9llo")

    def test_2_the_engine_saved_them_between_the_passes(self):
        with open(STORE) as f:
            text = f.read()
        self.assertIn('"Gfx" = binary 10 00\n', text)
        self.assertIn('"Snd" = binary 80 80 00\n', text)
        self.assertIn('"Game" = binary 00 00 00 00 25 27 26 28 20 0d 00 01 02 03 04 05 01\n', text)

    def test_3_a_new_engine_process_reads_them(self):
        child = Child("read")
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertIn(b"CHILD full=False depth=16 greeting='h\\xe9llo'", child.stdout)

    def test_4_a_damaged_store_is_kept_aside_and_the_game_starts(self):
        garbage = b"\x00\x01 not a store \xff"
        with open(STORE, "wb") as f:
            f.write(garbage)
        child = Child("damaged")
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertIn(b"CHILD full=True depth=32 greeting=None", child.stdout)
        lines = child.stderr.decode("latin-1").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("settings store", lines[0])
        folder = os.path.dirname(STORE)
        aside = [n for n in os.listdir(folder) if n.startswith("pelk.reg.corrupt-")]
        self.assertEqual(len(aside), 1)
        self.assertIn(aside[0], lines[0])
        with open(os.path.join(folder, aside[0]), "rb") as f:
            self.assertEqual(f.read(), garbage)
        # The child saved a fresh store with its defaults.
        with open(STORE) as f:
            self.assertIn('"Gfx" = binary 20 01\n', f.read())


if ROLE:
    print(report())
elif App.RCfgIntGet("Pass", 0) == 0:
    # First pass: a fresh store holds nothing yet.
    assert not os.path.exists(STORE), "the store exists before the first save"
    assert App.CfgFullScrGet() is True and App.CfgFullColorGet() == 32
    App.CfgFullScrSet(False, 16)
    App.RCfgStrSet("Greeting", "h\xe9llo")
    App.RCfgIntSet("Pass", 1)
    App.CycleReStart(App.ReStartModeReStart)
else:
    import bftest
    bftest.run(globals())
