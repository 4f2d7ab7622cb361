# The demo game's entry module: the engine imports it from pelk.stg.
import sys

import App

print("Brackenfold demo: hello! sys.argv =", sys.argv)
