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

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

RunResult RunEngine(const std::string& dataDir, const std::string& args = "") {
    RunResult r;
    r.output = bftest::RunEngine(dataDir, "", args, &r.status);
    return r;
}

std::string Strings() { return gl::BuildStringTable({"Eng"}, {"StrMainWndTitle"}, {{"T"}}); }

TEST(HostProcess, RunsMainFromPelkAlone) {
    TempDir d;
    WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                {"Main.py", "print('MAIN RAN')\n"}}));
    RunResult r = RunEngine(d.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("MAIN RAN"), std::string::npos) << r.output;
}

TEST(HostProcess, MissingOrBrokenPelkNeverStartsTheInterpreter) {
    for (const char* pelk : {"", "stg2 but not a storage"}) {
        TempDir d;
        WriteFile(d.File("Distr.stg"), BuildStorage({{"strings.bin", Strings()},
                                                     {"Main.py", "print('MAIN RAN')\n"}}));
        if (*pelk) WriteFile(d.File("pelk.stg"), pelk);
        RunResult r = RunEngine(d.Path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output.find("MAIN RAN"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("pelk.stg"), std::string::npos) << r.output;
    }
}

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
        if (c.table.empty()) {
            WriteFile(d.File("pelk.stg"), BuildStorage({{"Main.py", "print('MAIN RAN')\n"}}));
        } else {
            WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", c.table},
                                                        {"Main.py", "print('MAIN RAN')\n"}}));
        }
        RunResult r = RunEngine(d.Path());
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.output.find("MAIN RAN"), std::string::npos) << c.what;
        EXPECT_NE(r.output.find("strings.bin"), std::string::npos) << c.what << r.output;
    }
}

TEST(HostProcess, ScriptEndings) {
    struct Case {
        const char* what;
        const char* main;
        const char* expect;     // must appear
        const char* mustNot;    // must not appear
    } cases[] = {
        {"exception", "print('before')\nraise KeyError('boom')\n", "KeyError: 'boom'", nullptr},
        {"sys.exit", "import sys\nprint('before')\nsys.exit(3)\n", "before", "Traceback"},
        {"restart then stop",
         "import App, os\n"
         "p = os.path.join(os.environ['XDG_DATA_HOME'], 'n')\n"
         "n = int(open(p).read()) if os.path.exists(p) else 0\n"
         "open(p, 'w').write(str(n + 1))\n"
         "print('PASS %d' % n)\n"
         "if n < 2: App.CycleReStart(App.ReStartModeReStart)\n"
         "elif n == 2: App.CycleReStart(7)\n",
         "PASS 2", "PASS 3"},
    };
    for (const Case& c : cases) {
        TempDir d;
        WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()}, {"Main.py", c.main}}));
        RunResult r = RunEngine(d.Path());
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.what << ": " << r.output;
        if (c.mustNot) {
            EXPECT_EQ(r.output.find(c.mustNot), std::string::npos) << c.what << r.output;
        }
    }
}

TEST(HostProcess, DialogFlagSkipsTheGame) {
    TempDir d;
    WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                {"Main.py", "print('MAIN RAN')\n"}}));
    // Without a display the dialog cannot open: the process says so, ends
    // with status 1 and writes no settings.
    for (const char* flag : {"-c", "/C", "'\\c'", "-cfg"}) {
        int status = -1;
        const std::string out =
            bftest::RunEngine(d.Path(), "DISPLAY= WAYLAND_DISPLAY=", flag, &status);
        EXPECT_EQ(status, 1) << flag;
        EXPECT_EQ(out.find("MAIN RAN"), std::string::npos) << flag;
        EXPECT_NE(out.find("the configuration dialog needs a display"), std::string::npos) << flag << out;
        EXPECT_FALSE(std::filesystem::exists(d.File("cfg"))) << flag;
    }
    for (const char* other : {"c", "-", "-x"}) {
        RunResult r = RunEngine(d.Path(), other);
        EXPECT_NE(r.output.find("MAIN RAN"), std::string::npos) << other;
    }
}

}  // namespace
