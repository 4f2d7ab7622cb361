/*
 * Tests the packed storage format from both sides: the name hash, path lookup in a mapped storage,
 * header checks on open, safe handling of damaged files, the full walk, the builder's name rules,
 * and the storage set. Test data comes from `BuildStorage`, is written with `WriteFile` into a
 * `TempDir`, then opened with `StorageOpen` into a `CSLFileMap`. `EntryFind` and
 * `StorageSet::EntryOpen` fill a `CGLFileStorage2Entry` that points into that mapping, so each
 * entry is only used while its map stays open.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "storage/storage.h"
#include "storage/storage_set.h"
#include "storage/storage_walk.h"
#include "test_files.h"

namespace {

using bftest::BuildStorage;
using bftest::TempDir;
using bftest::WriteFile;

TEST(NameHash, KnownValues) {
    EXPECT_EQ(gl::NameHash(""), 0u);
    // Traced with the mixing step used below, h = h ^ (h << 8) ^ c, one byte at a time: 0x61 gives
    // 0x61, then 0x62 gives 0x6103, then 0x63 gives 0x616260.
    EXPECT_EQ(gl::NameHash("abc"), 0x616260u);
    // Upper case hashes the same as lower case, so case is folded before mixing; case-insensitive
    // lookup depends on this.
    EXPECT_EQ(gl::NameHash("ABC"), 0x616260u);
    // Bytes above 127 are sign-extended before mixing.
    uint32_t h = 0, c = 0xFFFFFFE9u;  // 0xE9 as a signed char
    // With h starting at 0, this single step reduces to c, the sign-extended byte.
    h = h ^ (h << 8) ^ c;
    EXPECT_EQ(gl::NameHash("\xE9"), h);
}

// Each test gets a fresh storage of five files, three of them in folders, already opened into
// `map`; a failed open in SetUp stops the test before its body runs.
class StorageLookup : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir.File("a.stg"),
                  BuildStorage({{"Main.pyo", "main"},
                                {"Gfx/Title.png", "title"},
                                {"Gfx/Deep/More/x.bin", "x"},
                                {"Snd/Click.ogg", "plain click"},
                                {"Empty", ""}}));
        ASSERT_TRUE(gl::StorageOpen(map, dir.File("a.stg")));
    }
    TempDir dir;
    sl::CSLFileMap map;
};

// Lookup folds case, treats '\' and '/' alike and merges runs of separators. It refuses a leading
// or trailing separator, an empty path, a partial name, and a file used as a folder; a bare folder
// name finds the folder's own empty record.
TEST_F(StorageLookup, PathCases) {
    struct Case {
        const char* path;
        const char* want;  // null: not found
    } cases[] = {
        {"Main.pyo", "main"},
        {"MAIN.PYO", "main"},
        {"gfx/title.PNG", "title"},
        {"Gfx\\Title.png", "title"},
        {"Gfx//Title.png", "title"},
        {"Gfx\\/Title.png", "title"},
        {"Gfx/Deep/More/x.bin", "x"},
        {"Empty", ""},
        {"Gfx/", nullptr},
        {"/Gfx/Title.png", nullptr},
        {"Gfx", ""},  // the folder record itself: size 0
        {"Main.pyo/x", nullptr},  // a middle component that is a file
        {"Gfx/Nope.png", nullptr},
        {"", nullptr},
        {"Main.py", nullptr},
    };
    for (const Case& c : cases) {
        gl::CGLFileStorage2Entry e;
        bool found = gl::EntryFind(map, c.path, e);
        EXPECT_EQ(found, c.want != nullptr) << c.path;
        if (found && c.want) {
            EXPECT_EQ(e.Bytes(), c.want) << c.path;
        }
        // A miss must leave the entry empty, never half filled.
        if (!found) {
            EXPECT_EQ(e.size, 0u);
            EXPECT_EQ(e.data, nullptr);
        }
    }
    gl::CGLFileStorage2Entry e;
    // A null path is a miss, not a crash.
    EXPECT_FALSE(gl::EntryFind(map, nullptr, e));
}

// "title" is 5 bytes: Lock(1, 4) covers bytes 1..4 and returns "itle", while Lock(1, 5) would need
// bytes 1..5, one past the end, so it returns null.
TEST_F(StorageLookup, EntryIsAMemorySource) {
    gl::CGLFileStorage2Entry e;
    ASSERT_TRUE(gl::EntryFind(map, "Gfx/Title.png", e));
    uintptr_t cookie = 7;
    EXPECT_EQ(e.Size(), 5u);
    const uint8_t* p = e.Lock(1, 4, &cookie);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "itle", 4), 0);
    EXPECT_EQ(cookie, 7u);  // an entry leaves the cookie alone
    EXPECT_EQ(e.Lock(1, 5, &cookie), nullptr);
    e.Unlock(cookie);
}

TEST(StorageOpen, RejectsBadHeaders) {
    TempDir dir;
    std::string good = BuildStorage({{"a", "b"}});
    // Keeps bytes 0..11. These end with the root offset at byte 8, so the record that offset
    // points to is missing.
    std::string twelve = good.substr(0, 12);
    std::string v2 = good;
    // Byte 4 is the version; any value other than the one the builder writes must be refused.
    v2[4] = 2;
    std::string magic = good;
    magic[0] = 'X';
    struct Case {
        const char* name;
        std::string data;
        bool ok;
    } cases[] = {
        {"good", good, true}, {"twelve", twelve, false}, {"v2", v2, false},
        {"magic", magic, false}, {"empty", "", false},
    };
    for (const Case& c : cases) {
        WriteFile(dir.File(c.name), c.data);
        sl::CSLFileMap m;
        EXPECT_EQ(gl::StorageOpen(m, dir.File(c.name)), c.ok) << c.name;
        // A failed open must not leave the map open.
        EXPECT_EQ(m.IsOpen(), c.ok) << c.name;
    }
    sl::CSLFileMap m;
    EXPECT_FALSE(gl::StorageOpen(m, dir.File("missing")));
}

// Damaged storages: every lookup fails cleanly and the walk reports why.
TEST(StorageOpen, MalformedFilesFailCleanly) {
    std::string good = BuildStorage({{"Dir/File.txt", "hello"}});
    // Writes v little-endian into four bytes at `at`, in a copy of `s`.
    auto patch32 = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // Byte 8 holds the root record's offset. The cases below patch fields relative to it: the
    // table offset at root + 2, the count byte at root, and the size at root + 14..15.
    uint32_t root = gl::ReadU32(reinterpret_cast<const uint8_t*>(good.data()) + 8);
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"root past the end", patch32(good, 8, 0xFFFFFFF0u)},
        {"root header cut", patch32(good, 8, static_cast<uint32_t>(good.size() - 4))},
        {"bucket table past the end", patch32(good, root + 2, 0x7FFFFFFFu)},
        {"too many buckets", [&] { std::string s = good; s[root] = 40; return s; }()},
        {"bucket count huge", [&] {
             uint32_t table = gl::ReadU32(reinterpret_cast<const uint8_t*>(good.data()) + root + 2);
             // The count at table + 4 is made far larger than the file could hold.
             return patch32(good, table + 4, 0x10000000u);
         }()},
        {"record size too small", [&] {
             std::string s = good;
             s[root + 14] = 3;
             s[root + 15] = 0;
             return s;
         }()},
        {"truncated", good.substr(0, good.size() - 3)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.File("x.stg"), c.data);
        sl::CSLFileMap m;
        // Cases that the open already refuses are skipped; only damage that passes the header
        // check is exercised by lookups and the walk.
        if (!gl::StorageOpen(m, dir.File("x.stg"))) continue;
        gl::CGLFileStorage2Entry e;
        for (const char* p : {"Dir/File.txt", "Dir", "Nope", "Dir/Nope"}) {
            // The results are ignored. Each lookup need only stay inside the mapping.
            gl::EntryFind(m, p, e);  // must not read outside the mapping
        }
        std::string err;
        // The walk must fail and give a reason in `err`.
        EXPECT_FALSE(gl::StorageWalk(m.Base(), m.FileSize(), [](const gl::WalkItem&) {}, &err))
            << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

// The walk reports folder records as well as files: "B" and "B/D" exist only as parts of file
// paths, yet they appear with isDir set.
TEST(StorageWalk, SeesEveryEntryOfAGoodStorage) {
    std::string s = BuildStorage({{"a", "1"}, {"B/c", "22"}, {"B/D/e", "333"}});
    std::vector<std::string> seen;
    std::string err;
    ASSERT_TRUE(gl::StorageWalk(reinterpret_cast<const uint8_t*>(s.data()), s.size(),
                                [&](const gl::WalkItem& it) {
                                    seen.push_back(it.path + (it.isDir ? "/" : ""));
                                },
                                &err))
        << err;
    // Sorted because the test does not rely on the walk's visiting order.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"B/", "B/D/", "B/D/e", "B/c", "a"}));
}

// The builder refuses an empty path component, an over-long name, a name equal to an existing one
// up to case (they would hash alike), and a child under a file.
TEST(StorageBuilder, RejectsBadNames) {
    gl::StorageBuilder b;
    std::string err;
    EXPECT_FALSE(b.AddFile("a//b", "x", &err));
    EXPECT_FALSE(b.AddFile(std::string(gl::StorageBuilder::kMaxNameLength + 1, 'n'), "x", &err));
    // `err` holds the most recent failure, which here is the over-long name.
    EXPECT_NE(err.find("too long"), std::string::npos);
    EXPECT_TRUE(b.AddFile("Same", "x", &err));
    EXPECT_FALSE(b.AddFile("SAME", "y", &err));  // names differ only in case
    EXPECT_FALSE(b.AddFile("Same/child", "y", &err));
}

// The folder part is dropped after either separator, and the language goes before the last
// extension, or is appended when there is none. A name too long for the result gives an empty
// string.
TEST(StorageSetTest, LocalizedNames) {
    EXPECT_EQ(gl::LocalizedName("Title.png", "Eng"), "Title.Eng.png");
    EXPECT_EQ(gl::LocalizedName("Gfx\\Title.png", "Eng"), "Title.Eng.png");
    EXPECT_EQ(gl::LocalizedName("Snd/Click.ogg", "Deu"), "Click.Deu.ogg");
    EXPECT_EQ(gl::LocalizedName("NoExt", "Eng"), "NoExt.Eng");
    EXPECT_EQ(gl::LocalizedName(std::string(300, 'a').c_str(), "Eng"), "");
}

TEST(StorageSetTest, SearchOrderAndLocalizedFirst) {
    TempDir dir;
    // Two languages, Eng and Deu, with one key K.
    std::string table = gl::BuildStringTable({"Eng", "Deu"}, {"K"}, {{"k"}, {"k"}});
    WriteFile(dir.File("Distr.stg"), BuildStorage({{"Shared.txt", "from distr"}}));
    WriteFile(dir.File("pelk.stg"), BuildStorage({{"strings.bin", table},
                                                  {"Shared.txt", "from pelk"},
                                                  {"Snd/Click.ogg", "plain"},
                                                  {"Click.Deu.ogg", "german"},
                                                  {"strings.Eng.bin", "never used"}}));
    gl::StorageSet set;
    std::string why;
    // Storages are searched in slot order, and the first that holds a name wins, so Distr.stg's
    // Shared.txt hides pelk.stg's. The strings table is read from "strings.bin" as named;
    // "strings.Eng.bin" is never chosen.
    ASSERT_TRUE(set.Open(dir.Path() + "/", "strings.bin", "Eng", &why)) << why;
    EXPECT_FALSE(set.Slot(1).map.IsOpen());  // Game.stg is optional
    gl::CGLFileStorage2Entry e;
    ASSERT_TRUE(set.EntryOpen(e, "Shared.txt", true));
    EXPECT_EQ(e.Bytes(), "from distr");
    // With Eng selected there is no Click.Eng.ogg, so the plain file is returned.
    ASSERT_TRUE(set.EntryOpen(e, "Snd\\Click.ogg", true));
    EXPECT_EQ(e.Bytes(), "plain");
    // The language code is matched regardless of case.
    ASSERT_TRUE(set.Strings().LangSelect("deu"));
    ASSERT_TRUE(set.EntryOpen(e, "Snd\\Click.ogg", true));
    // The localized name drops the folder, so the root-level Click.Deu.ogg is found for
    // "Snd\Click.ogg".
    EXPECT_EQ(e.Bytes(), "german");
    ASSERT_TRUE(set.EntryOpen(e, "Snd\\Click.ogg", false));
    EXPECT_EQ(e.Bytes(), "plain");
    set.Close();
    // After Close no storage is searched.
    EXPECT_FALSE(set.EntryOpen(e, "Shared.txt", true));
}

// Open fails in three ways: pelk.stg missing (named in `why`), the strings file missing (named in
// `why`), and a table without the requested language. Close between attempts resets the set.
TEST(StorageSetTest, RequiredStorageAndStringsMissing) {
    TempDir dir;
    gl::StorageSet set;
    std::string why;
    WriteFile(dir.File("Distr.stg"), BuildStorage({{"strings.bin", "x"}}));
    EXPECT_FALSE(set.Open(dir.Path() + "/", "strings.bin", "Eng", &why));
    EXPECT_NE(why.find("pelk.stg"), std::string::npos);
    set.Close();
    WriteFile(dir.File("pelk.stg"), BuildStorage({{"other", "x"}}));
    EXPECT_FALSE(set.Open(dir.Path() + "/", "strings.bin", "Eng", &why));
    EXPECT_NE(why.find("strings.bin"), std::string::npos);
    set.Close();
    std::string table = gl::BuildStringTable({"Deu"}, {"K"}, {{"k"}});
    WriteFile(dir.File("pelk.stg"), BuildStorage({{"strings.bin", table}}));
    EXPECT_FALSE(set.Open(dir.Path() + "/", "strings.bin", "Eng", &why));
    set.Close();
}

}  // namespace
