// Folders as storages: a folder standing in for a missing storage file
// answers every lookup exactly as the storage stgtool packs from it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/atomic_file.h"
#include "storage/folder_storage.h"
#include "storage/storage_set.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using bftest::TempDir;
using bftest::WriteFile;

int Stgtool(const std::string& args, std::string* out = nullptr) {
    std::string cmd = BF_BINARY_DIR "/stgtool " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    std::string text;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) text.append(buf.data(), n);
    int st = pclose(p);
    if (out) *out = text;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A game tree with localized entries, sub-folders, a string table source and
// files a storage leaves out.
void WriteTree(const std::string& dir) {
    fs::create_directories(dir + "/Gfx/Deep");
    fs::create_directories(dir + "/Snd");
    fs::create_directories(dir + "/__pycache__");
    fs::create_directories(dir + "/.git");
    WriteFile(dir + "/Main.py", "print('main')\n");
    WriteFile(dir + "/Main.py~", "backup");
    WriteFile(dir + "/.Main.py.swp", "swap");
    WriteFile(dir + "/.git/HEAD", "ref");
    WriteFile(dir + "/__pycache__/Main.cpython-311.pyc", "cache");
    WriteFile(dir + "/Gfx/Title.png", std::string("\x89PNG\0\1\2", 7));
    WriteFile(dir + "/Gfx/Deep/a.bin", "");
    WriteFile(dir + "/Title.Deu.png", "deu title");
    WriteFile(dir + "/Snd/Click.ogg", "plain click");
    WriteFile(dir + "/Click.Eng.ogg", "english click");
    WriteFile(dir + "/strings.txt",
              "# texts\nkey\tEng\tDeu\nStrMainWndTitle\tGame\tSpiel\nStrHello\tHello\tHallo\n");
}

std::string Entry(const gl::StorageSet& set, const char* name, bool localized, bool* found) {
    gl::CGLFileStorage2Entry e;
    *found = set.EntryOpen(e, name, localized);
    return *found ? std::string(e.Bytes()) : std::string();
}

TEST(FolderStorage, LookupsMatchThePackedStorage) {
    TempDir d;
    const std::string folderData = d.File("folder"), packedData = d.File("packed");
    WriteTree(folderData + "/pelk");
    fs::create_directories(packedData);
    ASSERT_EQ(Stgtool("pack " + folderData + "/pelk " + packedData + "/pelk.stg --source"), 0);

    gl::StorageSet fromFolder, packed;
    std::string why;
    ASSERT_TRUE(fromFolder.Open(folderData + "/", "strings.bin", "Eng", &why)) << why;
    ASSERT_TRUE(packed.Open(packedData + "/", "strings.bin", "Eng", &why)) << why;
    EXPECT_TRUE(fromFolder.AnyFromFolder());
    EXPECT_FALSE(packed.AnyFromFolder());

    // The mapped image is the packed file, byte for byte.
    std::string file;
    ASSERT_TRUE(platform::ReadWholeFile(packedData + "/pelk.stg", &file));
    const sl::CSLFileMap& map = fromFolder.Slot(2).map;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.Base()), map.FileSize()), file);

    struct Case {
        const char* name;
        bool localized;
        const char* expect;  // null: not found
    } cases[] = {
        {"Main.py", true, "print('main')\n"},
        {"MAIN.PY", true, "print('main')\n"},
        {"gfx\\title.PNG", false, "\x89PNG"},
        {"Gfx//Title.png", false, "\x89PNG"},
        {"Gfx\\/Title.png", false, "\x89PNG"},
        {"Gfx/Deep/a.bin", true, ""},
        {"Gfx/", true, nullptr},
        {"/Gfx/Title.png", true, nullptr},
        {"Snd\\Click.ogg", true, "english click"},
        {"Snd\\Click.ogg", false, "plain click"},
        {"Title.png", true, nullptr},  // only the Deu variant exists
        {"strings.txt", false, "# texts\n"},
        {"Missing.txt", true, nullptr},
        {"Main.py~", true, nullptr},
        {".Main.py.swp", true, nullptr},
        {".git/HEAD", true, nullptr},
        {"__pycache__/Main.cpython-311.pyc", true, nullptr},
    };
    for (const Case& c : cases) {
        bool inFolder = false, inPacked = false;
        std::string a = Entry(fromFolder, c.name, c.localized, &inFolder);
        std::string b = Entry(packed, c.name, c.localized, &inPacked);
        EXPECT_EQ(inFolder, c.expect != nullptr) << c.name;
        EXPECT_EQ(inFolder, inPacked) << c.name;
        EXPECT_EQ(a, b) << c.name;
        if (c.expect) {
            EXPECT_EQ(a.substr(0, std::string(c.expect).size()), c.expect) << c.name;
        }
    }
    // The string table came from strings.txt; the language selects entries.
    EXPECT_EQ(fromFolder.Strings().Lookup("StrHello").value_or(""), "Hello");
    ASSERT_TRUE(fromFolder.Strings().LangSelect("Deu"));
    bool found = false;
    EXPECT_EQ(Entry(fromFolder, "Title.png", true, &found), "deu title");
    fromFolder.Close();
    packed.Close();
}

