/*
 * Keeps three storage slots, searched in a fixed order (Distr, Game, pelk), and only pelk.stg is
 * required. Open first clears the list of folders in use, then fills each slot from its file or
 * its folder, and last loads the string table from the filled set. The table's current language
 * then drives the localized lookups in EntryOpen. Close forgets the table before it unmaps the
 * slots. TheStorageSet returns one function-local static set.
 */
#include "storage/storage_set.h"

#include <cstring>

#include "storage/folder_storage.h"

namespace gl {

namespace {
constexpr size_t kMaxPath = 260;
}

StorageSet::StorageSet()
    : slots_{{{"Distr.stg", false, {}, false},
              {"Game.stg", false, {}, false},
              {"pelk.stg", true, {}, false}}} {}

bool StorageSet::Open(const std::string& folder, const char* stringsName, const char* language,
                      std::string* why) {
    // Cleared at each Open, so the list names only the folders of this pass.
    StorageFoldersClear();
    folder_ = folder;
    for (StorageSlot& s : slots_) {
        std::string path = folder + s.fileName;
        std::string folderErr;
        StorageSource src = StorageOpenOrFolder(s.map, path, &folderErr);
        // Assigned for every slot, which also resets a flag left over from an earlier Open.
        s.fromFolder = src == StorageSource::kFolder;
        // A folder that is there but cannot be read stops the game even for
        // an optional storage: running without it would hide the mistake.
        if (!folderErr.empty()) {
            if (why) *why = "storage folder for \"" + path + "\": " + folderErr;
            return false;
        }
        // A missing optional storage leaves its slot closed, and every lookup skips it through
        // IsOpen.
        if (src == StorageSource::kNone && s.required) {
            if (why) {
                *why = "required storage \"" + path + "\" (or the folder \"" +
                       FolderForStorage(path) + "\") is missing or not a valid storage";
            }
            return false;
        }
    }
    // The table entry is looked up across all open storages under its plain, unlocalized name.
    if (!StringsLoad(stringsName, language)) {
        if (why) {
            *why = std::string("string table \"") + stringsName + "\" or its language \"" +
                   (language ? language : "") + "\" is missing from the storages";
        }
        return false;
    }
    return true;
}

std::string StorageSet::Describe() const {
    std::string out;
    for (const StorageSlot& s : slots_) {
        if (!s.map.IsOpen()) continue;
        const std::string path = folder_ + s.fileName;
        if (!out.empty()) out += ", ";
        // A folder slot is shown as the folder path with a trailing '/', e.g. "DIR/pelk/".
        out += s.fromFolder ? FolderForStorage(path) + "/" : path;
    }
    return out.empty() ? std::string("(no storage open)") : out;
}

void StorageSet::Close() {
    strings_.Forget();
    for (StorageSlot& s : slots_) {
        sl::FileMapClose(s.map);
        s.fromFolder = false;
    }
}

bool StorageSet::StringsLoad(const char* entryName, const char* language) {
    // Forgotten first, so a failed load leaves no table loaded at all.
    strings_.Forget();
    CGLFileStorage2Entry e;
    if (!EntryOpen(e, entryName, false)) return false;
    return strings_.Load(e.Bytes(), language);
}

std::string LocalizedName(const char* name, const std::string& language) {
    const char* file = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '/') file = p + 1;
    }
    // The extension is searched for only in the file part, after the last dot: "x.tar.gz" with
    // "Eng" gives "x.tar.Eng.gz", while "a.b/c" gives "c.Eng".
    const char* dot = std::strrchr(file, '.');
    std::string stem = dot ? std::string(file, dot) : std::string(file);
    std::string ext = dot ? std::string(dot) : std::string();
    std::string out = stem + "." + language + ext;
    // An empty result tells callers to skip straight to the plain name.
    if (out.size() >= kMaxPath) return {};
    return out;
}

bool StorageEntryOpenLocalized(const sl::CSLFileMap& storage, const char* name,
                               const std::string& language, CGLFileStorage2Entry& entry) {
    std::string loc = LocalizedName(name, language);
    // The localized name has no folder part, so it is looked up at the storage's root.
    if (!loc.empty() && EntryFind(storage, loc.c_str(), entry)) return true;
    return EntryFind(storage, name, entry);
}

bool StorageSet::EntryOpen(CGLFileStorage2Entry& entry, const char* name, bool localized) const {
    entry.Clear();
    if (!name) return false;
    // The localized name is tried in every storage before the plain name is tried in any, so a
    // localized entry in pelk.stg wins over a plain one in Distr.stg.
    if (localized && strings_.Loaded()) {
        std::string loc = LocalizedName(name, strings_.CurrentLangName());
        if (!loc.empty()) {
            for (const StorageSlot& s : slots_) {
                if (s.map.IsOpen() && EntryFind(s.map, loc.c_str(), entry)) return true;
            }
        }
    }
    for (const StorageSlot& s : slots_) {
        if (s.map.IsOpen() && EntryFind(s.map, name, entry)) return true;
    }
    return false;
}

bool StorageSet::AnyFromFolder() const {
    for (const StorageSlot& s : slots_) {
        if (s.fromFolder && s.map.IsOpen()) return true;
    }
    return false;
}

StorageSet& TheStorageSet() {
    static StorageSet set;
    return set;
}

}  // namespace gl
