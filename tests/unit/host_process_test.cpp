// Runs the real engine executable against small storage folders and checks
// what a player would see: output, exit status, which passes ran.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/string_table.h"
#include "test_files.h"

namespace {

using bftest::BuildStorage;
using bftest::TempDir;
using bftest::WriteFile;

// Outcome of one engine run; status starts at -1, so a run whose status is never written fails
// every status check in this file, since all expected statuses are 0 or above.
struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs the engine on dataDir with no extra environment settings; args go on the command line, and
// the captured output comes back as the runner's return value.
RunResult RunEngine(const std::string& dataDir, const std::string& args = "") {
    RunResult r;
    r.output = bftest::RunEngine(dataDir, "", args, &r.status);
    return r;
}

// Smallest string table these runs give the engine: one language, Eng, with one key,
// StrMainWndTitle, whose text is T. MissingStringTableOrEnglishEndsThePass shows that a pass ends
// without strings.bin or without Eng.
std::string Strings() { return gl::BuildStringTable({"Eng"}, {"StrMainWndTitle"}, {{"T"}}); }

// pelk.stg alone, with no Distr.stg beside it, is enough for Main.py to run and for the process to
// end with status 0.
TEST(HostProcess, RunsMainFromPelkAlone) {
    TempDir d;
    WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                {"Main.py", "print('MAIN RAN')\n"}}));
    RunResult r = RunEngine(d.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("MAIN RAN"), std::string::npos) << r.output;
}

TEST(HostProcess, MissingOrBrokenPelkNeverStartsTheInterpreter) {
    // The empty case writes no pelk.stg at all; the other writes a file holding that text, which
    // is not a storage. Distr.stg holds a working Main.py in both cases, so the failure comes from
    // pelk.stg alone.
    for (const char* pelk : {"", "stg2 but not a storage"}) {
        TempDir d;
        WriteFile(d.File("Distr.stg"), BuildStorage({{"strings.bin", Strings()},
                                                     {"Main.py", "print('MAIN RAN')\n"}}));
        if (*pelk) WriteFile(d.File("pelk.stg"), pelk);
        RunResult r = RunEngine(d.Path());
        // Status 2, no MAIN RAN and the file name in the message together mean the run stopped
        // before any script and said which file was at fault.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output.find("MAIN RAN"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("pelk.stg"), std::string::npos) << r.output;
    }
}

// One case has no strings.bin entry at all; the other has a table whose only language is Deu. Both
// must stop with status 2 before Main.py runs and must name strings.bin.
TEST(HostProcess, MissingStringTableOrEnglishEndsThePass) {
    struct Case {
        const char* what;
        std::string table;
    } cases[] = {
        {"no table", ""},
        {"no Eng", gl::BuildStringTable({"Deu"}, {"K"}, {{"k"}})},
    };
    for (const Case& c : cases) {
        TempDir d;
        // An empty table string means leaving the entry out, not writing an empty strings.bin.
        if (c.table.empty()) {
            WriteFile(d.File("pelk.stg"), BuildStorage({{"Main.py", "print('MAIN RAN')\n"}}));
        } else {
            WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", c.table},
                                                        {"Main.py", "print('MAIN RAN')\n"}}));
        }
        RunResult r = RunEngine(d.Path());
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.output.find("MAIN RAN"), std::string::npos) << c.what;
        EXPECT_NE(r.output.find("strings.bin"), std::string::npos) << c.what << r.output;
    }
}

// Each row sets how Main.py ends and the exit status that must follow: an uncaught exception gives
// 1, sys.exit(n) gives n, sys.exit() gives 0, sys.exit with text prints the text and gives 1, and
// KeyboardInterrupt gives 130. The restart row counts passes in a file under XDG_DATA_HOME: passes
// 0 and 1 request App.ReStartModeReStart, pass 2 calls App.CycleReStart(7), and the run must end
// there with status 0 and never print PASS 3.
TEST(HostProcess, ScriptEndings) {
    struct Case {
        const char* what;
        const char* main;
        const char* expect;     // must appear
        const char* mustNot;    // must not appear
        int status;
    } cases[] = {
        {"exception", "print('before')\nraise KeyError('boom')\n", "KeyError: 'boom'", nullptr, 1},
        {"sys.exit", "import sys\nprint('before')\nsys.exit(3)\n", "before", "Traceback", 3},
        {"sys.exit()", "import sys\nsys.exit()\n", "", "Traceback", 0},
        {"sys.exit(text)", "import sys\nsys.exit('bye now')\n", "bye now", "Traceback", 1},
        {"KeyboardInterrupt", "raise KeyboardInterrupt\n", "KeyboardInterrupt", nullptr, 130},
        {"restart then stop",
         "import App, os\n"
         "p = os.path.join(os.environ['XDG_DATA_HOME'], 'n')\n"
         "n = int(open(p).read()) if os.path.exists(p) else 0\n"
         "open(p, 'w').write(str(n + 1))\n"
         "print('PASS %d' % n)\n"
         "if n < 2: App.CycleReStart(App.ReStartModeReStart)\n"
         "elif n == 2: App.CycleReStart(7)\n",
         "PASS 2", "PASS 3", 0},
    };
    for (const Case& c : cases) {
        TempDir d;
        WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()}, {"Main.py", c.main}}));
        RunResult r = RunEngine(d.Path());
        EXPECT_EQ(r.status, c.status) << c.what;
        // An empty expect string is found at position 0, so rows such as sys.exit() check only the
        // status and what must not appear.
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.what << ": " << r.output;
        if (c.mustNot) {
            EXPECT_EQ(r.output.find(c.mustNot), std::string::npos) << c.what << r.output;
        }
    }
}

