// The settings store: its text format, value names of any bytes, damaged
// files kept aside, and saves that never leave a half-written store.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/settings_store.h"
#include "platform/atomic_file.h"
#include "platform/store_file.h"
#include "app/settings_values.h"
#include "test_files.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Builds a 256-byte string holding every byte value from 0 to 255 in order, including NUL and the
// bytes above 0x7F, so a value made from it needs every escape the text format has.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

// Reads the whole file through platform::ReadWholeFile. A failed read is a non-fatal failure that
// names the path, and the test goes on with whatever `s` holds.
std::string ReadText(const std::string& path) {
    std::string s;
    EXPECT_TRUE(platform::ReadWholeFile(path, &s)) << path;
    return s;
}

// Every regular file below `dir`, relative to it, without the writers'
// lock files ("<key file>.lock").
std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Lock files are skipped, so tests count only store files and files set aside. Paths are
        // made relative to `dir`, so the expected lists do not depend on where the temporary
        // directory lives.
        if (e.is_regular_file() && e.path().extension() != ".lock") {
            out.push_back(fs::relative(e.path(), dir).string());
        }
    }
    // Directory iteration order is unspecified, so the names are sorted to make comparisons
    // against fixed vectors repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// A failed parse is reported with the parser's own message but does not stop the test. The key is
// still returned so that later checks show what did get through.
SettingsKey MustParse(std::string_view text) {
    SettingsKey key;
    std::string err;
    EXPECT_TRUE(SettingsKey::Parse(text, &key, &err)) << err;
    return key;
}

TEST(SettingsStore, EveryValueKindRoundTripsThroughTheFile) {
    bftest::TempDir dir;
    const std::string file = KeyFilePath(dir.Path(), kGameKeyPath);
    SettingsKey key;
    // The cases cover every byte in both binary and string values, empty data of each kind, and
    // the dword extremes 0 and 0xFFFFFFFF.
    key.SetBinary("bin", AllBytes());
    key.SetBinary("empty bin", "");
    key.SetString("str", AllBytes());
    key.SetString("empty str", "");
    // Passing `true` gives the value the utf8 kind, which the file spells as `utf8` (checked at
    // the end of this test).
    key.SetString("utf8", "\xe2\x82\xac \xc5\xbc", true);
    key.SetDword("zero", 0);
    key.SetDword("max", 0xFFFFFFFFu);
    key.SetDword("seven", 7);
    std::string err;
    ASSERT_TRUE(KeyFileWrite(file, key, &err)) << err;
    // KeyFilePath turns kGameKeyPath into Falchery/pelk.reg below the given root.
    EXPECT_EQ(file, dir.Path() + "/Falchery/pelk.reg");

    SettingsKey back;
    ASSERT_EQ(KeyFileRead(file, &back), KeyReadResult::kRead);
    ASSERT_EQ(back.Values().size(), key.Values().size());
    // Values are compared by position, so writing and then reading must keep the order in which
    // values were first set.
    for (size_t i = 0; i < key.Values().size(); ++i) {
        const StoreValue& a = key.Values()[i];
        const StoreValue& b = back.Values()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type) << a.name;
        EXPECT_EQ(a.data, b.data) << a.name;
    }
    // A dword is held as four little-endian bytes: 7 becomes 07 00 00 00.
    EXPECT_EQ(back.Find("seven")->data, std::string("\x07\0\0\0", 4));
    // The file is plain ASCII text, one value a line.
    std::string text = ReadText(file);
    // Every byte outside printable ASCII must be escaped, including the 256-byte values and the
    // UTF-8 text. Only '\n' ends a line.
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    EXPECT_NE(text.find("\"seven\" = dword 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"max\" = dword 4294967295\n"), std::string::npos) << text;
    // Even a utf8 value has its non-ASCII bytes written as \x escapes. The euro sign, for example,
    // becomes three of them.
    EXPECT_NE(text.find("\"utf8\" = utf8 \"\\xe2\\x82\\xac \\xc5\\xbc\"\n"), std::string::npos) << text;
}