TEST(FolderStorage, FolderRules) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // under DATA
        bool opens;
        const char* why;  // part of the reason when it does not
    } cases[] = {
        {"file wins over folder", {{"pelk.stg", "stg2 damaged"}, {"pelk/strings.txt", "key\tEng\nK\tk\n"}},
         false, "pelk.stg"},
        {"names differing in case", {{"pelk/Main.py", "a"}, {"pelk/main.py", "b"}}, false,
         "clashes"},
        {"broken table source", {{"pelk/strings.txt", "key\tEng\nK\n"}}, false, "strings.txt:2"},
        {"folder with its own table", {{"pelk/strings.bin", "not a table"}, {"pelk/strings.txt", "key\tEng\nK\tk\n"}},
         false, "string table"},
        {"optional folder broken", {{"Game/A.py", "a"}, {"Game/a.PY", "b"}, {"pelk/strings.txt", "key\tEng\nK\tk\n"}},
         false, "Game.stg"},
        {"distr and game folders", {{"Distr/x", "1"}, {"Game/y", "2"}, {"pelk/strings.txt", "key\tEng\nK\tk\n"}},
         true, ""},
    };
    for (const Case& c : cases) {
        TempDir d;
        for (auto& [path, data] : c.files) {
            fs::create_directories(fs::path(d.File(path)).parent_path());
            WriteFile(d.File(path), data);
        }
        gl::StorageSet set;
        std::string why;
        EXPECT_EQ(set.Open(d.Path() + "/", "strings.bin", "Eng", &why), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        }
        set.Close();
    }
    struct Name {
        const char* storage;
        const char* folder;
    } names[] = {{"pelk.stg", "pelk"}, {"dir/Game.STG", "dir/Game"}, {"x.zip", ""}, {".stg", ""},
                 {"a/.stg", ""}};
    for (const Name& n : names) EXPECT_EQ(gl::FolderForStorage(n.storage), n.folder) << n.storage;
}

