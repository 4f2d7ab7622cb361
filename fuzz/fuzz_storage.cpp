// Feeds arbitrary bytes to the storage reader as a whole storage file:
// lookups of fixed and input-derived paths, the full walk, and the string
// table reader over every file entry found. None may read outside the input.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/storage.h"
#include "storage/storage_walk.h"
#include "storage/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy into an exact-size buffer so AddressSanitizer sees its end.
    std::vector<uint8_t> buf(data, data + size);
    const uint8_t* base = buf.data();
    static const char* const kPaths[] = {
        "Main.pyo", "strings.bin", "Gfx/Title.png", "Gfx\\Title.png", "Gfx//x", "a", "",
        "/", "a/b/c/d", "Lib\\Main.pyc",
    };
    const uint8_t* out = nullptr;
    size_t outSize = 0;
    for (const char* p : kPaths) gl::EntryFindInMemory(base, size, p, &out, &outSize);
    // A path made of the input's last bytes reaches names the fuzzer builds.
    std::string tail(reinterpret_cast<const char*>(data) + (size > 24 ? size - 24 : 0),
                     size > 24 ? 24 : size);
    tail = tail.c_str();
    gl::EntryFindInMemory(base, size, tail.c_str(), &out, &outSize);

    std::vector<gl::WalkItem> files;
    std::string err;
    gl::StorageWalk(base, size, [&](const gl::WalkItem& it) {
        if (!it.isDir && files.size() < 16) files.push_back(it);
    }, &err);
    for (const gl::WalkItem& f : files) {
        gl::StringTable t;
        std::string_view view(reinterpret_cast<const char*>(f.data), f.size);
        if (t.Load(view, nullptr)) {
            t.Lookup("StrMainWndTitle");
            t.LangSelect("Eng");
            for (uint32_t k = 0; k < t.KeyCount() && k < 8; ++k) t.Lookup(t.KeyAt(k));
        }
    }
    return 0;
}
