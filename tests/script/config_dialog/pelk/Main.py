"""The configuration dialog on a real X server (Xvfb). The first pass asks
for the dialog (ReStartModeCfg) and leaves a driver process behind that
acts as the player through xdotool: it finds the dialog by its caption,
opens the Controls page, binds the up arrow to "Left:" with a real key
press and presses OK. The second pass, started after the dialog, finds the
binding in the settings store and in the game's own key checks."""
import os
import sys
import time
import unittest

import App
import bftest

TITLE = "Brackenfold Dialog Test Settings"
GAME_TITLE = "Brackenfold Dialog Test Game"
TMP = os.environ["BF_TEST_TMP"]
STORE = os.path.join(os.environ["XDG_CONFIG_HOME"], "Falchery", "pelk.reg")
PID_FILE = os.path.join(TMP, "driver.pid")
LOG_FILE = os.path.join(TMP, "driver.log")
VK_UP = 38
PATIENCE_SECONDS = 20

# The player: Right moves from the About tab to Controls, Tab enters the
# page at the "Left:" key control, space pressed and released starts the
# capture, the up arrow is captured, Return presses OK. Should the dialog
# still be open afterwards, Escape cancels it so the test ends.
DRIVER = r"""
import re, subprocess, sys, time
title = sys.argv[1]

def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)

def find():
    ids = xdo("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").stdout.split()
    return ids[0] if ids else None

wid, deadline = None, time.monotonic() + 60
while wid is None and time.monotonic() < deadline:
    wid = find()
    time.sleep(0.2)
if wid is None:
    print("no dialog")
    sys.exit(1)
print("title:", xdo("getwindowname", wid).stdout.strip())
xdo("windowfocus", "--sync", wid)
time.sleep(0.5)
for key in ("Right", "Tab", "space", "Up", "Return"):
    xdo("key", key)
    time.sleep(0.3)
# Closing may take a while on a loaded machine: wait for the window to go.
deadline = time.monotonic() + 30
while find() and time.monotonic() < deadline:
    time.sleep(0.3)
if find():
    print("dialog still open")
    xdo("key", "Escape")
    xdo("key", "Escape")
else:
    print("dialog closed")
"""


def driver_report():
    with open(PID_FILE) as f:
        pid = int(f.read())
    _, status = os.waitpid(pid, 0)
    with open(LOG_FILE) as f:
        return os.waitstatus_to_exitcode(status), f.read()


class AfterTheDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.status, cls.log = driver_report()

    def test_1_the_dialog_opened_with_its_caption_and_closed_with_ok(self):
        self.assertEqual(self.status, 0, self.log)
        self.assertIn("title: " + TITLE + "\n", self.log)
        self.assertIn("dialog closed", self.log)

    def test_2_ok_wrote_the_captured_key_into_the_store(self):
        with open(STORE) as f:
            text = f.read()
        # Left = up arrow (26), Right, Up now unbound (ff), Down, Fire.
        self.assertIn('"Game" = binary 00 00 00 00 26 27 ff 28 20 0d', text)

    def test_3_the_game_uses_the_new_binding(self):
        self.assertTrue(App.GfxInit(0))
        seen = []

        def key(vk, down):
            if vk == VK_UP and down:
                seen.append((App.CtrlKeyCheck(App.CtrlKeyLeft), App.CtrlKeyCheck(App.CtrlKeyTop)))

        deadline = time.monotonic() + PATIENCE_SECONDS
        frames = []

        def update(step):
            if not frames:
                wid = bftest.spawn("xdotool", "search", "--name", GAME_TITLE)[1].split()[0]
                bftest.spawn("xdotool", "windowfocus", "--sync", wid)
                bftest.spawn("xdotool", "key", "Up")
            frames.append(step)
            if seen or time.monotonic() > deadline:
                App.CycleStop()
            time.sleep(0.002)

        App.CycleRun(update, lambda: None, key)
        App.GfxFInit()
        self.assertEqual(seen, [(True, False)])


if not os.path.exists(PID_FILE):
    # First pass: the driver waits for the dialog that opens once this
    # game has ended.
    App.CfgFullScrSet(0)
    with open(LOG_FILE, "wb") as log:
        pid = os.posix_spawnp("python3", ["python3", "-c", DRIVER, TITLE], os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, log.fileno(), 1),
                                            (os.POSIX_SPAWN_DUP2, log.fileno(), 2)])
    with open(PID_FILE, "w") as f:
        f.write(str(pid))
    App.CycleReStart(App.ReStartModeCfg)
else:
    bftest.run(globals())
