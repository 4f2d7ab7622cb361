// The storage set: "Distr.stg", "Game.stg" and "pelk.stg" in search order,
// the string table loaded from it, and entry lookup with localized names.
#pragma once

#include <array>
#include <string>

#include "storage/file_map.h"
#include "storage/storage.h"
#include "storage/string_table.h"

namespace gl {

struct StorageSlot {
    const char* fileName;
    bool required;
    sl::CSLFileMap map;
    bool fromFolder;  // packed in memory from a folder (see folder_storage.h)
};

class StorageSet {
public:
    static constexpr size_t kCount = 3;

    StorageSet();
    // Opens the three storages from `folder` (ending in '/'; a missing file
    // is replaced by the folder of its name without ".stg"), then loads the
    // string table `stringsName` in `language`. False when the required
    // storage, the table or the language is missing; `why` says which.
    bool Open(const std::string& folder, const char* stringsName, const char* language,
              std::string* why = nullptr);
    // Forgets the string table, then closes every slot.
    void Close();

    StringTable& Strings() { return strings_; }
    const StringTable& Strings() const { return strings_; }
    const StorageSlot& Slot(size_t i) const { return slots_[i]; }

    // Loads the string table from `entryName` (plain names only).
    bool StringsLoad(const char* entryName, const char* language);

    // Finds `name` across the set; with `localized`, the name localized to
    // the current language is tried in every storage first.
    bool EntryOpen(CGLFileStorage2Entry& entry, const char* name, bool localized) const;
    // True while any of the three storages comes from a folder.
    bool AnyFromFolder() const;
    // The folder the storages were opened from (ending in '/').
    const std::string& Folder() const { return folder_; }
    // Where entries are looked for, for messages: each open storage as
    // "DIR/pelk.stg" or "DIR/pelk/" (a folder), in search order.
    std::string Describe() const;

private:
    std::array<StorageSlot, kCount> slots_;
    StringTable strings_;
    std::string folder_;
};

// "Gfx\Title.png" with "Eng" gives "Title.Eng.png": the folder part is
// dropped and the language goes before the extension. Empty when the result
// would exceed 260 characters.
std::string LocalizedName(const char* name, const std::string& language);

// Looks `name` up in one storage, localized variant first.
bool StorageEntryOpenLocalized(const sl::CSLFileMap& storage, const char* name,
                               const std::string& language, CGLFileStorage2Entry& entry);

// The process-wide storage set.
StorageSet& TheStorageSet();

}  // namespace gl
