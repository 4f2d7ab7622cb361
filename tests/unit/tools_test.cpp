// The content tools as a game developer uses them: real folders in, real
// files out, one-line errors and no half-written output on bad input.
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/atomic_file.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using bftest::TempDir;
using bftest::WriteFile;

struct ToolResult {
    int status = -1;
    std::string out;
};

ToolResult Tool(const std::string& args) {
    ToolResult r;
    // args begins with the tool's name and goes through sh, so a caller can add a redirection such
    // as "> file"; the 2>&1 after it then sends stderr into that file too.
    std::string cmd = BF_BINARY_DIR "/" + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string Read(const std::string& path) {
    std::string s;
    platform::ReadWholeFile(path, &s);
    return s;
}

size_t Lines(const std::string& s) {
    size_t n = 0;
    // Counts newline characters, so one message ending in a newline counts 1 and one without a
    // final newline counts 0.
    for (char c : s) n += c == '\n';
    return n;
}

TEST(StgTool, PackListExtractVerifyRoundTrip) {
    TempDir d;
    std::string src = d.File("src");
    fs::create_directories(src + "/Gfx/Deep");
    fs::create_directories(src + "/EmptyFolder");
    std::string binary;
    // Every byte value 0 to 255, so any text-mode or encoding change in pack or extract would
    // alter the file.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    WriteFile(src + "/Gfx/Title.png", binary);
    WriteFile(src + "/Gfx/Deep/a.bin", "");
    WriteFile(src + "/readme.txt", "hello");
    WriteFile(src + "/Script.py", "x = 1\n");

    // With --source Script.py is stored as written, which lets the extract loop below compare it
    // byte for byte.
    ASSERT_EQ(Tool("stgtool pack " + src + " " + d.File("a.stg") + " --source").status, 0);
    ToolResult v = Tool("stgtool verify " + d.File("a.stg"));
    EXPECT_EQ(v.status, 0) << v.out;
    ToolResult l = Tool("stgtool list " + d.File("a.stg"));
    // list prints a file's path, a tab and its size; 256 is the binary file's length.
    EXPECT_NE(l.out.find("Gfx/Title.png\t256"), std::string::npos) << l.out;
    // Empty folders are listed with a trailing slash and must survive extraction too.
    EXPECT_NE(l.out.find("EmptyFolder/"), std::string::npos) << l.out;

    ASSERT_EQ(Tool("stgtool extract " + d.File("a.stg") + " " + d.File("out")).status, 0);
    for (const char* f : {"Gfx/Title.png", "Gfx/Deep/a.bin", "readme.txt", "Script.py"}) {
        EXPECT_EQ(Read(d.File("out/") + f), Read(src + "/" + f)) << f;
    }
    EXPECT_TRUE(fs::is_directory(d.File("out/EmptyFolder")));

    // Compiled by default: the script becomes a .pyo entry.
    ASSERT_EQ(Tool("stgtool pack " + src + " " + d.File("b.stg")).status, 0);
    l = Tool("stgtool list " + d.File("b.stg"));
    EXPECT_NE(l.out.find("Script.pyo"), std::string::npos) << l.out;
    EXPECT_EQ(l.out.find("Script.py\t"), std::string::npos) << l.out;
}

TEST(StgTool, BadInputGivesOneLineAndNoOutput) {
    TempDir d;
    fs::create_directories(d.File("ok"));
    WriteFile(d.File("ok/a.txt"), "a");
    fs::create_directories(d.File("syntax"));
    WriteFile(d.File("syntax/Bad.py"), "def (:\n");
    fs::create_directories(d.File("unreadable"));
    WriteFile(d.File("unreadable/secret"), "x");
    ::chmod(d.File("unreadable/secret").c_str(), 0);
    // A name longer than a record can hold cannot exist on Linux file
    // systems (255 bytes), so that limit is covered by the builder's test.

    struct Case {
        const char* what;
        std::string args;
        const char* mention;
    } cases[] = {
        {"missing folder", "pack " + d.File("nope") + " " + d.File("o1.stg"), "nope"},
        {"syntax error", "pack " + d.File("syntax") + " " + d.File("o2.stg"), "Bad.py"},
        {"unwritable output", "pack " + d.File("ok") + " /proc/o3.stg", "o3.stg"},
        {"unknown command", "frobnicate", "usage"},
    };
    bool root = ::geteuid() == 0;  // root reads any file
    for (const Case& c : cases) {
        ToolResult r = Tool("stgtool " + c.args);
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_NE(r.out.find(c.mention), std::string::npos) << c.what << ": " << r.out;
    }
    if (!root) {
        ToolResult r = Tool("stgtool pack " + d.File("unreadable") + " " + d.File("o4.stg"));
        EXPECT_NE(r.status, 0);
        // Lines counts newlines, so the error must be a single newline-terminated line.
        EXPECT_EQ(Lines(r.out), 1u) << r.out;
    }
    // o3.stg is left out because its path lies under /proc, not in the temp folder.
    for (const char* o : {"o1.stg", "o2.stg", "o4.stg"}) EXPECT_FALSE(fs::exists(d.File(o))) << o;
    // Nothing temporary is left beside the outputs either.
    for (auto& e : fs::directory_iterator(d.Path())) {
        EXPECT_EQ(e.path().string().find(".tmp."), std::string::npos) << e.path();
    }
    // Reruns the syntax case because the loop above checks only the mention, not the line count.
    ToolResult r = Tool("stgtool pack " + d.File("syntax") + " " + d.File("o2.stg"));
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
}

TEST(StgTool, VerifyRejectsDamage) {
    TempDir d;
    std::string good = bftest::BuildStorage({{"Dir/File.txt", "hello"}});
    std::string wrongHash = good;
    // The record's hash field sits 2 bytes into the first record of the root;
    // flip a byte of the name instead, which leaves the stored hash stale.
    size_t at = wrongHash.rfind("Dir");
    wrongHash[at] = 'E';
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"stale hash", wrongHash},
        {"truncated", good.substr(0, good.size() - 2)},
        {"not a storage", "hello world, not a storage"},
    };
    for (const Case& c : cases) {
        WriteFile(d.File("x.stg"), c.data);
        ToolResult r = Tool("stgtool verify " + d.File("x.stg"));
        EXPECT_NE(r.status, 0) << c.what;
        // Each kind of damage must be reported in one newline-terminated line.
        EXPECT_EQ(Lines(r.out), 1u) << c.what << ": " << r.out;
    }
}

