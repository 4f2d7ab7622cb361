/*
 * Holds the command line's usage text and answers the engine's own options. UsageWanted compares
 * the first argument with --help, -h and --version. On a match it prints the usage or the version
 * to stdout and returns true, so the caller can stop before starting the game. UsageText hands the
 * same text to other callers, for example to print it with an error.
 */
#include "app/usage.h"

#include <cstdio>
#include <cstring>

namespace app {

namespace {

// The text is written with fputs, which does no formatting, so a percent sign would appear as it
// stands.
const char kUsage[] =
    "usage: brackenfold [FOLDER] [-c] [ARGS...]\n"
    "       brackenfold --help | --version\n"
    "\n"
    "Runs the game held in the storages Distr.stg, Game.stg and pelk.stg (or,\n"
    "while developing, the folders Distr/, Game/ and pelk/ in their place).\n"
    "They are read from FOLDER when the first argument is a folder holding\n"
    "pelk.stg or pelk/, else from BRACKENFOLD_DATA, else from the executable's\n"
    "folder (an installed engine: its ../share/brackenfold/). The command line\n"
    "becomes the game's sys.argv, without FOLDER.\n"
    "\n"
    "  FOLDER        run the game in that folder: brackenfold mygame/\n"
    "  -c, /c, \\c    show the configuration dialog instead of the game\n"
    "  --help, -h    print this text\n"
    "  --version     print the engine's version\n"
    "\n"
    "Environment:\n"
    "  BRACKENFOLD_DATA=DIR          folder of the storages when no FOLDER is given\n"
    "  BRACKENFOLD_RELOAD=0          do not reload a game run from folders when a file is saved\n"
    "  BRACKENFOLD_STRICT_IMPORT=1   modules only from the storages and built-in modules\n"
    "  BRACKENFOLD_VIDEO=sdl|headless  a real window or a virtual one\n"
    "  BRACKENFOLD_RENDER=gl|soft    OpenGL or the software renderer\n"
    "  BRACKENFOLD_FRAMES=N          end every frame cycle after N frames in all\n"
    "  BRACKENFOLD_FRAME_MS=N        headless: virtual time, every frame advances N ms\n"
    "  BRACKENFOLD_VSYNC=0           frames on a display do not wait for its refresh\n"
    "  BRACKENFOLD_CAPTURE=DIR       write frames there as PNG (the last one; with\n"
    "  BRACKENFOLD_CAPTURE_EVERY=N   every Nth too)\n"
    "  BRACKENFOLD_AUDIO=sdl|null|capture|off  the sound output\n"
    "  BRACKENFOLD_CAPTURE_WAV=FILE  with BRACKENFOLD_AUDIO=capture: the rendered sound\n"
    "  BRACKENFOLD_TEST=1            register the test module BfTest\n"
    "  BRACKENFOLD_SYSTEM_CONFIG=DIR system-wide settings root (default /etc/xdg)\n"
    "  BRACKENFOLD_SWF_VERBOSE=1     say on stderr why a Flash page did not start\n"
    "  BRACKENFOLD_DEBUG_INPUT=1, BRACKENFOLD_DEBUG_BMP=FILE  demo game diagnostics\n"
    "\n"
    "Keys: F12 saves the frame as a PNG in the shared data folder's Screenshots/.\n"
    "\n"
    "Exit status: 0 the game ran; 1 the game's Main ended with an error (or the\n"
    "configuration dialog has no display to show on); 2 a\n"
    "required storage or the string table is missing or damaged (or was cut\n"
    "short while the game ran); 3 the interpreter or an engine module could not\n"
    "start; sys.exit(N) N; KeyboardInterrupt 130; SIGTERM, SIGINT, SIGHUP\n"
    "128 + the signal's number.\n";

}  // namespace

// The pointer refers to static storage that lives for the whole run; the caller must not free it.
const char* UsageText() { return kUsage; }

bool UsageWanted(const char* arg) {
    // A null argument, as when the command line is empty, means the game starts.
    if (!arg) return false;
    // The comparison is exact, so "-H", "--help=x" or "help" do not match and start the game
    // instead.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
        // BRACKENFOLD_VERSION has to expand to a C string for the %s conversion, and it is fixed
        // when the program is built.
        std::printf("brackenfold %s\n", BRACKENFOLD_VERSION);
        return true;
    }
    // Every other argument, FOLDER and -c included, falls through to here.
    return false;
}

}  // namespace app
