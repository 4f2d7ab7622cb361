// Module import from the storages, through the real engine: entry order,
// hiding between storages, compiled and source entries, the error texts.
#include <gtest/gtest.h>
#include <map>

#include "app/interp/compile.h"
#include "storage/storage_writer.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace {

using bftest::TempDir;
using bftest::WriteFile;

using Entries = std::map<std::string, std::string>;  // entry name -> bytes

// Compiles source into the bytes of a compiled module entry named test. A failure fails the
// calling test, and out is returned as CompileModuleEntry left it.
std::string Compiled(const std::string& source) {
    std::string out, err;
    EXPECT_TRUE(script::CompileModuleEntry(source, "test", &out, &err)) << err;
    return out;
}

// Builds storage bytes from entries. Because entries is a std::map, files reach the builder sorted
// by name, so no case's precedence can come from the order in which it lists its entries.
std::string Storage(const Entries& entries) {
    gl::StorageBuilder b;
    std::string err, out;
    for (auto& [path, data] : entries) EXPECT_TRUE(b.AddFile(path, data, &err)) << err;
    EXPECT_TRUE(b.Build(&out, &err)) << err;
    return out;
}

// One run: entries for Distr.stg and pelk.stg, extra engine environment, texts that must appear in
// the output and texts that must not.
struct Case {
    const char* what;
    Entries distr, pelk;
    const char* env;
    std::vector<const char*> expect;
    std::vector<const char*> absent;
};