TEST(SettingsStore, ValueNamesOfAnyBytesStayInsideTheirKeyFile) {
    bftest::TempDir dir;
    const std::string root = dir.Path() + "/config";
    const std::string file = KeyFilePath(root, kGameKeyPath);
    // These names mix path traversal, both kinds of separator, the store's own file name, line
    // breaks, NUL, quotes, backslashes, text that looks like comments or '=', the empty name and
    // non-ASCII bytes. No two of them are equal, even when letter case is ignored.
    const std::vector<std::string> names = {
        "../../escape", "..", ".", "/etc/passwd", "a/b/c", "sub\\key", "x.reg", "Falchery/pelk.reg",
        "line\nbreak", "cr\rreturn", std::string("nul\0byte", 8), "quote\"inside", "back\\slash",
        "\\x41", "# not a comment", "= equals", "", " spaced ", "caf\xe9", "\xff\xfe\x80",
    };
    SettingsKey key;
    for (size_t i = 0; i < names.size(); ++i) key.SetString(names[i], "value " + std::to_string(i));
    std::string err;
    ASSERT_TRUE(KeyFileWrite(file, key, &err)) << err;

    // Exactly one file exists afterwards, which shows that no name became a path or created a file
    // of its own.
    EXPECT_EQ(FilesBelow(dir.Path()), std::vector<std::string>{"config/Falchery/pelk.reg"});
    SettingsKey back;
    ASSERT_EQ(KeyFileRead(file, &back), KeyReadResult::kRead);
    // All 20 names come back as separate values. None was merged with another or lost.
    ASSERT_EQ(back.Values().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const StoreValue* v = back.Find(names[i]);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->name, names[i]);
        EXPECT_EQ(v->data, "value " + std::to_string(i));
    }
}

TEST(SettingsStore, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
    SettingsKey key;
    key.SetDword("Level", 1);
    // Setting "LEVEL" replaces the data of "Level", but the name keeps its first spelling (checked
    // below).
    key.SetDword("LEVEL", 2);
    // 0xC9/0xE9 are treated as an upper/lower letter pair, so the second SetString replaces the
    // first and the key holds "b".
    key.SetString("\xc9t\xe9", "a");   // Été
    key.SetString("\xe9T\xc9", "b");   // éTÉ
    key.SetString("\xd7", "times");   // × and ÷ are not a letter pair
    key.SetString("\xf7", "divide");
    // Four values remain: Level, the Été pair, 0xD7 and 0xF7.
    ASSERT_EQ(key.Values().size(), 4u);
    EXPECT_EQ(key.Values()[0].name, "Level");
    EXPECT_EQ(key.Find("level")->data, std::string("\x02\0\0\0", 4));
    EXPECT_EQ(key.Find("\xc9T\xc9")->data, "b");
    EXPECT_EQ(key.Find("\xd7")->data, "times");
    EXPECT_EQ(key.Find("\xf7")->data, "divide");
    // Lookups compare whole names, so a prefix finds nothing.
    EXPECT_EQ(key.Find("Leve"), nullptr);
}

TEST(SettingsStore, HandEditedFilesAreAccepted) {
    // The text uses CRLF and LF line ends, blank lines, an indented comment, tabs, no spaces
    // around '=', runs of spaces between hex bytes, trailing spaces, a raw 0xE9 inside quotes, a
    // dword with leading zeros and a binary value with no data.
    SettingsKey key = MustParse(
        "brackenfold-settings 1\r\n"
        "\r\n"
        "   # a comment\n"
        "\t\"Snd\"=binary 80   7F\t00\r\n"
        "\"Text\" = string \"tab\\there\\nnext \\x41\\x6a \\\"q\\\" \\\\ \xe9\"  \n"
        "\"n\" = dword 0012\n"
        "\"e\" = binary\n");
    // The lookup "snd" finds "Snd" because names ignore letter case.
    EXPECT_EQ(key.Find("snd")->data, "\x80\x7f\x00"s);
    EXPECT_EQ(key.Find("Text")->data, "tab\there\nnext Aj \"q\" \\ \xe9");
    // "0012" is read as decimal twelve (0x0c), not as octal.
    EXPECT_EQ(key.Find("n")->data, std::string("\x0c\0\0\0", 4));
    EXPECT_EQ(key.Find("e")->data, "");
    // A binary value with no data still keeps the binary kind, not some default kind.
    EXPECT_EQ(key.Find("e")->type, ValueType::kBinary);
}

