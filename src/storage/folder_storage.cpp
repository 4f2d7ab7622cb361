#include "storage/folder_storage.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <new>
#include <system_error>

#include "platform/atomic_file.h"
#include "storage/storage.h"
#include "storage/storage_writer.h"
#include "storage/string_source.h"

namespace fs = std::filesystem;

namespace gl {

namespace {

std::vector<std::string>& FoldersInUse() {
    static std::vector<std::string> folders;
    return folders;
}

// A watched folder and its packed storage while nothing in it changed.
struct KeptFolder {
    bool watched = false;
    sl::CSLFileMap map;
};

std::map<std::string, KeptFolder>& Kept() {
    static std::map<std::string, KeptFolder> kept;
    return kept;
}

bool PathBelow(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = 0;
    for (; b[n]; ++n) {
        if (n >= a.size()) return false;
        char x = a[n], y = b[n];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return n == a.size();
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// One file or folder a storage takes: its entry path, and for files where
// the bytes come from (the link's target for a symbolic link) and how many
// there are.
struct TreeItem {
    std::string rel;
    bool isDir = false;
    std::string source;
    uint64_t size = 0;
};

bool Inside(const fs::path& rootReal, const fs::path& target) {
    const fs::path rel = target.lexically_relative(rootReal);
    return !rel.empty() && *rel.begin() != "..";
}

struct TreeLister {
    fs::path root, rootReal;
    std::vector<TreeItem>* out;
    std::vector<std::string> outside;  // links leading out of the folder
    std::string* err;

    // Lists the folder `dir`, whose entry path is `rel`. Symbolic links are
    // followed to where they lead when that is inside the storage folder;
    // a link to a folder is entered once (not again below a followed link,
    // so a link to an ancestor cannot loop). Entry names are always the
    // names in the folder as listed, never the links' targets.
    bool List(const fs::path& dir, const std::string& rel, bool inLink) {
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        for (; !ec && it != fs::end(it); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (FolderNameSkipped(name)) continue;
            const std::string childRel = rel.empty() ? name : rel + "/" + name;
            std::error_code ec2;
            fs::path source = it->path();
            const bool link = it->is_symlink(ec2);
            if (link) {
                const fs::path target = fs::canonical(source, ec2);
                if (ec2) continue;  // a link to nothing: left out, as other non-files
                if (!Inside(rootReal, target)) {
                    outside.push_back(childRel);
                    continue;
                }
                source = target;
            }
            const fs::file_status st = fs::status(source, ec2);
            if (fs::is_directory(st)) {
                if (link && inLink) continue;
                out->push_back({childRel, true, {}, 0});
                if (!List(source, childRel, inLink || link)) return false;
            } else if (fs::is_regular_file(st)) {
                const uintmax_t size = fs::file_size(source, ec2);
                if (ec2) {
                    *err = "cannot read \"" + (root / childRel).string() + "\": " + ec2.message();
                    return false;
                }
                out->push_back({childRel, false, source.string(), size});
            }
        }
        if (ec) {
            // The folder named as the developer knows it (below the storage
            // folder), not the storage folder itself.
            *err = "cannot read folder \"" + (rel.empty() ? root : root / rel).string() + "\": " + ec.message();
            return false;
        }
        return true;
    }
};

// Every file and folder below `dir` that a storage takes, relative and
// sorted, so the layout does not depend on the directory's own order.
bool ListTree(const fs::path& dir, std::vector<TreeItem>* out, std::string* err) {
    std::error_code ec;
    TreeLister lister{dir, fs::canonical(dir, ec), out, {}, err};
    if (ec) {
        *err = "cannot read folder \"" + dir.string() + "\": " + ec.message();
        return false;
    }
    if (!lister.List(dir, "", false)) return false;
    if (!lister.outside.empty()) {
        std::sort(lister.outside.begin(), lister.outside.end());
        std::string names;
        for (const std::string& n : lister.outside) names += (names.empty() ? "\"" : ", \"") + n + "\"";
        *err = "symbolic links in \"" + dir.string() + "\" lead outside it: " + names;
        return false;
    }
    std::sort(out->begin(), out->end(), [](const TreeItem& a, const TreeItem& b) { return a.rel < b.rel; });
    return true;
}

// Reads exactly `size` bytes of `path` (the size the listing saw).
bool ReadSized(const std::string& path, uint64_t size, std::string* data, std::string* err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *err = "cannot read \"" + path + "\"";
        return false;
    }
    data->resize(size_t(size));
    in.read(data->data(), std::streamsize(size));
    if (uint64_t(in.gcount()) != size || in.bad()) {
        *err = "cannot read \"" + path + "\": it changed while it was read";
        return false;
    }
    return true;
}

}  // namespace

bool FolderNameSkipped(const std::string& name) {
    return name.empty() || name[0] == '.' || name.back() == '~' || name == "__pycache__";
}

namespace {

bool BuildFromFolder(const std::string& dir, const FolderPackOptions& options, std::string* out,
                     std::string* err) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        *err = "\"" + dir + "\" is not a folder";
        return false;
    }
    std::vector<TreeItem> items;
    if (!ListTree(dir, &items, err)) return false;