// Symbolic links: those leading inside the storage folder are followed (a
// file link is an entry of its own name, a folder link is entered once),
// those leading out refuse the folder with one line naming them, and no
// entry is ever named after a link's target (a sibling link once clashed,
// an outside one became "../../outside").
TEST(FolderStorage, SymbolicLinks) {
    struct Link {
        const char* at;      // below pelk/
        const char* target;  // as written in the link
    };
    struct Case {
        const char* what;
        std::vector<Link> links;
        bool opens;
        const char* why;                                            // when it does not open
        std::vector<std::pair<const char*, const char*>> entries;  // name, bytes (null: absent)
    } cases[] = {
        {"sibling file", {{"Alias.txt", "Real.txt"}}, true, "", {{"Alias.txt", "real"}, {"Real.txt", "real"}}},
        {"file in a sub-folder", {{"Sub/Up.txt", "../Real.txt"}}, true, "", {{"Sub/Up.txt", "real"}}},
        {"folder inside", {{"Again", "Sub"}}, true, "", {{"Again/Deep.txt", "deep"}, {"Sub/Deep.txt", "deep"}}},
        {"folder to an ancestor, entered once", {{"Sub/Loop", ".."}}, true, "",
         {{"Sub/Loop/Real.txt", "real"}, {"Sub/Loop/Sub/Deep.txt", "deep"}, {"Sub/Loop/Sub/Loop/Real.txt", nullptr}}},
        {"to nothing: left out", {{"Gone.txt", "Missing.txt"}}, true, "", {{"Gone.txt", nullptr}}},
        {"file outside", {{"evil", "../../outside/secret.txt"}}, false, "\"evil\"", {}},
        {"absolute outside", {{"passwd", "/etc/passwd"}, {"Sub/x", "/etc"}}, false, "\"Sub/x\"", {}},
        {"folder outside", {{"Out", "../../outside"}}, false, "\"Out\"", {}},
    };
    for (const Case& c : cases) {
        TempDir d;
        const std::string pelk = d.File("data/pelk");
        fs::create_directories(pelk + "/Sub");
        fs::create_directories(d.File("outside"));
        WriteFile(d.File("outside/secret.txt"), "secret");
        WriteFile(pelk + "/Real.txt", "real");
        WriteFile(pelk + "/Sub/Deep.txt", "deep");
        WriteFile(pelk + "/strings.txt", "key\tEng\nK\tk\n");
        for (const Link& l : c.links) fs::create_symlink(l.target, pelk + "/" + l.at);
        gl::StorageSet set;
        std::string why;
        const bool opens = set.Open(d.File("data/"), "strings.bin", "Eng", &why);
        EXPECT_EQ(opens, c.opens) << c.what << ": " << why;
        if (!opens) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
            EXPECT_NE(why.find("lead outside"), std::string::npos) << c.what << ": " << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << c.what << ": one line";
        }
        for (auto& [name, bytes] : c.entries) {
            bool found = false;
            const std::string got = Entry(set, name, false, &found);
            EXPECT_EQ(found, bytes != nullptr) << c.what << ": " << name;
            if (bytes) {
                EXPECT_EQ(got, bytes) << c.what << ": " << name;
            }
        }
        set.Close();
        // stgtool refuses the same, and never stores a name with "..".
        std::string out;
        const int rc = Stgtool("pack " + pelk + " " + d.File("out.stg") + " --source", &out);
        EXPECT_EQ(rc == 0, c.opens) << c.what << ": " << out;
        if (rc == 0) {
            Stgtool("list " + d.File("out.stg"), &out);
            EXPECT_EQ(out.find(".."), std::string::npos) << c.what << ": " << out;
            EXPECT_EQ(out.find("secret"), std::string::npos) << c.what << ": " << out;
        }
    }
}

