// Optional outside libraries bound at run time.
#pragma once

#include <string>

namespace platform {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library at `path` (a bare name goes through the system's
    // search). False with the loader's reason.
    bool Open(const std::string& path, std::string* why = nullptr);
    // Opens lib`name`.so from `exeDir` (absolute, ending in '/'), else
    // through the system's search, never from the current folder (an empty
    // or relative element of LD_LIBRARY_PATH is passed over). Without
    // `exeDir` nothing is loaded, with one line on stderr.
    bool OpenBeside(const std::string& exeDir, const std::string& name, std::string* why = nullptr);
    bool IsOpen() const { return handle_ != nullptr; }
    // The address of an exported symbol (a C++ export by its mangled name),
    // or null.
    void* Symbol(const char* name) const;
    void Close();

private:
    void* handle_ = nullptr;
};

}  // namespace platform