    // Sizes are checked before anything is read: a file too large for a
    // storage (whose offsets and sizes are 32-bit) is refused by its size,
    // named, instead of being read and cut or failing later.
    uint64_t total = kFileHeaderSize;
    for (const TreeItem& it : items) {
        if (it.isDir) continue;
        const std::string path = (fs::path(dir) / it.rel).string();
        if (it.size > kStorageBytesMax - kFileHeaderSize) {
            *err = "\"" + path + "\" is too large for a storage (" + std::to_string(it.size) + " bytes)";
            return false;
        }
        total += it.size;
        if (total > kStorageBytesMax) {
            *err = "storage would exceed 4 GiB at \"" + path + "\"";
            return false;
        }
    }

    StorageBuilder builder;
    bool hasTable = false;
    std::string tableSource;
    for (const TreeItem& it : items) {
        const std::string& rel = it.rel;
        if (it.isDir) {
            if (!builder.AddDir(rel, err)) return false;
            continue;
        }
        std::string data;
        if (!ReadSized(it.source, it.size, &data, err)) return false;
        if (EqualNoCase(rel, kStringsTableName)) hasTable = true;
        if (EqualNoCase(rel, kStringsSourceName)) tableSource = (fs::path(dir) / rel).string();
        std::string name = rel;
        if (options.script && EndsWith(rel, ".py") && !options.script(name, data, err)) {
            return false;
        }
        if (!builder.AddFile(name, std::move(data), err)) return false;
    }
    if (!hasTable && !tableSource.empty()) {
        std::string text, table;
        if (!platform::ReadWholeFile(tableSource, &text)) {
            *err = "cannot read \"" + tableSource + "\"";
            return false;
        }
        if (!StringTableFromSource(text, tableSource, &table, err)) return false;
        if (!builder.AddFile(kStringsTableName, std::move(table), err)) return false;
    }
    return builder.Build(out, err);
}

}  // namespace

bool FolderStorageBuild(const std::string& dir, const FolderPackOptions& options,
                        std::string* out, std::string* err) {
    std::string scratch;
    if (!err) err = &scratch;
    try {
        return BuildFromFolder(dir, options, out, err);
    } catch (const std::bad_alloc&) {
        // A storage is built whole in memory; under a memory limit that can
        // fail like any other reason.
        out->clear();
        out->shrink_to_fit();
        *err = "out of memory packing \"" + dir + "\"";
        return false;
    }
}

std::string FolderForStorage(const std::string& storagePath) {
    const size_t n = storagePath.size();
    if (n <= 4 || !EqualNoCase(storagePath.substr(n - 4), ".stg")) return {};
    std::string folder = storagePath.substr(0, n - 4);
    if (folder.back() == '/') return {};
    return folder;
}

StorageSource StorageOpenOrFolder(sl::CSLFileMap& slot, const std::string& path,
                                  std::string* err) {
    if (StorageOpen(slot, path)) return StorageSource::kFile;
    std::error_code ec;
    if (fs::exists(path, ec)) return StorageSource::kNone;
    std::string folder = FolderForStorage(path);
    if (folder.empty() || !fs::is_directory(folder, ec)) return StorageSource::kNone;
    std::string absolute = fs::absolute(folder, ec).lexically_normal().string();
    if (ec) absolute = folder;
    auto kept = Kept().find(absolute);
    if (kept == Kept().end() || !kept->second.map.IsOpen() || !sl::FileMapOpenAgain(slot, kept->second.map)) {
        std::string bytes, why;
        if (!FolderStorageBuild(folder, {}, &bytes, &why) || !sl::FileMapOpenBytes(slot, bytes) ||
            !StorageHeaderValid(slot.Base(), slot.FileSize())) {
            sl::FileMapClose(slot);
            if (err) *err = why.empty() ? "folder \"" + folder + "\" could not be mapped" : why;
            return StorageSource::kNone;
        }
        // Kept only when built while watched, so no change can go unseen.
        if (kept != Kept().end() && kept->second.watched) sl::FileMapOpenAgain(kept->second.map, slot);
    }
    auto& used = FoldersInUse();
    if (std::find(used.begin(), used.end(), absolute) == used.end()) used.push_back(absolute);
    return StorageSource::kFolder;
}

void FolderStorageKeep(const std::string& absolute) { Kept()[absolute].watched = true; }

void FolderStorageChanged(const std::string& path) {
    for (auto& [folder, kept] : Kept()) {
        if (PathBelow(path, folder) || PathBelow(folder, path)) sl::FileMapClose(kept.map);
    }
}

const std::vector<std::string>& StorageFoldersInUse() { return FoldersInUse(); }
void StorageFoldersClear() { FoldersInUse().clear(); }

}  // namespace gl
