#include "storage/folder_storage.h"

#include <algorithm>
#include <filesystem>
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

// Every file and folder below `dir` that a storage takes, relative and
// sorted, so the layout does not depend on the directory's own order.
bool ListTree(const fs::path& dir, std::vector<std::pair<std::string, bool>>* out,
              std::string* err) {
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(dir, ec);
    for (; !ec && it != fs::end(it); it.increment(ec)) {
        const fs::path& p = it->path();
        if (FolderNameSkipped(p.filename().string())) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        bool isDir = it->is_directory(ec);
        if (!isDir && !it->is_regular_file(ec)) continue;
        out->emplace_back(fs::relative(p, dir, ec).generic_string(), isDir);
        if (ec) break;
    }
    if (ec) {
        *err = "cannot read folder \"" + dir.string() + "\": " + ec.message();
        return false;
    }
    std::sort(out->begin(), out->end());
    return true;
}

}  // namespace

bool FolderNameSkipped(const std::string& name) {
    return name.empty() || name[0] == '.' || name.back() == '~' || name == "__pycache__";
}

bool FolderStorageBuild(const std::string& dir, const FolderPackOptions& options,
                        std::string* out, std::string* err) {
    std::string scratch;
    if (!err) err = &scratch;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        *err = "\"" + dir + "\" is not a folder";
        return false;
    }
    std::vector<std::pair<std::string, bool>> items;
    if (!ListTree(dir, &items, err)) return false;

    StorageBuilder builder;
    bool hasTable = false;
    std::string tableSource;
    for (auto& [rel, isDir] : items) {
        if (isDir) {
            if (!builder.AddDir(rel, err)) return false;
            continue;
        }
        std::string path = (fs::path(dir) / rel).string();
        std::string data;
        if (!platform::ReadWholeFile(path, &data)) {
            *err = "cannot read \"" + path + "\"";
            return false;
        }
        if (EqualNoCase(rel, kStringsTableName)) hasTable = true;
        if (EqualNoCase(rel, kStringsSourceName)) tableSource = path;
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
    std::string bytes, why;
    if (!FolderStorageBuild(folder, {}, &bytes, &why) || !sl::FileMapOpenBytes(slot, bytes) ||
        !StorageHeaderValid(slot.Base(), slot.FileSize())) {
        sl::FileMapClose(slot);
        if (err) *err = why.empty() ? "folder \"" + folder + "\" could not be mapped" : why;
        return StorageSource::kNone;
    }
    std::string absolute = fs::absolute(folder, ec).lexically_normal().string();
    if (ec) absolute = folder;
    auto& used = FoldersInUse();
    if (std::find(used.begin(), used.end(), absolute) == used.end()) used.push_back(absolute);
    return StorageSource::kFolder;
}

const std::vector<std::string>& StorageFoldersInUse() { return FoldersInUse(); }
void StorageFoldersClear() { FoldersInUse().clear(); }

}  // namespace gl
