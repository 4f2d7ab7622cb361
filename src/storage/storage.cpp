/*
 * Reads storage images in place, straight from the mapped bytes. StorageOpen maps a file and keeps
 * it only when the magic and version match. EntryFind and EntryFindInMemory resolve a path one
 * component at a time through DirLookup, which hashes the component, picks one bucket and scans
 * that bucket's fixed-size records. Names compare case-insensitively for ASCII letters only, in
 * the hash and in the byte comparison alike, so "GFX" and "gfx" find the same record. Every offset
 * read from the mapping passes InRange before use, and any failure becomes a null or false result
 * with no message.
 */
#include "storage/storage.h"

#include <cstring>

namespace gl {

namespace {

// Only 'A'..'Z' are folded; bytes above 127 pass unchanged, so non-ASCII names must match byte for
// byte.
inline unsigned char LowerAnsi(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool NamesEqual(const uint8_t* stored, const char* name, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        if (LowerAnsi(stored[i]) != LowerAnsi(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

inline bool IsSep(char c) { return c == '\\' || c == '/'; }

// True when [offset, offset + length) lies inside the mapping.
inline bool InRange(size_t mapSize, uint64_t offset, uint64_t length) {
    // Subtracting only after checking offset <= mapSize keeps offset + length from wrapping; with
    // mapSize 100, offset 90 and length 20 the check fails because 20 > 10.
    return offset <= mapSize && length <= mapSize - offset;
}

// Finds `name` in the directory whose header is at `dirOffset`; returns the
// record pointer or null.
const uint8_t* DirLookup(const uint8_t* base, size_t size, uint32_t dirOffset,
                         const char* name, size_t len) {
    if (!InRange(size, dirOffset, kDirHeaderSize)) return nullptr;
    const uint8_t* dir = base + dirOffset;
    unsigned hashBits = dir[0];
    uint32_t bucketTable = ReadU32(dir + 2);
    uint16_t recordSize = ReadU16(dir + 14);
    // Capping hashBits bounds the shift below and the size of the bucket table; a record size
    // under 15 could not hold the fixed fields read later.
    if (hashBits > kMaxHashBits || recordSize < kRecordFixedSize) return nullptr;
    uint64_t bucketCount = uint64_t{1} << hashBits;
    if (!InRange(size, bucketTable, bucketCount * kBucketSize)) return nullptr;

    uint32_t hash = NameHash(std::string_view(name, len));
    // The low hashBits bits of the hash select the bucket: with hashBits 3, a hash of 0x1234 lands
    // in bucket 4.
    const uint8_t* bucket = base + bucketTable + (hash & (bucketCount - 1)) * kBucketSize;
    uint32_t first = ReadU32(bucket);
    uint32_t count = ReadU32(bucket + 4);
    if (!InRange(size, first, uint64_t{count} * recordSize)) return nullptr;

    const uint8_t* rec = base + first;
    for (uint32_t i = 0; i < count; ++i, rec += recordSize) {
        uint16_t nameLength = ReadU16(rec);
        // Hash and length act as a cheap filter before the names are compared byte by byte.
        if (ReadU32(rec + 2) != hash || nameLength != len) continue;
        // Skips a record whose name would run past its record size, so the comparison never reads
        // into the next record.
        if (kRecordFixedSize + nameLength > recordSize) continue;
        if (NamesEqual(rec + kRecordFixedSize, name, len)) return rec;
    }
    return nullptr;
}

}  // namespace

// The cookie is ignored and Unlock does nothing: the pointer is into the mapping, returned only
// for a range inside the entry's own bytes.
const uint8_t* CGLFileStorage2Entry::Lock(size_t offset, size_t length, uintptr_t*) {
    if (!data || offset > size || length > size - offset) return nullptr;
    return data + offset;
}

uint32_t NameHash(std::string_view name) {
    uint32_t h = 0;
    for (char ch : name) {
        // Bytes above 127 are sign-extended before mixing, so 0xE9 contributes 0xFFFFFFE9; the
        // writer and the walker call this same function, so all three agree.
        uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(
            static_cast<signed char>(LowerAnsi(static_cast<unsigned char>(ch)))));
        h = h ^ (h << 8) ^ c;
    }
    return h;
}

bool StorageHeaderValid(const uint8_t* base, size_t size) {
    // The size must exceed the 12-byte header, so a file holding only a header is rejected.
    return base && size > kFileHeaderSize && ReadU32(base) == kStorageMagic &&
           ReadU32(base + 4) == kStorageVersion;
}

bool StorageOpen(sl::CSLFileMap& slot, const std::string& path) {
    if (!sl::FileMapOpen(slot, path) || !StorageHeaderValid(slot.Base(), slot.FileSize())) {
        sl::FileMapClose(slot);
        return false;
    }
    return true;
}

bool EntryFind(const sl::CSLFileMap& storage, const char* path, CGLFileStorage2Entry& entry) {
    // Cleared first, so a failed lookup leaves the entry empty.
    entry.Clear();
    if (!path || !storage.IsOpen()) return false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    bool isDir = false;
    if (!EntryFindInMemory(storage.Base(), storage.FileSize(), path, &data, &dataSize, &isDir)) {
        return false;
    }
    entry.isDir = isDir;
    entry.storage = &storage;
    entry.size = dataSize;
    entry.data = data;
    return true;
}

bool EntryFindInMemory(const uint8_t* base, size_t size, const char* path,
                       const uint8_t** data, size_t* dataSize, bool* isDir) {
    if (!path || !StorageHeaderValid(base, size)) return false;

    uint32_t dirOffset = ReadU32(base + 8);
    const char* p = path;
    for (;;) {
        const char* end = p;
        while (*end && !IsSep(*end)) ++end;
        const uint8_t* rec = DirLookup(base, size, dirOffset, p, static_cast<size_t>(end - p));
        if (!rec) return false;
        if (*end) {
            // A separator after a name that is not a folder's means the path runs through a file,
            // which fails.
            if (rec[6] == 0) return false;
            while (IsSep(*end)) ++end;
            if (!*end) return false;
            // For a folder record, the offset field holds the child directory's header offset.
            dirOffset = ReadU32(rec + 11);
            p = end;
            continue;
        }
        // A path ending at a folder yields size 0, with `data` pointing at that folder's directory
        // header.
        uint32_t recSize = ReadU32(rec + 7);
        uint32_t dataOffset = ReadU32(rec + 11);
        if (!InRange(size, dataOffset, recSize)) return false;
        *data = base + dataOffset;
        *dataSize = recSize;
        if (isDir) *isDir = rec[6] != 0;
        return true;
    }
}

}  // namespace gl
