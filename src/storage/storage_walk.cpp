/*
 * Checks a whole storage image while reporting each entry to a callback. StorageWalk validates the
 * header, then Walker::Dir handles one directory. Dir checks its header, its bucket table, and
 * each record's bounds, hash and bucket, and visits every record in bucket order, not name order.
 * It descends into subdirectories only after all of the directory's own records are visited. The
 * `seen` set persists across the whole walk, so a directory header shared by two parents, or a
 * cycle, is reported instead of looping. On failure, `visit` may already have run for earlier
 * entries.
 */
#include "storage/storage_walk.h"

#include <set>
#include <vector>

#include "storage/storage.h"

namespace gl {

namespace {

bool In(size_t mapSize, uint64_t off, uint64_t len) {
    return off <= mapSize && len <= mapSize - off;
}

struct Walker {
    const uint8_t* base;
    size_t size;
    // Holds a reference to the caller's function, so the Walker must not outlive the StorageWalk
    // call.
    const std::function<void(const WalkItem&)>& visit;
    std::string* err;
    std::set<uint32_t> seen;

    bool Fail(const std::string& msg) {
        if (err) *err = msg;
        return false;
    }

    bool Dir(uint32_t off, const std::string& prefix, int depth) {
        std::string where = prefix.empty() ? std::string("root directory") : "directory \"" + prefix + "\"";
        // The depth limit bounds the recursion even in a storage whose offsets chain without
        // repeating.
        if (depth > 256) return Fail(where + ": folders nested too deeply");
        if (!seen.insert(off).second) return Fail(where + ": directory header reached twice");
        if (!In(size, off, kDirHeaderSize)) return Fail(where + ": header outside the file");
        const uint8_t* d = base + off;
        unsigned bits = d[0];
        uint32_t table = ReadU32(d + 2);
        uint16_t recSize = ReadU16(d + 14);
        if (bits > kMaxHashBits) return Fail(where + ": too many hash buckets");
        if (recSize < kRecordFixedSize) return Fail(where + ": record size too small");
        uint64_t buckets = uint64_t{1} << bits;
        if (!In(size, table, buckets * kBucketSize)) return Fail(where + ": bucket table outside the file");
        std::vector<std::pair<std::string, uint32_t>> subdirs;
        for (uint64_t b = 0; b < buckets; ++b) {
            const uint8_t* bk = base + table + b * kBucketSize;
            uint32_t first = ReadU32(bk), count = ReadU32(bk + 4);
            if (!In(size, first, uint64_t{count} * recSize)) {
                return Fail(where + ": bucket " + std::to_string(b) + " records outside the file");
            }
            for (uint32_t i = 0; i < count; ++i) {
                // 64-bit arithmetic, matching the range check on count * recSize just above.
                const uint8_t* r = base + first + uint64_t{i} * recSize;
                uint16_t nameLen = ReadU16(r);
                if (kRecordFixedSize + nameLen > recSize) return Fail(where + ": name longer than its record");
                std::string name(reinterpret_cast<const char*>(r + kRecordFixedSize), nameLen);
                std::string path = prefix.empty() ? name : prefix + "/" + name;
                uint32_t hash = ReadU32(r + 2);
                // The stored hash must equal the recomputed one, or lookups by name would miss the
                // entry.
                if (hash != NameHash(name)) return Fail("entry \"" + path + "\": wrong name hash");
                // The hash must also select this bucket: with bits 2, a hash ending in 0x6 belongs
                // in bucket 2.
                if ((hash & (buckets - 1)) != b) return Fail("entry \"" + path + "\": in the wrong bucket");
                WalkItem item;
                item.path = path;
                item.isDir = r[6] != 0;
                uint32_t esize = ReadU32(r + 7), eoff = ReadU32(r + 11);
                if (item.isDir) {
                    // A folder record's size field is not checked; its offset is validated when
                    // the recursion reaches it.
                    subdirs.emplace_back(path, eoff);
                } else {
                    if (!In(size, eoff, esize)) return Fail("entry \"" + path + "\": data outside the file");
                    item.data = base + eoff;
                    item.size = esize;
                }
                // Folders are visited with null data and size 0, and always before any of their
                // contents.
                visit(item);
            }
        }
        for (auto& [path, sub] : subdirs) {
            if (!Dir(sub, path, depth + 1)) return false;
        }
        return true;
    }
};

}  // namespace

bool StorageWalk(const uint8_t* base, size_t size,
                 const std::function<void(const WalkItem&)>& visit, std::string* err) {
    // Strictly larger than the header, matching StorageHeaderValid in storage.cpp.
    if (!base || size <= kFileHeaderSize) {
        if (err) *err = "file too short for a storage";
        return false;
    }
    if (ReadU32(base) != kStorageMagic) {
        if (err) *err = "not a storage (bad magic)";
        return false;
    }
    if (ReadU32(base + 4) != kStorageVersion) {
        if (err) *err = "unsupported storage version " + std::to_string(ReadU32(base + 4));
        return false;
    }
    Walker w{base, size, visit, err, {}};
    // The root starts with an empty prefix, so its entries' paths have no leading '/' and messages
    // call it "root directory".
    return w.Dir(ReadU32(base + 8), "", 0);
}

}  // namespace gl