// Tracebacks show the source lines of scripts read from storages, whether
// the engine reports the error or a script formats it itself (traceback,
// imported after the scripts were loaded, or linecache imported first);
// the interpreter starts without loading linecache for that.
TEST(HostProcess, TracebacksShowStorageSourceLines) {
    // The marker sits on Helper.py's second line, so finding HELPER LINE in a traceback proves the
    // source was read back from the storage; the linecache row asks for that same line.
    const std::string helper =
        "def fail():\n"
        "    raise ValueError('from helper')  # HELPER LINE\n";
    struct Case {
        const char* what;
        const char* main;
        const char* expect;
        int status;
    } cases[] = {
        {"engine report", "import Helper\nHelper.fail()  # MAIN LINE\n", "HELPER LINE", 1},
        {"script's own traceback",
         "import sys\n"
         "print('linecache loaded:', 'linecache' in sys.modules)\n"
         "import Helper, traceback\n"
         "try:\n"
         "    Helper.fail()  # MAIN LINE\n"
         "except ValueError:\n"
         "    traceback.print_exc(file=sys.stdout)\n",
         "linecache loaded: False", 0},
        {"linecache asked directly",
         "import Helper, linecache\n"
         "print(linecache.getline('Helper.py', 2).strip())\n",
         "raise ValueError('from helper')  # HELPER LINE", 0},
    };
    for (const Case& c : cases) {
        TempDir d;
        WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                    {"Helper.py", helper},
                                                    {"Main.py", c.main}}));
        RunResult r = RunEngine(d.Path());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.what << ": " << r.output;
        // Both markers must appear for the engine's report (status 1) and for the script's own
        // traceback, since both show the Main and Helper frames. The linecache row prints only the
        // helper line, so it is not held to MAIN LINE.
        if (c.status == 1 || std::string(c.what) == "script's own traceback") {
            EXPECT_NE(r.output.find("HELPER LINE"), std::string::npos) << c.what << ": " << r.output;
            EXPECT_NE(r.output.find("MAIN LINE"), std::string::npos) << c.what << ": " << r.output;
        }
    }
}

