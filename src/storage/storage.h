// The storage archive format: header check, name hash and path lookup.
//
// Layout (little-endian, unaligned):
//   file header (12): "stg2", version 1, root directory header offset
//   directory header (16): hashBits(1), unused(1), bucket table offset(4),
//                          unused(8), recordSize(2)
//   bucket (8): first record offset, record count
//   record (recordSize >= 15 + name): nameLength(2), nameHash(4), isDir(1),
//                          size(4), offset(4), name
// Every offset and count read from a file is checked against the mapping, so
// a damaged or hostile storage makes lookups fail instead of reading outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/file_map.h"

namespace gl {

constexpr uint32_t kStorageMagic = 0x32677473;  // "stg2"
constexpr uint32_t kStorageVersion = 1;
constexpr size_t kFileHeaderSize = 12;
// Offsets and sizes are 32-bit: no storage is larger than this.
constexpr uint64_t kStorageBytesMax = 0xFFFFFFFFull;
constexpr size_t kDirHeaderSize = 16;
constexpr size_t kBucketSize = 8;
constexpr size_t kRecordFixedSize = 15;
constexpr unsigned kMaxHashBits = 24;

// An entry found in a storage: a view into its mapping, owning nothing.
class CGLFileStorage2Entry : public CGLVirtMemBase {
public:
    const sl::CSLFileMap* storage = nullptr;
    size_t size = 0;
    const uint8_t* data = nullptr;
    bool isDir = false;  // the name is a folder's (no bytes of its own)

    size_t Size() const override { return size; }
    const uint8_t* Lock(size_t offset, size_t length, uintptr_t* cookie) override;
    void Unlock(uintptr_t) override {}
    void Clear() { storage = nullptr; size = 0; data = nullptr; isDir = false; }
    std::string_view Bytes() const {
        return {reinterpret_cast<const char*>(data), size};
    }
};

// Hash of a name: lower-cased bytes, sign-extended, h = h ^ (h << 8) ^ c.
uint32_t NameHash(std::string_view name);

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// True when the mapped bytes carry a valid storage header.
bool StorageHeaderValid(const uint8_t* base, size_t size);

// Maps `path` and checks its header; an invalid file is closed again.
bool StorageOpen(sl::CSLFileMap& slot, const std::string& path);

// Looks `path` up in one open storage; separators are '\\' and '/'.
bool EntryFind(const sl::CSLFileMap& storage, const char* path, CGLFileStorage2Entry& entry);

// The same lookup over storage bytes held in memory; `isDir` (when given)
// says whether the name found is a folder's.
bool EntryFindInMemory(const uint8_t* base, size_t size, const char* path,
                       const uint8_t** data, size_t* dataSize, bool* isDir = nullptr);

}  // namespace gl