TEST(SettingsStore, DamagedTextIsRejectedWithItsLine) {
    const std::string h = "brackenfold-settings 1\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "empty file"},
        {"hello\n", "line 1: not a settings store"},
        {"brackenfold-settings 2\n", "line 1: unsupported version"},
        {std::string(64, '\0'), "line 1: not a settings store"},
        {h + "\"a\" = binary 0g\n", "line 2: binary data"},
        {h + "\"a\" = binary 123\n", "line 2: binary data"},
        {h + "\"a\" = binary00\n", "line 2: unknown value type"},
        {h + "\"a\" = text \"x\"\n", "line 2: unknown value type"},
        {h + "\"a\" = string x\n", "line 2: string data must be quoted"},
        {h + "\"a\" = string \"x\n", "line 2: unterminated"},
        {h + "\"a\" = string \"x\\q\"\n", "line 2: unknown escape"},
        {h + "\"a\" = string \"x\\x4\"\n", "line 2: \\x needs two hex digits"},
        {h + "\"a\" = string \"\x01\"\n", "line 2: control character"},
        {h + "\"a\" = dword 4294967296\n", "line 2: dword out of range"},
        {h + "\"a\" = dword -1\n", "line 2: dword needs a decimal number"},
        {h + "\"a\" = dword 7 8\n", "line 2: unexpected text"},
        {h + "a = dword 1\n", "line 2: a value line starts with a quoted name"},
        {h + "\"a\" dword 1\n", "line 2: '=' expected"},
        {h + "\n\"a\" = dword 1\n\"A\" = dword 2\n", "line 4: a value name appears twice"},
        {h + "\"a\" = binary 00\n" + std::string(8, '\0'), "line 3:"},
    };
    // Each case starts from a key holding a stale value, to show that a failed parse leaves the
    // key empty rather than stale or half filled.
    for (const auto& c : cases) {
        SettingsKey key;
        key.SetDword("stale", 1);
        std::string err;
        EXPECT_FALSE(SettingsKey::Parse(c.text, &key, &err)) << c.error;
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << "got \"" << err << "\", want \"" << c.error << "\"";
        EXPECT_TRUE(key.Values().empty());
    }
}

TEST(SettingsStore, KeyPathsMapToFilesBelowTheRoot) {
    const struct {
        const char* keyPath;
        const char* file;
    } cases[] = {
        {"SOFTWARE\\Falchery\\pelk", "/r/Falchery/pelk.reg"},
        {"software\\Vendor\\Game", "/r/Vendor/Game.reg"},
        {"Vendor\\Game", "/r/Vendor/Game.reg"},
        {"SOFTWARE", "/r/SOFTWARE.reg"},
        {"SOFTWARE\\..\\pelk", ""},
        {"SOFTWARE\\.\\pelk", ""},
        {"SOFTWARE\\a/b\\pelk", ""},
        {"SOFTWARE\\\\pelk", ""},
        {"SOFTWARE\\Falchery\\", ""},
    };
    // The mapping drops a leading SOFTWARE segment in any letter case when more segments follow,
    // and keeps it when it stands alone. An empty result means the key path is rejected: a "." or
    // ".." segment, a '/' inside a segment, an empty segment or a trailing backslash.
    for (const auto& c : cases) EXPECT_EQ(KeyFilePath("/r", c.keyPath), c.file) << c.keyPath;
}