// Sizes are checked from the listing, before anything is read: a sparse
// file of 4.5 GB once cost 82 s and 9.2 GB before being refused, and one
// over 1 GiB was read as exactly 1 GiB without a word.
TEST(FolderStorage, FilesTooLargeForAStorageAreRefusedByTheirSize) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint64_t>> files;  // sparse files and their sizes
        const char* why;
    } cases[] = {
        {"one file past 4 GiB", {{"Huge.bin", 4500000000ull}}, "/Huge.bin\" is too large for a storage (4500000000 bytes)"},
        {"two that add up past it", {{"A.bin", 2200000000ull}, {"B.bin", 2200000000ull}}, "exceed 4 GiB at"},
    };
    for (const Case& c : cases) {
        TempDir d;
        const std::string pelk = d.File("pelk");
        fs::create_directories(pelk);
        WriteFile(pelk + "/strings.txt", "key\tEng\nK\tk\n");
        for (auto& [name, size] : c.files) {
            WriteFile(pelk + "/" + name, "");
            fs::resize_file(pelk + "/" + name, size);
        }
        gl::StorageSet set;
        std::string why;
        EXPECT_FALSE(set.Open(d.Path() + "/", "strings.bin", "Eng", &why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        std::string out;
        EXPECT_EQ(Stgtool("pack " + pelk + " " + d.File("out.stg") + " --source", &out), 1) << c.what;
        EXPECT_NE(out.find(c.why), std::string::npos) << c.what << ": " << out;
        EXPECT_FALSE(fs::exists(d.File("out.stg"))) << c.what;
    }
}

// Under a memory limit stgtool says it ran out of memory and fails; it
// once aborted on an uncaught exception.
TEST(FolderStorage, StgtoolOutOfMemoryIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory: no address-space limit fits under it";
#endif
    TempDir d;
    const std::string pelk = d.File("pelk");
    fs::create_directories(pelk);
    WriteFile(pelk + "/Big.bin", "");
    fs::resize_file(pelk + "/Big.bin", 600000000ull);
    // Address space for the program, not for the 600 MB file.
    const std::string limited = "sh -c 'ulimit -v 400000; exec " BF_BINARY_DIR "/stgtool pack " + pelk + " " +
                                d.File("out2.stg") + " --source' 2>&1";
    FILE* p = popen(limited.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    std::string text;
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by a signal: " << text;
    EXPECT_EQ(WEXITSTATUS(st), 1) << text;
    EXPECT_NE(text.find("out of memory"), std::string::npos) << text;
}

// A watched folder's packed storage is kept between passes until a change
// in it is reported: opening it again lists and reads nothing.
TEST(FolderStorage, KeptBetweenPassesUntilAChangeIsReported) {
    TempDir d;
    const std::string pelk = d.File("pelk");
    fs::create_directories(pelk + "/Sub");
    WriteFile(pelk + "/strings.txt", "key\tEng\nK\tk\n");
    WriteFile(pelk + "/Sub/A.txt", "first");
    auto open = [&](const char* name) {
        gl::StorageSet set;
        std::string why;
        EXPECT_TRUE(set.Open(d.Path() + "/", "strings.bin", "Eng", &why)) << why;
        bool found = false;
        std::string got = Entry(set, name, false, &found);
        set.Close();
        return found ? got : std::string("<absent>");
    };
    EXPECT_EQ(open("Sub/A.txt"), "first");
    ASSERT_EQ(gl::StorageFoldersInUse().size(), 1u);
    const std::string absolute = gl::StorageFoldersInUse()[0];
    WriteFile(pelk + "/Sub/A.txt", "second");
    EXPECT_EQ(open("Sub/A.txt"), "second") << "not kept before it is watched";
    gl::FolderStorageKeep(absolute);
    EXPECT_EQ(open("Sub/A.txt"), "second");  // built while watched: kept
    WriteFile(pelk + "/Sub/A.txt", "third");
    EXPECT_EQ(open("Sub/A.txt"), "second") << "kept: the folder was not read again";
    gl::FolderStorageChanged(d.File("elsewhere/A.txt"));
    EXPECT_EQ(open("Sub/A.txt"), "second");
    gl::FolderStorageChanged(absolute + "/Sub/A.txt");
    EXPECT_EQ(open("Sub/A.txt"), "third");
    fs::remove_all(pelk);
    gl::FolderStorageChanged(absolute);  // the folder itself went
    gl::StorageSet set;
    std::string why;
    EXPECT_FALSE(set.Open(d.Path() + "/", "strings.bin", "Eng", &why));
    gl::StorageFoldersClear();
}

}  // namespace

