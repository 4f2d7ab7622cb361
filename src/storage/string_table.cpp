/*
 * Reads and writes the string table format. Load checks the header and every key and text record
 * once against the data, then keeps only a view of it, so KeyAt, TextAt and Lookup read records
 * without further bounds checks; the bytes must stay valid while the table is loaded. Lookup
 * binary-searches key records in CompareKeys order, the order BuildStringTable sorts them into, so
 * the two must keep agreeing.
 */
#include "storage/string_table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace gl {

namespace {

inline unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Tests len against what is left after off rather than computing off + len, so large values cannot
// wrap: size 100, off 90, len 20 fails since 20 > 10.
bool RangeOk(std::string_view d, uint64_t off, uint64_t len) {
    return off <= d.size() && len <= d.size() - off;
}

const uint8_t* At(std::string_view d, size_t off) {
    return reinterpret_cast<const uint8_t*>(d.data()) + off;
}

void PutU32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Shorter keys sort first, so "b" comes before "aa"; equal lengths compare byte by byte with only
// A to Z folded, so "ABC" equals "abc".
int CompareKeys(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool StringTable::Utf8() const {
    return loaded_ && data_.size() >= 8 && std::memcmp(data_.data(), kStringTableUtf8Mark, 8) == 0;
}

bool StringTable::Load(std::string_view data, const char* language) {
    // Forgotten first, so a failed load leaves nothing loaded even when a table was loaded before.
    Forget();
    if (data.size() < kStringTableHeaderSize) return false;
    uint32_t keyCount = ReadU32(At(data, 8));
    uint32_t textTables = ReadU32(At(data, 12));
    uint32_t langCount = ReadU32(At(data, 16));
    uint32_t langNames = ReadU32(At(data, 20));
    // Counts widen to 64 bits before multiplying, so keyCount * 8 cannot wrap in 32-bit
    // arithmetic.
    uint64_t recBytes = uint64_t{keyCount} * 8;
    if (!RangeOk(data, kStringTableHeaderSize, recBytes)) return false;
    if (!RangeOk(data, langNames, uint64_t{langCount} * kLangNameSize)) return false;
    if (!RangeOk(data, textTables, recBytes * langCount)) return false;
    // Every key and text record must point inside the data, so lookups never
    // need to check again.
    for (uint32_t k = 0; k < keyCount; ++k) {
        const uint8_t* r = At(data, kStringTableHeaderSize + size_t{k} * 8);
        if (!RangeOk(data, ReadU32(r), ReadU32(r + 4))) return false;
    }
    // Text records are language-major: keyCount records for language 0, then for language 1, and
    // so on.
    for (uint64_t i = 0; i < uint64_t{keyCount} * langCount; ++i) {
        const uint8_t* r = At(data, textTables + i * 8);
        if (!RangeOk(data, ReadU32(r), ReadU32(r + 4))) return false;
    }
    data_ = data;
    keyCount_ = keyCount;
    langCount_ = langCount;
    textTables_ = textTables;
    langNames_ = langNames;
    lang_ = 0;
    // loaded_ is set before LangSelect because it refuses an unloaded table; an unknown language
    // or a table with zero languages makes the whole load fail.
    loaded_ = true;
    if (!LangSelect(language)) {
        Forget();
        return false;
    }
    return true;
}

void StringTable::Forget() {
    data_ = {};
    loaded_ = false;
    keyCount_ = langCount_ = textTables_ = langNames_ = lang_ = 0;
}

std::string StringTable::LangName(uint32_t index) const {
    if (!loaded_ || index >= langCount_) return {};
    const char* p = data_.data() + langNames_ + size_t{index} * kLangNameSize;
    // strnlen stops at the 32-byte field's end, so a name without a zero ends there.
    return std::string(p, strnlen(p, kLangNameSize));
}

bool StringTable::LangSelect(const char* name) {
    if (!loaded_ || langCount_ == 0) return false;
    if (!name || !*name) {
        lang_ = 0;
        return true;
    }
    for (uint32_t i = 0; i < langCount_; ++i) {
        if (strcasecmp(LangName(i).c_str(), name) == 0) {
            lang_ = i;
            return true;
        }
    }
    return false;
}

std::string_view StringTable::KeyAt(uint32_t k) const {
    if (!loaded_ || k >= keyCount_) return {};
    const uint8_t* r = At(data_, kStringTableHeaderSize + size_t{k} * 8);
    return data_.substr(ReadU32(r), ReadU32(r + 4));
}

std::string_view StringTable::TextAt(uint32_t lang, uint32_t k) const {
    if (!loaded_ || k >= keyCount_ || lang >= langCount_) return {};
    // Record index is lang * keyCount + k: with 3 keys, language 1 and key 2 give record 5, at
    // textTables_ + 40.
    const uint8_t* r = At(data_, textTables_ + (uint64_t{lang} * keyCount_ + k) * 8);
    return data_.substr(ReadU32(r), ReadU32(r + 4));
}

std::optional<std::string_view> StringTable::Lookup(std::string_view key) const {
    if (!loaded_) return std::nullopt;
    uint32_t lo = 0, hi = keyCount_;
    while (lo < hi) {
        // Searches [lo, hi); mid is taken from the difference so lo + hi cannot overflow.
        uint32_t mid = lo + (hi - lo) / 2;
        int c = CompareKeys(key, KeyAt(mid));
        if (c == 0) return TextAt(lang_, mid);
        if (c < 0) hi = mid; else lo = mid + 1;
    }
    return std::nullopt;
}

std::string BuildStringTable(const std::vector<std::string>& langNames,
                             const std::vector<std::string>& keys,
                             const std::vector<std::vector<std::string>>& texts, bool utf8) {
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than keys so each text follows its key; keys that compare equal keep
    // their input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return CompareKeys(keys[a], keys[b]) < 0;
    });
    const uint32_t keyCount = static_cast<uint32_t>(keys.size());
    const uint32_t langCount = static_cast<uint32_t>(langNames.size());
    // Header, key records, language names and text records come first, then key bytes, then texts:
    // with 2 keys and 2 languages, names start at 40, text records at 104 and string bytes at 136.
    size_t langNamesOff = kStringTableHeaderSize + size_t{keyCount} * 8;
    size_t tablesOff = langNamesOff + size_t{langCount} * kLangNameSize;
    size_t textOff = tablesOff + size_t{langCount} * keyCount * 8;

