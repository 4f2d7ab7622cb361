"""Runs the unittest cases of a script test inside the engine and prints one
result line that the test runner looks for."""
import sys
import unittest


def run(namespace):
    """Runs every TestCase class found in `namespace` (a module's globals)."""
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for value in list(namespace.values()):
        if isinstance(value, type) and issubclass(value, unittest.TestCase):
            suite.addTests(loader.loadTestsFromTestCase(value))
    result = unittest.TextTestRunner(stream=sys.stderr, verbosity=2).run(suite)
    ok = result.wasSuccessful() and result.testsRun > 0
    print("BFTEST RESULT: " + ("OK" if ok else "FAILED"))
    sys.stdout.flush()
    return ok
