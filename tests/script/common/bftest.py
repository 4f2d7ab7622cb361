"""Helpers for script tests inside the engine: running a test's unittest
cases, and counting the passes of a restart test; both end with the one
result line that the test runner looks for. Also drawing a few frames
through the real frame cycle; capturing what the engine writes to stderr."""
import os
import sys


def run(namespace):
    """Runs every TestCase class found in `namespace` (a module's globals)."""
    import unittest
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


class RestartRun:
    """One pass of a test that restarts the engine many times in one process.

    The pass count and the resident size measured at pass 5 live in a state
    file across interpreters; `finish` restarts the engine until
    BF_RESTART_PASSES passes have run, then prints the result line: the
    process may grow by allocator slack, not by a per-pass leak."""

    def __init__(self, name):
        self.passes = int(os.environ["BF_RESTART_PASSES"])
        self.state = os.path.join(os.environ["BF_TEST_TMP"], name + ".state")
        self.name = name
        self.count, self.baseline = 0, 0
        if os.path.exists(self.state):
            with open(self.state) as f:
                self.count, self.baseline = [int(x) for x in f.read().split()]
        self.count += 1
        if self.count == 5:
            self.baseline = resident_kib()

    def finish(self, limit_kib=8192):
        import App
        if self.count < self.passes:
            with open(self.state, "w") as f:
                f.write("%d %d" % (self.count, self.baseline))
            App.CycleReStart(App.ReStartModeReStart)
            return
        growth = resident_kib() - self.baseline
        print("%s passes: %d, resident growth since pass 5: %d KiB" % (self.name, self.count, growth))
        print("BFTEST RESULT: " + ("OK" if growth < limit_kib else "FAILED"))
        sys.stdout.flush()


def run_frames(renders, backdrop=None):
    """Runs one frame per render callable, then stops the cycle. With a
    backdrop (a DDraw colour) each frame is first filled with it."""
    import App
    import DDraw
    pending = list(renders)

    def update(step):
        if not pending:
            App.CycleStop()

    def render():
        if pending:
            if backdrop is not None:
                DDraw.RectFill(0, 0, 800, 600, backdrop)
            pending.pop(0)()

    App.CycleRun(update, render)


def resident_kib():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def spawn(*argv, env=None):
    """Runs a program to its end; returns its exit status and its output.
    `env`: variables set (or, with None, removed) on top of this process's."""
    r, w = os.pipe()
    actions = [(os.POSIX_SPAWN_DUP2, w, 1), (os.POSIX_SPAWN_CLOSE, r)]
    environ = dict(os.environ)
    for k, v in (env or {}).items():
        if v is None:
            environ.pop(k, None)
        else:
            environ[k] = v
    pid = os.posix_spawnp(argv[0], list(argv), environ, file_actions=actions)
    os.close(w)
    out = b""
    while chunk := os.read(r, 4096):
        out += chunk
    os.close(r)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), out.decode()


class CapturedStderr:
    """Collects what the engine writes to the process's stderr (file
    descriptor 2) inside a `with` block into `text`, using a file in the
    folder `tmp`."""

    def __init__(self, tmp):
        self.path = os.path.join(tmp, "stderr.txt")

    def __enter__(self):
        self.saved = os.dup(2)
        with open(self.path, "wb") as f:
            os.dup2(f.fileno(), 2)
        return self

    def __exit__(self, *exc):
        os.dup2(self.saved, 2)
        os.close(self.saved)
        with open(self.path, "rb") as f:
            self.text = f.read().decode("latin-1")