TEST(ImportFromStorages, Cases) {
    // Compiled is only called once this interpreter reports Ok, and the interpreter stays alive
    // for the whole test.
    script::ToolInterpreter interp;
    ASSERT_TRUE(interp.Ok());
    // Every run's table holds both Eng and Deu; strings.bin is added to each pelk.stg below.
    const std::string strings = gl::BuildStringTable({"Eng", "Deu"}, {"K"}, {{"k"}, {"k"}});
    auto say = [](const char* word) { return Compiled(std::string("print('") + word + "')\n"); };
    std::string badMagic = say("bad magic");
    // Flipping bits of the first byte leaves a compiled entry whose header magic no longer
    // matches, so the engine must report bad magic number and fall back to Main.py.
    badMagic[0] = static_cast<char>(badMagic[0] ^ 0x55);
    // Keeps the 16-byte header of a real compiled entry and follows it with bytes that are not
    // marshalled code, so only the body fails to load.
    std::string garbage = Compiled("x = 1\n").substr(0, 16) + "not marshalled code";
    // A tuple claiming 2^28 elements: read as it says, it would take 2 GiB
    // before the missing elements were noticed.
    std::string hugeCount = Compiled("x = 1\n").substr(0, 16) + std::string("(\0\0\0\x10N", 6);

    // In each row the first matching entry must win: .pyo over .pyc, names at the top over Lib/,
    // Distr.stg over pelk.stg, Main.Eng over plain Main, and compiled over source. Compiled
    // entries that cannot be loaded and have no fallback end as ModuleNotFoundError with the
    // CustomImport text. With BRACKENFOLD_STRICT_IMPORT=1, math still loads but json does not.
    // __file__ is the entry name, with a backslash for the Lib folder.
    const Case cases[] = {
        {"pyo before pyc", {}, {{"Main.pyo", say("from pyo")}, {"Main.pyc", say("from pyc")}},
         "", {"from pyo"}, {"from pyc"}},
        {"Lib folder pyc", {}, {{"Lib/Main.pyc", say("from lib pyc")}}, "", {"from lib pyc"}, {}},
        {"plain before Lib", {}, {{"Lib/Main.pyo", say("lib")}, {"Main.pyc", say("plain pyc")}},
         "", {"plain pyc"}, {"lib"}},
        {"distr hides pelk", {{"Mod.pyo", say("distr mod")}},
         {{"Main.pyo", Compiled("import Mod\n")}, {"Mod.pyo", say("pelk mod")}},
         "", {"distr mod"}, {"pelk mod"}},
        {"localized entry first", {},
         {{"Main.pyo", say("plain main")}, {"Main.Eng.pyo", say("english main")}},
         "", {"english main"}, {"plain main"}},
        {"compiled before source", {}, {{"Main.py", "print('source')\n"}, {"Main.pyc", say("pyc")}},
         "", {"pyc"}, {"source"}},
        {"source entry last", {}, {{"Lib/Main.py", "print('lib source')\n"}}, "",
         {"lib source"}, {}},
        {"bad magic is skipped", {}, {{"Main.pyo", badMagic}, {"Main.py", "print('fallback')\n"}},
         "", {"bad magic number", "fallback"}, {"print"}},
        {"garbage code", {}, {{"Main.pyo", garbage}}, "",
         {"ModuleNotFoundError: CustomImport: module \"Main\" not found"}, {}},
        {"damaged element count", {}, {{"Main.pyo", hugeCount}}, "",
         {"ModuleNotFoundError: CustomImport: module \"Main\" not found"}, {"MemoryError"}},
        {"missing module", {},
         {{"Main.py", "try:\n    import NoSuchModule\nexcept ImportError as e:\n"
                      "    print(type(e).__name__, e.name, e)\n"}},
         "", {"ModuleNotFoundError NoSuchModule CustomImport: module \"NoSuchModule\" not found"},
         {}},
        {"optional standard modules", {},
         {{"Main.py", "import subprocess\nprint(subprocess.run(['true']).returncode)\n"}}, "",
         {"0\n"}, {"Error"}},
        {"strict import", {}, {{"Main.py", "import math\nprint(math.floor(2.5))\nimport json\n"}},
         "BRACKENFOLD_STRICT_IMPORT=1",
         {"2\n", "ModuleNotFoundError: CustomImport: module \"json\" not found"}, {}},
        {"standard library fallback", {},
         {{"Main.py", "import json, random\nprint(json.dumps([1]))\n"}}, "", {"[1]"},
         {"Error"}},
        {"imported once", {},
         {{"Main.py", "import Once, Once\nimport sys\nprint(sys.modules['Once'] is Once)\n"},
          {"Once.py", "print('once ran')\n"}},
         "", {"once ran\nTrue"}, {"once ran\nonce ran"}},
        {"dotted name used whole", {},
         {{"Main.py", "m = __import__('pkg.sub')\nprint(m.__name__, m.VALUE)\n"},
          {"pkg.sub.pyo", Compiled("VALUE = 42\n")}},
         "", {"pkg.sub 42"}, {}},
        {"module error passes through", {},
         {{"Main.py", "import sys\ntry:\n    import Bad\nexcept ZeroDivisionError:\n"
                      "    print('zde', 'Bad' in sys.modules)\n"},
          {"Bad.py", "1/0\n"}},
         "", {"zde False"}, {}},
        {"syntax error in source", {}, {{"Main.py", "def (:\n"}}, "", {"SyntaxError"}, {}},
        {"file name is the entry", {},
         {{"Main.pyo", Compiled("import Lib2\nprint(__file__, Lib2.__file__)\n")},
          {"Lib/Lib2.pyc", Compiled("")}},
         "", {"Main.pyo Lib\\Lib2.pyc"}, {}},
    };
    for (const Case& c : cases) {
        TempDir d;
        Entries pelk = c.pelk;
        // Every run gets the string table, since without strings.bin the pass ends before Main
        // runs.
        pelk["strings.bin"] = strings;
        WriteFile(d.File("pelk.stg"), Storage(pelk));
        // Distr.stg is only written when a case gives it entries.
        if (!c.distr.empty()) WriteFile(d.File("Distr.stg"), Storage(c.distr));
        std::string out = bftest::RunEngine(d.Path(), c.env);
        for (const char* e : c.expect) EXPECT_NE(out.find(e), std::string::npos) << c.what << ":\n" << out;
        for (const char* a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << c.what << ":\n" << out;
    }
}

}  // namespace