    std::string out(textOff, '\0');
    std::memcpy(out.data(), utf8 ? kStringTableUtf8Mark : "BFSTRTAB", 8);
    PutU32(out, 8, keyCount);
    PutU32(out, 12, static_cast<uint32_t>(tablesOff));
    PutU32(out, 16, langCount);
    PutU32(out, 20, static_cast<uint32_t>(langNamesOff));
    for (uint32_t l = 0; l < langCount; ++l) {
        // At most 31 bytes are copied into the zero-filled field, so each name stays
        // zero-terminated.
        std::memcpy(out.data() + langNamesOff + l * kLangNameSize, langNames[l].data(),
                    std::min(langNames[l].size(), kLangNameSize - 1));
    }
    for (uint32_t i = 0; i < keyCount; ++i) {
        const std::string& k = keys[order[i]];
        PutU32(out, kStringTableHeaderSize + i * 8, static_cast<uint32_t>(out.size()));
        PutU32(out, kStringTableHeaderSize + i * 8 + 4, static_cast<uint32_t>(k.size()));
        out += k;
    }
    for (uint32_t l = 0; l < langCount; ++l) {
        for (uint32_t i = 0; i < keyCount; ++i) {
            const std::string& t = texts[l][order[i]];
            size_t rec = tablesOff + (size_t{l} * keyCount + i) * 8;
            PutU32(out, rec, static_cast<uint32_t>(out.size()));
            PutU32(out, rec + 4, static_cast<uint32_t>(t.size()));
            out += t;
        }
    }
    return out;
}

}  // namespace gl