TEST(StrTool, BuildsSortedLatin1Tables) {
    TempDir d;
    WriteFile(d.File("s.txt"),
              "# comment\n\nkey\tEng\tDeu\nZeta\tz\tZ\nAlpha\ta\\tb\\n\tA\nB\tcaf\xC3\xA9\t\n");
    ToolResult r = Tool("strtool build " + d.File("s.txt") + " " + d.File("s.bin"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::string bytes = Read(d.File("s.bin"));
    gl::StringTable t;
    ASSERT_TRUE(t.Load(bytes, "Eng"));
    // Sorted by length, then text.
    EXPECT_EQ(t.KeyAt(0), "B");
    EXPECT_EQ(t.KeyAt(1), "Zeta");
    EXPECT_EQ(t.KeyAt(2), "Alpha");
    // The lowercase alpha finds Alpha, so lookup ignores letter case.
    EXPECT_EQ(*t.Lookup("alpha"), "a\tb\n");
    // The two UTF-8 bytes C3 A9 became the single Latin-1 byte E9.
    EXPECT_EQ(*t.Lookup("B"), "caf\xE9");
    ASSERT_TRUE(t.LangSelect("Deu"));
    EXPECT_EQ(*t.Lookup("B"), "");

    // Dumping and building again gives the same table.
    r = Tool("strtool dump " + d.File("s.bin") + " > " + d.File("again.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(Tool("strtool build " + d.File("again.txt") + " " + d.File("again.bin")).status, 0);
    // Identical bytes show that dump writes texts in a form build reads back to the same tab and
    // newline.
    EXPECT_EQ(Read(d.File("again.bin")), bytes);
}

// Texts beyond Latin-1 make a table marked UTF-8, which reads them back
// exactly and dumps to the same source; a Latin-1 source still makes the
// unmarked table, byte for byte as before.
TEST(StrTool, Utf8TablesRoundTrip) {
    TempDir d;
    // Keys in the table's order (by length), so that the dump gives the source back.
    const std::string src = "key\tEng\tPol\tRus\nTab\ta\\tb\t\xF0\x9F\x98\x80\tx\n"
                            "Title\tCaf\xC3\xA9\tZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\t"
                            "\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9\n";
    WriteFile(d.File("s.txt"), src);
    ASSERT_EQ(Tool("strtool build " + d.File("s.txt") + " " + d.File("s.bin")).status, 0);
    const std::string bytes = Read(d.File("s.bin"));
    ASSERT_GE(bytes.size(), 8u);
    // A table holding these texts starts with the 8-byte kStringTableUtf8Mark.
    EXPECT_EQ(bytes.substr(0, 8), std::string(gl::kStringTableUtf8Mark, 8));
    gl::StringTable t;
    ASSERT_TRUE(t.Load(bytes, "Pol"));
    EXPECT_TRUE(t.Utf8());
    EXPECT_EQ(*t.Lookup("Title"), "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
    EXPECT_EQ(*t.Lookup("Tab"), "\xF0\x9F\x98\x80");
    ASSERT_TRUE(t.LangSelect("Eng"));
    EXPECT_EQ(*t.Lookup("Title"), "Caf\xC3\xA9");  // Latin-1 letters as UTF-8 too
    EXPECT_EQ(*t.Lookup("Tab"), "a\tb");
    ToolResult r = Tool("strtool dump " + d.File("s.bin") + " > " + d.File("again.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The dump must reproduce the source exactly, including the escaped tab in Tab's Eng text.
    EXPECT_EQ(Read(d.File("again.txt")), src);

    WriteFile(d.File("l.txt"), "key\tEng\nTitle\tCaf\xC3\xA9\n");
    ASSERT_EQ(Tool("strtool build " + d.File("l.txt") + " " + d.File("l.bin")).status, 0);
    const std::string latin = Read(d.File("l.bin"));
    // Only Latin-1 letters here, so the table gets the plain BFSTRTAB header.
    EXPECT_EQ(latin.substr(0, 8), "BFSTRTAB");
    gl::StringTable u;
    ASSERT_TRUE(u.Load(latin, nullptr));
    EXPECT_FALSE(u.Utf8());
    EXPECT_EQ(*u.Lookup("Title"), "Caf\xE9");
}

TEST(StrTool, RejectsBadSources) {
    TempDir d;
    struct Case {
        const char* what;
        const char* text;
        const char* mention;
    } cases[] = {
        {"duplicate key", "key\tEng\nA\ta\nB\tb\na\tc\n", ":4: duplicate key \"a\""},
        {"missing translation", "key\tEng\tDeu\nA\ta\tA\nB\tb\n", ":3: key \"B\" lacks a text for Deu"},
        {"key outside Latin-1", "key\tEng\n\xE2\x82\xAC\ta\n", ":2: key has a character outside Latin-1"},
        {"malformed UTF-8", "key\tEng\nA\t\xE2\x82\n", ":2: Eng text of \"A\" has malformed UTF-8"},
        {"no language line", "# only a comment\n", "no language"},
        {"bad escape", "key\tEng\nA\ta\\q\n", "escape"},
    };
    for (const Case& c : cases) {
        WriteFile(d.File("s.txt"), c.text);
        ToolResult r = Tool("strtool build " + d.File("s.txt") + " " + d.File("s.bin"));
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_NE(r.out.find(c.mention), std::string::npos) << c.what << ": " << r.out;
        EXPECT_EQ(Lines(r.out), 1u) << c.what;
        // s.bin is shared by every case, so a file left by one case would also fail each later
        // case's check.
        EXPECT_FALSE(fs::exists(d.File("s.bin"))) << c.what;
    }
}

}  // namespace
