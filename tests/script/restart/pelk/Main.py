"""Restarts the game many times in one process: every pass gets a fresh
interpreter and the process must not grow."""
import os
import sys

import App

passes = int(os.environ["BF_RESTART_PASSES"])
state = os.path.join(os.environ["BF_TEST_TMP"], "restart.state")


def rss_kib():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


count, baseline = 0, 0
if os.path.exists(state):
    with open(state) as f:
        count, baseline = [int(x) for x in f.read().split()]

# A fresh interpreter: a marker set on the previous pass must be gone.
assert not hasattr(sys, "bf_marker"), "interpreter state survived a restart"
sys.bf_marker = True
count += 1
if count == 5:
    baseline = rss_kib()

if count < passes:
    with open(state, "w") as f:
        f.write("%d %d" % (count, baseline))
    App.CycleReStart(App.ReStartModeReStart)
else:
    growth = rss_kib() - baseline
    print("restart passes: %d, resident growth since pass 5: %d KiB" % (count, growth))
    # Each pass allocates and frees a whole interpreter; allow some slack
    # for allocator fragmentation, none for a per-pass leak.
    print("BFTEST RESULT: " + ("OK" if growth < 8192 else "FAILED"))