// A handler's error raised when the script is already near the recursion
// limit still prints as a normal traceback: no last-resort dump of raw
// objects, no "lost sys.stderr".
TEST(HostProcess, HandlerErrorsAtTheRecursionLimitPrintSensibly) {
    // Recurses to every depth from 40 below the recursion limit up to one below it and calls
    // App.ForEach with a raising handler at the bottom. Depths that are too deep end in
    // RecursionError, which the script ignores. Status 0 together with the ValueError text means
    // the handler's error is printed without escaping ForEach, and DONE True means the recursion
    // limit is the same after the loop as before it.
    const char* main =
        "import App, sys\n"
        "def bad(x): raise ValueError('deep handler')\n"
        "def dive(n):\n"
        "    if n == 0:\n"
        "        App.ForEach(bad, [1])\n"
        "        return\n"
        "    dive(n - 1)\n"
        "limit = sys.getrecursionlimit()\n"
        "for depth in range(limit - 40, limit):\n"
        "    try: dive(depth)\n"
        "    except RecursionError: pass\n"
        "print('DONE', sys.getrecursionlimit() == limit)\n";
    TempDir d;
    WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()}, {"Main.py", main}}));
    RunResult r = RunEngine(d.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("DONE True"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ValueError: deep handler"), std::string::npos) << r.output;
    for (const char* junk : {"lost sys.stderr", "object at 0x", "Error in sys.excepthook"}) {
        EXPECT_EQ(r.output.find(junk), std::string::npos) << junk << "\n" << r.output;
    }
}

// An exit request raised in a frame-cycle handler (directly or from an
// engine call that runs script callbacks) ends the cycle at once and then
// Main, as it would at Main's top level: finally blocks run, nothing after
// CycleRun does, and the exit status follows the request.
TEST(HostProcess, ExitRequestsInHandlersEndTheGame) {
    // Each row gives the statement run by frame 3's update handler, the status the process must
    // end with, and a text the output must hold, which is empty when nothing more is expected.
    struct Case {
        const char* what;
        const char* request;  // Python statement run by the update handler of frame 3
        int status;
        const char* expect;
    } cases[] = {
        {"sys.exit(5)", "sys.exit(5)", 5, ""},
        {"sys.exit()", "sys.exit()", 0, ""},
        {"sys.exit(text)", "sys.exit('leaving')", 1, "leaving"},
        {"from a callback", "App.ForEach(lambda x: sys.exit(7), [1])", 7, ""},
        {"KeyboardInterrupt", "raise KeyboardInterrupt", 130, "KeyboardInterrupt"},
        {"from an inner cycle", "App.CycleRun(lambda s: sys.exit(9), lambda: None)", 9, ""},
    };
    for (const Case& c : cases) {
        // Main.py is built around the request: update counts frames and prints FRAME n, render
        // prints RENDER n, and CycleRun sits in try/finally, so FINALLY n shows the frame at which
        // the cycle was left and AFTER shows whether the script went on past the try.
        const std::string main = std::string(
                                     "import App, sys\n"
                                     "n = 0\n"
                                     "def update(step):\n"
                                     "    global n\n"
                                     "    n += 1\n"
                                     "    print('FRAME', n)\n"
                                     "    if n == 3:\n"
                                     "        ") +
                                 c.request +
                                 "\n"
                                 "def render():\n"
                                 "    print('RENDER', n)\n"
                                 "try:\n"
                                 "    App.CycleRun(update, render)\n"
                                 "finally:\n"
                                 "    print('FINALLY', n)\n"
                                 "print('AFTER')\n";
        TempDir d;
        WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()}, {"Main.py", main}}));
        int status = -1;
        // BRACKENFOLD_FRAMES=20 is put in the engine's environment; the request comes at frame 3,
        // well before that count.
        const std::string out = bftest::RunEngine(d.Path(), "BRACKENFOLD_FRAMES=20", "", &status);
        EXPECT_EQ(status, c.status) << c.what << out;
        EXPECT_NE(out.find("FINALLY 3"), std::string::npos) << c.what << out;
        EXPECT_NE(out.find(c.expect), std::string::npos) << c.what << out;
        // No RENDER 3 means frame 3's render was skipped, and no FRAME 4 means no further update
        // ran. No AFTER means the request went on out through the finally block and was not
        // swallowed by CycleRun.
        for (const char* never : {"RENDER 3", "FRAME 4", "AFTER"}) {
            EXPECT_EQ(out.find(never), std::string::npos) << c.what << ": " << never << "\n" << out;
        }
        if (c.status == 130) {
            // Printed once, not once a frame: one traceback's last line.
            const size_t first = out.find("\nKeyboardInterrupt\n");
            EXPECT_NE(first, std::string::npos) << out;
            EXPECT_EQ(out.find("\nKeyboardInterrupt\n", first + 1), std::string::npos) << out;
            // A second Traceback is searched for after the first one. If there is no Traceback at
            // all, npos + 1 wraps to 0 and the search from the start still finds none, so zero
            // tracebacks also passes.
            EXPECT_EQ(out.find("Traceback", out.find("Traceback") + 1), std::string::npos) << out;
        }
    }
}

// Every spelling in the first list is read as the configuration-dialog flag. The second list holds
// near misses that must still let the game run Main.py.
TEST(HostProcess, DialogFlagSkipsTheGame) {
    TempDir d;
    WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                {"Main.py", "print('MAIN RAN')\n"}}));
    // Without a display the dialog cannot open: the process says so, ends
    // with status 1 and writes no settings.
    for (const char* flag : {"-c", "/C", "'\\c'", "-cfg"}) {
        int status = -1;
        // Emptying DISPLAY and WAYLAND_DISPLAY in the engine's environment leaves the dialog no
        // display to open on.
        const std::string out =
            bftest::RunEngine(d.Path(), "DISPLAY= WAYLAND_DISPLAY=", flag, &status);
        EXPECT_EQ(status, 1) << flag;
        EXPECT_EQ(out.find("MAIN RAN"), std::string::npos) << flag;
        EXPECT_NE(out.find("the configuration dialog needs a display"), std::string::npos) << flag << out;
        EXPECT_FALSE(std::filesystem::exists(d.File("cfg"))) << flag;
    }
    // For the near misses, only MAIN RAN is checked here, not the exit status.
    for (const char* other : {"c", "-", "-x"}) {
        RunResult r = RunEngine(d.Path(), other);
        EXPECT_NE(r.output.find("MAIN RAN"), std::string::npos) << other;
    }
}

}  // namespace
