// stgtool: packs a folder into a storage, lists, extracts and verifies one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_mapping.h"
#include "app/interp/compile.h"
#include "storage/folder_storage.h"
#include "storage/storage_walk.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: stgtool pack DIR OUT.stg [--source]   pack a folder tree (.py files are\n"
    "                                             compiled to .pyo unless --source;\n"
    "                                             strings.txt gives strings.bin when the\n"
    "                                             folder has none; hidden names, names\n"
    "                                             ending in ~ and __pycache__ are left out)\n"
    "       stgtool list FILE.stg                 list every entry with its size\n"
    "       stgtool extract FILE.stg DIR          write every entry below DIR\n"
    "       stgtool verify FILE.stg               check every record and hash\n";

// Returns 1 so every command can return its result directly as the exit status.
int Fail(const std::string& msg) {
    std::fprintf(stderr, "stgtool: %s\n", msg.c_str());
    return 1;
}

// The interpreter is created even with --source, but its state is checked only when scripts will
// be compiled.
int Pack(const std::string& dir, const std::string& out, bool source) {
    script::ToolInterpreter interp;
    if (!source && !interp.Ok()) return Fail("cannot start the interpreter to compile scripts");
    gl::FolderPackOptions options;
    if (!source) {
        // Per-script hook: it compiles the text, appends "o" to the name (a.py becomes a.pyo) and
        // swaps in the compiled bytes. On error it prefixes the message with the script's path in
        // DIR.
        options.script = [&dir](std::string& name, std::string& data, std::string* err) {
            std::string compiled;
            if (!script::CompileModuleEntry(data, name, &compiled, err)) {
                *err = "cannot compile \"" + (fs::path(dir) / name).string() + "\": " + *err;
                return false;
            }
            name += "o";
            data = std::move(compiled);
            return true;
        };
    }
    std::string bytes, err;
    // The whole storage is built in memory and written in one atomic step, so a failed pack leaves
    // the earlier OUT untouched.
    if (!gl::FolderStorageBuild(dir, options, &bytes, &err)) return Fail(err);
    if (!platform::WriteFileAtomic(out, bytes, &err)) return Fail(err);
    return 0;
}

// Maps a storage and walks it; `visit` sees every entry.
int Walk(const std::string& file, const std::function<void(const gl::WalkItem&)>& visit) {
    platform::MappedFile m;
    if (!platform::MapFileReadOnly(file, &m)) {
        // Unmaps even after a failed map, so the mapping struct is always released.
        platform::UnmapFile(&m);
        return Fail("cannot open \"" + file + "\"");
    }
    std::string err;
    // StorageWalk calls `visit` once per entry and fills `err` when a record or hash does not
    // check out. The file is unmapped before the error is reported.
    bool ok = gl::StorageWalk(m.base, m.size, visit, &err);
    platform::UnmapFile(&m);
    return ok ? 0 : Fail("\"" + file + "\": " + err);
}

// Rejects any path piece that could not be a single file name: an empty piece (from "a//b" or a
// leading or trailing slash), "." and "..", a backslash, or a NUL.
bool SafeComponent(const std::string& c) {
    return !c.empty() && c != "." && c != ".." && c.find('\\') == std::string::npos &&
           c.find('\0') == std::string::npos;
}

int Extract(const std::string& file, const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Fail("cannot create folder \"" + dir + "\": " + ec.message());
    std::string failure;
    int rc = Walk(file, [&](const gl::WalkItem& item) {
        // The walk cannot be stopped from inside the callback, so after the first failure every
        // later entry is skipped.
        if (!failure.empty()) return;
        // Entry names come from the file: refuse any that could leave DIR.
        fs::path target = dir;
        size_t start = 0;
        for (;;) {
            // Splits the path at each '/'. When no slash remains, substr takes the rest, so
            // "a/b.txt" yields "a" and then "b.txt".
            size_t slash = item.path.find('/', start);
            std::string comp = item.path.substr(start, slash - start);
            if (!SafeComponent(comp)) {
                failure = "entry \"" + item.path + "\" has a name that cannot be a file name";
                return;
            }
            target /= comp;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        std::string err;
        if (item.isDir) {
            fs::create_directories(target, ec);
            if (ec) failure = "cannot create folder \"" + target.string() + "\"";
        } else if (!platform::WriteFileAtomic(
                       target.string(),
                       std::string_view(reinterpret_cast<const char*>(item.data), item.size),
                       &err)) {
            failure = err;
        }
    });
    // A walk error takes precedence over an error from writing an entry.
    if (rc != 0) return rc;
    return failure.empty() ? 0 : Fail(failure);
}

int Run(const std::vector<std::string>& a) {
    if (a.empty() || a[0] == "--help" || a[0] == "-h") {
        std::fputs(kUsage, a.empty() ? stderr : stdout);
        return a.empty() ? 2 : 0;
    }
    const std::string& cmd = a[0];
    // --source is accepted only as the fourth word.
    if (cmd == "pack" && (a.size() == 3 || (a.size() == 4 && a[3] == "--source"))) {
        return Pack(a[1], a[2], a.size() == 4);
    }
    if (cmd == "list" && a.size() == 2) {
        return Walk(a[1], [](const gl::WalkItem& item) {
            if (item.isDir) std::printf("%s/\n", item.path.c_str());
            else std::printf("%s\t%u\n", item.path.c_str(), item.size);
        });
    }
    if (cmd == "extract" && a.size() == 3) return Extract(a[1], a[2]);
    if (cmd == "verify" && a.size() == 2) {
        size_t files = 0, dirs = 0;
        // Counting is just a pass over the walk. Success means StorageWalk accepted every record
        // and hash.
        int rc = Walk(a[1], [&](const gl::WalkItem& item) { (item.isDir ? dirs : files)++; });
        if (rc == 0) std::printf("%s: ok, %zu files in %zu folders\n", a[1].c_str(), files, dirs);
        return rc;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Running out of memory (a huge folder under a memory limit) is an
    // error like any other: a message and a failing exit, never an abort.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
