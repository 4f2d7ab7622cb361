#include "platform/shared_library.h"

#include <dlfcn.h>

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
    const std::string file = "lib" + name + ".so";
    if (!exeDir.empty() && Open(exeDir + file)) return true;
    return Open(file, why);
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void SharedLibrary::Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace platform
