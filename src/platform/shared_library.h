// Optional outside libraries bound at run time.
#pragma once

#include <cstddef>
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

    // Binds `count` exports into the record of pointers at `api`
    // (`apiSize` bytes), each at its offset, all or nothing: when one is
    // missing the library is closed, `api` is left as it was and the
    // answer is false. The typed form below is the one to call.
    struct Export {
        const char* name;
        size_t offset;  // of the pointer that receives it, in the record
    };
    bool ExportsBind(const Export* exports, size_t count, void* api, size_t apiSize);
    // The same for a table of exports that fills a whole record `Api`
    // (one export per pointer, which the table's size must match).
    template <typename Api, size_t N>
    bool ExportsBind(const Export (&exports)[N], Api* api) {
        static_assert(sizeof(Api) == N * sizeof(void*), "one export for every pointer of the record");
        return ExportsBind(exports, N, api, sizeof(Api));
    }

private:
    void* handle_ = nullptr;
};

}  // namespace platform
