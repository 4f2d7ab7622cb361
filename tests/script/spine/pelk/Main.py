"""The host's start: sys.argv, the engine modules, the interpreter's
configuration."""
import sys
import unittest

import bftest

ENGINE_MODULES = ["App", "StrHost", "DSound", "DDraw", "GameBase", "SQLite",
                  "CustImg", "SoundMod", "FuzzyBase"]


class Start(unittest.TestCase):
    def test_argv_arrives_unchanged(self):
        self.assertTrue(sys.argv[0].endswith("brackenfold"))
        self.assertEqual(sys.argv[1:], ["plain", "two words", 'say "hi"'])

    def test_engine_modules_are_importable(self):
        for name in ENGINE_MODULES:
            mod = __import__(name)
            self.assertEqual(mod.__name__, name)
            self.assertIs(sys.modules[name], mod)

    def test_interpreter_configuration(self):
        self.assertEqual(sys.flags.optimize, 2)
        self.assertEqual(sys.flags.ignore_environment, 1)
        self.assertEqual(sys.flags.no_user_site, 1)
        self.assertTrue(sys.dont_write_bytecode)

    def test_main_came_from_the_storage(self):
        self.assertEqual(sys.modules["Main"].__file__, "Main.pyo")

    def test_restart_constants(self):
        import App
        self.assertEqual((App.ReStartModeCfg, App.ReStartModeReStart, App.ReStartModeNone),
                         (0, 2, 3))


bftest.run(globals())