TEST(SettingsStore, SystemRootCanBeMovedForTests) {
    // The old value is saved so it can be restored at the end, keeping other tests in the same
    // process unaffected.
    const char* old = std::getenv("BRACKENFOLD_SYSTEM_CONFIG");
    std::string saved = old ? old : "";
    ::unsetenv("BRACKENFOLD_SYSTEM_CONFIG");
    // With the variable unset, the system root is /etc/xdg.
    EXPECT_EQ(StoreRootDir(StoreRoot::kSystem), "/etc/xdg");
    ::setenv("BRACKENFOLD_SYSTEM_CONFIG", "/tmp/bf-system", 1);
    // GameKeyFile joins the overridden root with Falchery/pelk.reg.
    EXPECT_EQ(GameKeyFile(StoreRoot::kSystem), "/tmp/bf-system/Falchery/pelk.reg");
    if (old) {
        ::setenv("BRACKENFOLD_SYSTEM_CONFIG", saved.c_str(), 1);
    } else {
        ::unsetenv("BRACKENFOLD_SYSTEM_CONFIG");
    }
}

TEST(SettingsStore, MissingFileIsAnEmptyKeyAndCreatesNothing) {
    bftest::TempDir dir;
    SettingsKey key;
    key.SetDword("stale", 1);
    // A missing file reports kMissing and still clears the stale value.
    EXPECT_EQ(KeyFileRead(dir.File("Falchery/pelk.reg"), &key), KeyReadResult::kMissing);
    EXPECT_TRUE(key.Values().empty());
    // Reading creates no regular file other than possibly a lock file, which FilesBelow skips.
    EXPECT_TRUE(FilesBelow(dir.Path()).empty());
}

TEST(SettingsStore, DamagedFileIsKeptAsideWithOneLineOnStderr) {
    bftest::TempDir dir;
    const std::string file = dir.File("pelk.reg");
    const std::string garbage = "brackenfold-settings 1\n\"Snd\" = binary 80 8";
    bftest::WriteFile(file, garbage);

    SettingsKey key;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KeyFileRead(file, &key), KeyReadResult::kSetAside);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(key.Values().empty());
    // The warning is a single line that names the damaged line and the name the file was moved to
    // (checked below).
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("line 2"), std::string::npos) << said;

    std::vector<std::string> files = FilesBelow(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    // The damaged file is renamed to pelk.reg.corrupt-<suffix>. Since it is now the only file,
    // pelk.reg itself is gone.
    EXPECT_EQ(files[0].rfind("pelk.reg.corrupt-", 0), 0u) << files[0];
    EXPECT_NE(said.find(files[0]), std::string::npos) << said;
    // The file kept aside holds the damaged bytes unchanged.
    EXPECT_EQ(ReadText(dir.File(files[0])), garbage);

    // A second damaged file in the same second gets its own name: nothing
    // kept aside is ever overwritten.
    bftest::WriteFile(file, "second");
    testing::internal::CaptureStderr();
    // "second" has no valid header, so this file is set aside too.
    EXPECT_EQ(KeyFileRead(file, &key), KeyReadResult::kSetAside);
    testing::internal::GetCapturedStderr();
    files = FilesBelow(dir.Path());
    ASSERT_EQ(files.size(), 2u);
    // Two files with different contents show that the second rename did not replace the first.
    EXPECT_NE(ReadText(dir.File(files[0])), ReadText(dir.File(files[1])));

    // Writing afterwards makes a fresh store.
    key.SetDword("n", 5);
    std::string err;
    // Because pelk.reg was moved away, this write creates a new store instead of failing on the
    // damaged one.
    ASSERT_TRUE(KeyFileWrite(file, key, &err)) << err;
    ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
    EXPECT_EQ(key.Find("n")->data, std::string("\x05\0\0\0", 4));
}

TEST(SettingsStore, AFolderInPlaceOfTheFileIsMovedAside) {
    bftest::TempDir dir;
    const std::string file = dir.File("pelk.reg");
    // A directory with something inside it cannot simply be removed, so it has to be moved aside
    // as a whole.
    fs::create_directories(file + "/inner");
    SettingsKey key;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KeyFileRead(file, &key), KeyReadResult::kSetAside);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    // Nothing is left at the store's path afterwards.
    EXPECT_FALSE(fs::exists(file));
}

