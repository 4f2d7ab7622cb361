/*
 * Builds storage images for the reader in storage.cpp. Files and folders are collected into a tree
 * of Nodes, keyed by lower-cased name. AddFile and AddDir go through Walk, which creates missing
 * parent folders and rejects bad components, same-name clashes and names that differ only in case.
 * Build then serializes the tree in two passes: pass 1 assigns offsets, placing all file data
 * first and then one block per directory, and pass 2 writes the bytes. Because std::map orders
 * children by key, the layout depends on the set of entries, not on the order they were added.
 */
#include "storage/storage_writer.h"

#include <algorithm>
#include <cstring>

#include "storage/storage.h"

namespace gl {

// One file or folder of the tree; `name` keeps the case of the path that first created it and goes
// into the record, while the map key is lower-cased.
struct StorageBuilder::Node {
    std::string name;
    bool isDir = false;
    std::string data;
    // Children by lower-cased name, so names differing only in case clash.
    std::map<std::string, std::unique_ptr<Node>> children;
    // Layout, filled by Build.
    uint64_t headerOffset = 0;
    // Set only for files; folders use headerOffset, which the parent's record points to.
    uint64_t dataOffset = 0;
    unsigned hashBits = 0;
    uint16_t recordSize = 0;
};

namespace {

std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) {
        // Folds ASCII letters only, like LowerAnsi in the reader, so two keys clash here exactly
        // when the reader would treat the names as equal.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return r;
}

// "Gfx\Title.png" gives {"Gfx", "Title.png"}; a leading, doubled or trailing separator yields an
// empty part, which Walk rejects.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

void Put16(std::string& o, uint64_t at, uint32_t v) {
    o[at] = static_cast<char>(v & 0xFF);
    o[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& o, uint64_t at, uint64_t v) {
    for (int i = 0; i < 4; ++i) o[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Smallest power of two not below the count, capped at 16 bits (65536 buckets): 5 entries give 3
// bits, while 0 or 1 entries give 0 bits and one bucket.
unsigned ChooseHashBits(size_t count) {
    unsigned bits = 0;
    while ((size_t{1} << bits) < count && bits < 16) ++bits;
    return bits;
}

}  // namespace

StorageBuilder::StorageBuilder() : root_(std::make_unique<Node>()) { root_->isDir = true; }
StorageBuilder::~StorageBuilder() = default;

StorageBuilder::Node* StorageBuilder::Walk(const std::string& path, bool lastIsDir,
                                           std::string* err) {
    std::vector<std::string> parts = SplitPath(path);
    Node* cur = root_.get();
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        if (part.empty()) {
            if (err) *err = "empty name component in \"" + path + "\"";
            return nullptr;
        }
        // A storage never holds a name that climbs out of its folder when
        // extracted.
        if (part == "." || part == "..") {
            if (err) *err = "name component \"" + part + "\" in \"" + path + "\"";
            return nullptr;
        }
        if (part.size() > kMaxNameLength) {
            if (err) *err = "name too long for a storage record in \"" + path + "\"";
            return nullptr;
        }
        // Every component but the last is a folder, so parents are created on the way down.
        bool wantDir = !last || lastIsDir;
        auto& slot = cur->children[Lower(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = part;
            slot->isDir = wantDir;
        } else if (slot->isDir != wantDir || (last && !lastIsDir)) {
            if (err) *err = "\"" + path + "\" clashes with an entry of the same name";
            return nullptr;
        }
        cur = slot.get();
    }
    return cur;
}

bool StorageBuilder::AddFile(const std::string& path, std::string data, std::string* err) {
    Node* n = Walk(path, false, err);
    if (!n) return false;
    n->data = std::move(data);
    return true;
}

bool StorageBuilder::AddDir(const std::string& path, std::string* err) {
    return Walk(path, true, err) != nullptr;
}

bool StorageBuilder::Build(std::string* out, std::string* err) const {
    // Pass 1: file data right after the header, then every directory block
    // (header, bucket table, records) in depth-first order.
    uint64_t pos = kFileHeaderSize;
    std::vector<Node*> dirs;
    // Subdirectories are pushed in reverse key order, so they pop in ascending order and `dirs`
    // comes out in sorted preorder; files within one folder take data offsets in descending key
    // order.
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* d = stack.back();
        stack.pop_back();
        dirs.push_back(d);
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
            Node* c = it->second.get();
            if (c->isDir) {
                stack.push_back(c);
            } else {
                c->dataOffset = pos;
                pos += c->data.size();
            }
        }
    }
    for (Node* d : dirs) {
        size_t longest = 0;
        for (auto& [k, c] : d->children) longest = std::max(longest, c->name.size());
        d->hashBits = ChooseHashBits(d->children.size());
        // Every record in a folder has the same size, 15 plus the longest name: "a.png" and
        // "title.png" give 24.
        d->recordSize = static_cast<uint16_t>(kRecordFixedSize + longest);
        d->headerOffset = pos;
        // One 3-byte file "a" at the root: data at 12..14, root header at 15, 0 bits, record size
        // 16, total 15 + 16 + 8 + 16 = 55 bytes.
        pos += kDirHeaderSize + (uint64_t{1} << d->hashBits) * kBucketSize +
               uint64_t{d->recordSize} * d->children.size();
    }
    // Checked before writing, so every offset and size fits the 32-bit fields Put32 fills.
    if (pos > kStorageBytesMax) {
        if (err) *err = "storage would exceed 4 GiB";
        return false;
    }

    // Pass 2: write.
    std::string& o = *out;
    // Zero-filled, so the unused header bytes and the padding after shorter names read as zero.
    o.assign(pos, '\0');
    Put32(o, 0, kStorageMagic);
    Put32(o, 4, kStorageVersion);
    Put32(o, 8, root_->headerOffset);
    for (Node* d : dirs) {
        for (auto& [k, c] : d->children) {
            // Empty files copy nothing, but their records still carry an assigned offset and size
            // 0.
            if (!c->isDir && !c->data.empty()) {
                std::memcpy(o.data() + c->dataOffset, c->data.data(), c->data.size());
            }
        }
        uint64_t buckets = uint64_t{1} << d->hashBits;
        uint64_t h = d->headerOffset;
        uint64_t table = h + kDirHeaderSize;
        uint64_t recs = table + buckets * kBucketSize;
        o[h] = static_cast<char>(d->hashBits);
        Put32(o, h + 2, table);
        Put16(o, h + 14, d->recordSize);
        // Records grouped by bucket so each bucket is one contiguous run.
        std::vector<std::vector<const Node*>> byBucket(buckets);
        for (auto& [k, c] : d->children) {
            // Uses the reader's NameHash and bucket mask, so DirLookup searches exactly the run
            // written here.
            byBucket[NameHash(c->name) & (buckets - 1)].push_back(c.get());
        }
        uint64_t r = recs;
        for (uint64_t b = 0; b < buckets; ++b) {
            // Each bucket gets the current record offset even when it is empty, with a count of 0.
            Put32(o, table + b * kBucketSize, r);
            Put32(o, table + b * kBucketSize + 4, byBucket[b].size());
            for (const Node* c : byBucket[b]) {
                Put16(o, r, static_cast<uint32_t>(c->name.size()));
                Put32(o, r + 2, NameHash(c->name));
                o[r + 6] = c->isDir ? 1 : 0;
                Put32(o, r + 7, c->isDir ? 0 : c->data.size());
                Put32(o, r + 11, c->isDir ? c->headerOffset : c->dataOffset);
                std::memcpy(o.data() + r + kRecordFixedSize, c->name.data(), c->name.size());
                r += d->recordSize;
            }
        }
    }
    return true;
}

}  // namespace gl
