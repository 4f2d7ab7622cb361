"""The window's placement on the desktop, the single-instance check across
processes, and starting other programs."""
import os
import sys
import time
import unittest

import App
import BfTest

if sys.argv[1:] == ["second"]:
    # Run by the tests below as the second instance.
    print("ALREADY-START:", App.ModAlreadyStart())
    raise SystemExit

import bftest

TMP = os.environ["BF_TEST_TMP"]


run = bftest.spawn


def second_instance_says():
    status, out = run(sys.argv[0], "second")
    for line in out.splitlines():
        if line.startswith("ALREADY-START:"):
            return line.split(":", 1)[1].strip()
    return "no answer (status %d): %r" % (status, out)


def one_frame():
    App.CycleRun(lambda step: App.CycleStop(), lambda: None)


class Placement(unittest.TestCase):
    def tearDown(self):
        App.GfxFInit()
        BfTest.DesktopSet(1024, 768, 32)

    def test_desktop_decides_the_mode(self):
        # (desktop, readable, asked windowed) -> (full screen, x, y, width, height)
        cases = [
            ((1024, 768, 16), True, True, (False, 112, 84, 800, 600)),
            ((1024, 768, 24), True, True, (False, 112, 84, 800, 600)),
            ((800, 600, 32), True, True, (False, 0, 0, 800, 600)),
            ((1280, 1024, 32), True, True, (False, 240, 212, 800, 600)),
            ((640, 480, 32), True, True, (True, 0, 0, 640, 480)),
            ((1024, 599, 32), True, True, (True, 0, 0, 1024, 599)),
            ((1024, 768, 8), True, True, (True, 0, 0, 1024, 768)),
            ((1024, 768, 32), False, True, (True, 0, 0, 800, 600)),
            ((1920, 1080, 32), True, False, (True, 0, 0, 1920, 1080)),
        ]
        for desktop, readable, windowed, want in cases:
            with self.subTest(desktop=desktop, readable=readable, windowed=windowed):
                BfTest.DesktopSet(*desktop, readable)
                App.CfgFullScrSet(0 if windowed else 1)
                self.assertTrue(App.GfxInit(0))
                info = BfTest.WindowInfo()
                got = (info["fullScreen"], info["x"], info["y"], info["width"], info["height"])
                self.assertEqual(got, want)
                # A desktop too small switches the setting itself.
                self.assertEqual(App.CfgFullScrGet(), want[0])

    def test_window_carries_the_caption_and_comes_to_the_front(self):
        App.CfgFullScrSet(0)
        App.GfxInit(0)
        info = BfTest.WindowInfo()
        self.assertEqual(info["title"], "Brackenfold Desktop Test")
        self.assertTrue(info["visible"])
        self.assertEqual(info["raiseCount"], 1)
        self.assertTrue(App.ModIsActive())
        self.assertEqual(App.CtrlMouseGet(), (400, 300))

    def test_init_again_replaces_the_window(self):
        App.CfgFullScrSet(0)
        App.GfxInit(0)
        App.CfgFullScrSet(1)
        self.assertTrue(App.GfxInit(1))
        self.assertTrue(BfTest.WindowInfo()["fullScreen"])

    def test_finit_removes_the_window(self):
        App.GfxInit(0)
        App.GfxFInit()
        self.assertIsNone(BfTest.WindowInfo())
        App.GfxFInit()  # harmless without a window


class SingleInstance(unittest.TestCase):
    def tearDown(self):
        App.GfxFInit()

    def test_second_process_sees_the_first(self):
        self.assertTrue(App.ModAlreadyStart())
        self.assertEqual(second_instance_says(), "True")
        App.GfxInit(0)
        self.assertEqual(second_instance_says(), "False")
        # The request reaches the first window through its message pump.
        BfTest.Focus(False)
        before = BfTest.WindowInfo()["raiseCount"]
        deadline = time.monotonic() + 20  # bounds the wait, measures nothing

        def update(step):
            if BfTest.WindowInfo()["raiseCount"] > before or time.monotonic() > deadline:
                App.CycleStop()

        App.CycleRun(update, lambda: None)
        self.assertEqual(BfTest.WindowInfo()["raiseCount"], before + 1)
        self.assertTrue(App.ModIsActive())
        App.GfxFInit()
        self.assertEqual(second_instance_says(), "True")

    def test_own_window_counts_too(self):
        App.GfxInit(0)
        self.assertFalse(App.ModAlreadyStart())
        one_frame()


class SpawnProcess(unittest.TestCase):
    def setUp(self):
        os.makedirs(TMP, exist_ok=True)
        self.out = os.path.join(TMP, "spawned.txt")
        if os.path.exists(self.out):
            os.remove(self.out)

    def wait_for_output(self):
        # Waits for the child to finish writing; not a measurement.
        for _ in range(2000):
            if os.path.exists(self.out + ".done"):
                os.remove(self.out + ".done")
                with open(self.out) as f:
                    return f.read().splitlines()
            time.sleep(0.005)
        self.fail("the started program did not run")

    def write_program(self, name):
        path = os.path.join(TMP, name)
        with open(path, "w") as f:
            f.write('#!/bin/sh\n{ pwd; for a in "$@"; do echo "[$a]"; done; } > "%s"\ntouch "%s.done"\n'
                    % (self.out, self.out))
        os.chmod(path, 0o755)
        return path

    def test_executable_runs_with_split_parameters_in_the_folder(self):
        prog = self.write_program("prog.sh")
        folder = os.path.join(TMP, "work")
        os.makedirs(folder, exist_ok=True)
        self.assertTrue(App.ModSpawnProcess(prog, 'one "two words" say""so "a ""b"""', folder))
        self.assertEqual(self.wait_for_output(),
                         [os.path.realpath(folder), "[one]", "[two words]", '[say""so]', '[a "b"]'])

    def test_parameters_reach_the_program_as_they_are(self):
        prog = self.write_program("prog2.sh")
        self.assertTrue(App.ModSpawnProcess(prog, "$HOME;rm `x` |y"))
        self.assertEqual(self.wait_for_output()[1:], ["[$HOME;rm]", "[`x`]", "[|y]"])

    def test_other_files_go_to_xdg_open(self):
        bindir = os.path.join(TMP, "bin")
        os.makedirs(bindir, exist_ok=True)
        self.write_program(os.path.join("bin", "xdg-open"))
        doc = os.path.join(TMP, "notes.txt")
        open(doc, "w").close()
        old = os.environ["PATH"]
        os.environ["PATH"] = bindir + os.pathsep + old
        try:
            self.assertTrue(App.ModSpawnProcess(doc, "ignored"))
            self.assertEqual(self.wait_for_output()[1:], ["[%s]" % doc])
        finally:
            os.environ["PATH"] = old

    def test_failures_return_false(self):
        prog = self.write_program("prog3.sh")
        self.assertFalse(App.ModSpawnProcess(prog, "", os.path.join(TMP, "no-such-folder")))
        self.assertFalse(App.ModSpawnProcess(""))
        with self.assertRaises(TypeError):
            App.ModSpawnProcess()


bftest.run(globals())