// The marker dword repeats the fill byte, so a reader can check that the filler and the marker
// both came from the same save. The cast to unsigned char keeps fill bytes above 0x7F from turning
// negative.
SettingsKey KeyWithFiller(char fill, size_t size) {
    SettingsKey key;
    key.SetString("filler", std::string(size, fill));
    key.SetDword("marker", static_cast<unsigned char>(fill));
    return key;
}

// A full disk in the middle of a save: the write fails and the old store is
// still there, whole.
TEST(SettingsStore, FailedWriteLeavesTheOldStoreWhole) {
    bftest::TempDir dir;
    const std::string file = dir.File("Falchery/pelk.reg");
    std::string err;
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('a', 100), &err)) << err;
    const std::string before = ReadText(file);

    // The child may write at most 4 KiB per file, as if the disk were full.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // RLIMIT_FSIZE caps each file this process writes at 4096 bytes.
        struct rlimit lim = {4096, 4096};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lim);
        std::string why;
        // A filler of 100000 bytes cannot fit under the limit. Because SIGXFSZ is ignored, the
        // write returns an error instead of killing the child. Exit code 0 means the save failed
        // with "cannot write", 1 means it wrongly succeeded, and 2 means it failed for some other
        // reason.
        bool ok = KeyFileWrite(file, KeyWithFiller('b', 100000), &why);
        ::_exit(ok ? 1 : (why.find("cannot write") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";

    // The old store's bytes are unchanged.
    EXPECT_EQ(ReadText(file), before);
    // No temporary file is left next to the store either.
    EXPECT_EQ(FilesBelow(dir.Path()), std::vector<std::string>{"Falchery/pelk.reg"});
    SettingsKey key;
    ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
    EXPECT_EQ(key.Find("marker")->data[0], 'a');
}

// Saving values the store already holds leaves the file as it is (a game
// ending with the settings it started with costs no synced write), while a
// real change, a store written by hand in another layout and a missing
// store are still written.
TEST(SettingsStore, UnchangedValuesLeaveTheFileUntouched) {
    bftest::TempDir dir;
    const std::string file = dir.File("Falchery/pelk.reg");
    std::string err;
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('a', 100), &err)) << err;
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string text = ReadText(file);

    // The same values again: same inode (no rename), same bytes.
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('a', 100), &err)) << err;
    ASSERT_TRUE(KeyFileChange(file, [](SettingsKey&) {}, &err)) << err;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The same inode shows that the file was not replaced by a rename. A no-op KeyFileChange must
    // also leave it alone.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadText(file), text);

    // A changed value is written, and the cache still follows the file.
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('b', 100), &err)) << err;
    SettingsKey key;
    // Clearing the cache makes the next read come from disk, so it shows what was really written.
    KeyFileCacheClear();
    ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
    EXPECT_EQ(key.Find("marker")->data[0], 'b');
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('a', 100), &err)) << err;
    // Without a cache clear, a read right after a write must still see the new value.
    ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
    EXPECT_EQ(key.Find("marker")->data[0], 'a');

    // Another process replacing the file is seen before the comparison.
    platform::WriteFileAtomic(file, KeyWithFiller('c', 100).Format(), &err, nullptr);
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('a', 100), &err)) << err;
    KeyFileCacheClear();
    ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
    EXPECT_EQ(key.Find("marker")->data[0], 'a');

    // A missing store is created even for an empty key.
    const std::string fresh = dir.File("Falchery/fresh.reg");
    // A no-op change on a store that does not exist still creates the file.
    ASSERT_TRUE(KeyFileChange(fresh, [](SettingsKey&) {}, &err)) << err;
    EXPECT_TRUE(fs::exists(fresh));
}

