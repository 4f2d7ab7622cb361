// Folders as storages: while developing, a game keeps its content as plain
// files in a folder named like its storage without the extension ("pelk/"
// for "pelk.stg"). The folder is packed in memory into exactly the storage
// bytes `stgtool pack --source` writes, and that image is mapped read-only,
// so every lookup, name rule and loader sees the same entries as with the
// packed file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storage/file_map.h"

namespace gl {

// The source of a string table at the root of a folder; when the folder has
// no "strings.bin", one is built from it.
constexpr const char* kStringsSourceName = "strings.txt";
constexpr const char* kStringsTableName = "strings.bin";

struct FolderPackOptions {
    // Called for every file whose name ends in ".py"; may replace its entry
    // name and data (stgtool compiles scripts). False with `err` set stops
    // the packing.
    std::function<bool(std::string& entryName, std::string& data, std::string* err)> script;
};

// True for names a folder storage leaves out: hidden files and folders
// (".git", editor swap files), backups ending in '~' and "__pycache__".
bool FolderNameSkipped(const std::string& name);

// Packs the tree below `dir` into storage bytes: every file not skipped, in
// sorted order, with folders as path components. False with a reason in
// `err` (unreadable file, names differing only in letter case, a broken
// string table source).
bool FolderStorageBuild(const std::string& dir, const FolderPackOptions& options,
                        std::string* out, std::string* err);

// "pelk.stg" gives "pelk"; a name without the ".stg" extension gives itself
// plus nothing (no folder stands in for it).
std::string FolderForStorage(const std::string& storagePath);

enum class StorageSource { kNone, kFile, kFolder };

// Opens the storage file `path`; when that file does not exist and the
// folder of the same name without ".stg" does, opens the folder instead.
// `err` says why a folder could not be packed (a broken file stays absent,
// as before). The folder used is remembered for reloading.
StorageSource StorageOpenOrFolder(sl::CSLFileMap& slot, const std::string& path,
                                  std::string* err = nullptr);

// Keeping packed folders between passes: once the folder `absolute` (as
// StorageFoldersInUse names it) is watched for changes, its packed storage
// is kept after it is built and opened again, without listing or reading
// the folder, until FolderStorageChanged names a path in it (a folder of
// 100 000 files took seconds at every reload).
void FolderStorageKeep(const std::string& absolute);
// A change at `path`: drops what is kept of every folder holding it (or
// held by it, when a folder itself went or came back).
void FolderStorageChanged(const std::string& path);

// Folders opened as storages since the list was last cleared (at the start
// of every pass), as absolute paths.
const std::vector<std::string>& StorageFoldersInUse();
void StorageFoldersClear();

}  // namespace gl
