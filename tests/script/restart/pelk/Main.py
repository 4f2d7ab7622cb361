"""Restarts the game many times in one process: every pass gets a fresh
interpreter and the process must not grow."""
import sys

import bftest

run = bftest.RestartRun("restart")

# A fresh interpreter: a marker set on the previous pass must be gone.
assert not hasattr(sys, "bf_marker"), "interpreter state survived a restart"
sys.bf_marker = True

# Each pass allocates and frees a whole interpreter; allow some slack for
# allocator fragmentation, none for a per-pass leak.
run.finish()
