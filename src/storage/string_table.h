// The localized string table: every game text in every language, read in
// place from a storage entry ("strings.bin").
//
// Layout (32-bit little-endian): unused(8), keyCount, text tables offset,
// langCount, language names offset, then keyCount key records (offset,
// length) sorted by key length, then key text folded to lower case. Language
// names are 32-byte zero-terminated fields; each language has keyCount text
// records (offset, length).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/storage.h"

namespace gl {

constexpr size_t kStringTableHeaderSize = 24;
constexpr size_t kLangNameSize = 32;
// The first 8 bytes of a table whose texts are UTF-8; any other table's
// texts are Latin-1 (strtool writes "BFSTRTAB" there for those).
constexpr char kStringTableUtf8Mark[8] = {'B', 'F', 'S', 'T', 'R', 'U', 'T', '8'};

class StringTable {
public:
    // Takes a view of a table; false (and nothing loaded) when the data is
    // not a well-formed table: every record must lie inside the data.
    bool Load(std::string_view data, const char* language);
    void Forget();
    bool Loaded() const { return loaded_; }

    // Selects a language by name (case-insensitive); null or empty selects
    // language 0. False and no change when there is no such language.
    bool LangSelect(const char* name);
    uint32_t LangCount() const { return loaded_ ? langCount_ : 0; }
    uint32_t KeyCount() const { return loaded_ ? keyCount_ : 0; }
    uint32_t CurrentLang() const { return lang_; }
    std::string LangName(uint32_t index) const;
    std::string CurrentLangName() const { return loaded_ ? LangName(lang_) : std::string(); }

    // True when the table is marked as holding UTF-8 texts.
    bool Utf8() const;
    // Text of `key` in the current language, or nothing when missing.
    std::optional<std::string_view> Lookup(std::string_view key) const;
    // Key text and text of key index `k` in language `lang` (for tools).
    std::string_view KeyAt(uint32_t k) const;
    std::string_view TextAt(uint32_t lang, uint32_t k) const;

private:
    std::string_view data_;
    bool loaded_ = false;
    uint32_t keyCount_ = 0;
    uint32_t langCount_ = 0;
    uint32_t textTables_ = 0;
    uint32_t langNames_ = 0;
    uint32_t lang_ = 0;
};

// Order of key records: length first, then text with ASCII letters folded.
int CompareKeys(std::string_view a, std::string_view b);

// Builds a table. `texts[lang][key]` must have one text per key for every
// language; keys are sorted here. `utf8` marks the texts as UTF-8. Returns
// the bytes of the entry.
std::string BuildStringTable(const std::vector<std::string>& langNames,
                             const std::vector<std::string>& keys,
                             const std::vector<std::vector<std::string>>& texts, bool utf8 = false);

}  // namespace gl
