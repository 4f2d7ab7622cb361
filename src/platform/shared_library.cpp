#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

namespace platform {

bool SharedLibrary::Open(const std::string& path, std::string* why) {
    Close();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && why) {
        const char* e = dlerror();
        *why = e ? e : "cannot load " + path;
    }
    return handle_ != nullptr;
}

bool SharedLibrary::OpenBeside(const std::string& exeDir, const std::string& name, std::string* why) {
    Close();
    const std::string file = "lib" + name + ".so";
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // Without the executable's folder the only "beside" left would be the
    // current folder, which may be anyone's: the library is not used.
    if (exeDir.empty() || exeDir[0] != '/') {
        static std::set<std::string> told;
        if (told.insert(file).second) {
            std::fprintf(stderr, "brackenfold: the executable's folder cannot be found; %s is not used\n",
                         file.c_str());
        }
        return fail("the executable's folder cannot be found");
    }
    if (Open(exeDir + file)) return true;
    // The system's search, but never in the current folder: the loader
    // takes an empty or relative element of LD_LIBRARY_PATH as the current
    // folder (or one below it), so the absolute elements are tried here by
    // absolute path, and the loader's own search runs only when no relative
    // element would find the file first.
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        std::string_view rest = path;
        for (;;) {
            const size_t colon = rest.find(':');
            const std::string dir(rest.substr(0, colon));
            if (!dir.empty() && dir[0] == '/') {
                if (Open(dir + "/" + file)) return true;
            } else if (::access((dir.empty() ? file : dir + "/" + file).c_str(), F_OK) == 0) {
                return fail("not loaded from the current folder (an empty or relative element of LD_LIBRARY_PATH)");
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return Open(file, why);
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

bool SharedLibrary::ExportsBind(const Export* exports, size_t count, void* api, size_t apiSize) {
    // Bound into a copy first, so a missing export leaves the record alone.
    std::string bound(apiSize, '\0');
    for (size_t i = 0; i < count; ++i) {
        void* sym = Symbol(exports[i].name);
        if (!sym || exports[i].offset + sizeof sym > apiSize) {
            Close();
            return false;
        }
        // Function and object pointers share one representation on the
        // platforms the engine runs on (dlsym relies on it too).
        std::memcpy(bound.data() + exports[i].offset, &sym, sizeof sym);
    }
    std::memcpy(api, bound.data(), apiSize);
    return true;
}

void SharedLibrary::Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace platform
