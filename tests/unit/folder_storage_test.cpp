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

}  // namespace
