"""Outside libraries are never taken from the current folder: with empty
elements in LD_LIBRARY_PATH (which the system's loader reads as the current
folder) a libHScoreDll.so lying in the folder the game runs in is not bound,
while one in an absolute folder of LD_LIBRARY_PATH still is."""
import os
import shutil
import unittest

import App
import bftest

TMP = os.environ["BF_TEST_TMP"]
STUB = os.path.join(os.environ["BF_STUB_DIR"], "libHScoreDll.so")


class CurrentFolder(unittest.TestCase):
    def test_1_a_library_in_the_current_folder_is_not_bound(self):
        here = os.getcwd()
        planted = os.path.join(TMP, "cwd")
        os.makedirs(planted, exist_ok=True)
        shutil.copy(STUB, os.path.join(planted, "libHScoreDll.so"))
        os.chdir(planted)
        try:
            self.assertIs(App.HScoreDll(), False)
        finally:
            os.chdir(here)
        self.assertFalse(os.path.exists(os.path.join(TMP, "calls.log")))

    def test_2_an_absolute_folder_of_the_search_path_still_works(self):
        nowhere = os.path.join(TMP, "nowhere")
        os.makedirs(nowhere, exist_ok=True)
        shutil.copy(STUB, os.path.join(nowhere, "libHScoreDll.so"))
        self.assertIs(App.HScoreDll(), True)
        App.HScoreEnsure(1, 1, "A")
        self.assertEqual(App.HScoreGet(0), [("A0", 1000)])


bftest.run(globals())