// A process killed at any moment while saving leaves either the old or the
// new store, never a mixture; a temporary file it leaves behind is ignored.
// Another process holding the store's lock (stuck, or a debugger stopped
// it) makes a change give up after a bounded wait; nothing stored is lost.
TEST(SettingsStore, AChangeWaitsForAHeldLockOnlySoLong) {
    bftest::TempDir dir;
    const std::string file = KeyFilePath(dir.Path(), kGameKeyPath);
    std::string err;
    int error = 0;
    ASSERT_TRUE(ScriptValueSetInt(file, "Kept", 1, &err, &error)) << err;
    platform::FileLock other;
    // Holding the same lock file the store's writers use makes every change wait on it.
    ASSERT_TRUE(other.Acquire(file + ".lock", &error));
    // The change gives up with ETIMEDOUT and a message, and leaves "Kept" in place.
    EXPECT_FALSE(ScriptValueSetInt(file, "New", 2, &err, &error));
    EXPECT_EQ(error, ETIMEDOUT);
    EXPECT_NE(err.find("locked by another process"), std::string::npos) << err;
    other.Release();
    // Clearing the cache makes the following reads check the file itself.
    KeyFileCacheClear();
    EXPECT_EQ(ScriptValueGetInt(file, "Kept"), 1);
    EXPECT_EQ(ScriptValueGetInt(file, "New"), std::nullopt);
    ASSERT_TRUE(ScriptValueSetInt(file, "New", 2, &err, &error)) << err;
    EXPECT_EQ(ScriptValueGetInt(file, "New"), 2);
}

// A change that cannot be stored says why, with the errno of the failure.
TEST(SettingsStore, FailedChangesGiveTheirErrno) {
    bftest::TempDir dir;
    const std::string blocker = dir.Path() + "/plain";
    bftest::WriteFile(blocker, "a file where a folder should be");
    std::string err;
    int error = 0;
    // The key file would lie below a regular file, so creating its directories fails with ENOTDIR.
    EXPECT_FALSE(ScriptValueSetInt(KeyFilePath(blocker, kGameKeyPath), "X", 1, &err, &error));
    EXPECT_EQ(error, ENOTDIR) << err;
    // An empty path fails with ENOENT.
    EXPECT_FALSE(ScriptValueSetInt("", "X", 1, &err, &error));
    EXPECT_EQ(error, ENOENT) << err;
}

TEST(SettingsStore, KilledSaveLeavesOldOrNewStore) {
    bftest::TempDir dir;
    const std::string file = dir.File("Falchery/pelk.reg");
    std::string err;
    // A 200000-byte filler makes each save long enough to be caught halfway through.
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('a', 200000), &err)) << err;

    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child saves forever, alternating 'b' and 'a', with no error output, until it is
            // killed.
            for (int i = 0;; ++i) KeyFileWrite(file, KeyWithFiller(i % 2 ? 'a' : 'b', 200000), nullptr);
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 1500));
        ::kill(pid, SIGKILL);
        // The sleep before the kill grows from 2 ms in round 0 to 18.5 ms in round 11, so the
        // kills land at different points in a save.
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        SettingsKey key;
        ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead) << "round " << round;
        const StoreValue* marker = key.Find("marker");
        ASSERT_NE(marker, nullptr);
        const char fill = marker->data[0];
        EXPECT_TRUE(fill == 'a' || fill == 'b');
        // A filler that matches the marker over all 200000 bytes shows the store came whole from
        // one save.
        EXPECT_EQ(key.Find("filler")->data, std::string(200000, fill));
    }
    // Leftover temporary files do not disturb the next save, which removes
    // them.
    ASSERT_TRUE(KeyFileWrite(file, KeyWithFiller('c', 10), &err)) << err;
    SettingsKey key;
    ASSERT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
    EXPECT_EQ(key.Find("marker")->data[0], 'c');
    // Only the store remains, so the next save removed any temporary files that killed saves left
    // behind.
    EXPECT_EQ(FilesBelow(dir.Path()), std::vector<std::string>{"Falchery/pelk.reg"});
}

}  // namespace
}  // namespace app
