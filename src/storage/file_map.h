// Read-only memory-mapped files and the memory-source interface that every
// loader reads through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sl {

// One mapped file. The slot is closed when `base` is null.
class CSLFileMap {
public:
    CSLFileMap() = default;
    ~CSLFileMap();
    CSLFileMap(const CSLFileMap&) = delete;
    CSLFileMap& operator=(const CSLFileMap&) = delete;

    bool IsOpen() const { return base_ != nullptr; }
    const uint8_t* Base() const { return base_; }
    size_t FileSize() const { return size_; }

    friend bool FileMapOpen(CSLFileMap& slot, const std::string& path);
    friend bool FileMapOpenBytes(CSLFileMap& slot, std::string_view bytes);
    friend void FileMapClose(CSLFileMap& slot);
    friend bool FileMapOpenAgain(CSLFileMap& slot, const CSLFileMap& from);

private:
    int fd_ = -1;
    const uint8_t* base_ = nullptr;
    size_t size_ = 0;
};

// Closes the slot, then maps `path` read-only and whole. On failure the slot
// keeps what was made (a later close releases it) and the result is false.
bool FileMapOpen(CSLFileMap& slot, const std::string& path);
// Closes the slot, then maps a read-only copy of `bytes` (a storage built
// in memory from a folder).
bool FileMapOpenBytes(CSLFileMap& slot, std::string_view bytes);
// Closes the slot, then maps what `from` maps a second time (the same
// pages, not a copy); only for mappings made by FileMapOpenBytes.
bool FileMapOpenAgain(CSLFileMap& slot, const CSLFileMap& from);
// Unmaps and closes; closing a closed slot does nothing.
void FileMapClose(CSLFileMap& slot);

}  // namespace sl

namespace gl {

// How loaders read data without knowing where it lives.
class CGLVirtMemBase {
public:
    virtual ~CGLVirtMemBase() = default;
    virtual size_t Size() const = 0;
    // Pointer to the byte at `offset`, readable for `length` bytes, or null
    // when the range does not lie inside the source.
    virtual const uint8_t* Lock(size_t offset, size_t length, uintptr_t* cookie) = 0;
    virtual void Unlock(uintptr_t cookie) = 0;
};

// A plain file mapped whole.
class CGLVirtMemFileMap : public sl::CSLFileMap, public CGLVirtMemBase {
public:
    size_t Size() const override { return FileSize(); }
    const uint8_t* Lock(size_t offset, size_t length, uintptr_t* cookie) override;
    void Unlock(uintptr_t) override {}
};

}  // namespace gl
