/*
 * Reads and writes the values that game scripts keep by name in a settings key file. Every read
 * goes through KeyFileView with a lookup callback, and every write goes through KeyFileChange with
 * a setter callback. Both getters share Lookup, which treats a value with no bytes as missing. The
 * integer getter then decodes those bytes as little-endian.
 */
#include "app/settings_values.h"

#include "app/settings_store.h"

namespace app {

namespace {

// The bytes of a non-empty value, or nothing.
std::optional<std::string> Lookup(const std::string& keyFile, std::string_view name, int* error,
                                  bool* utf8 = nullptr) {
    std::optional<std::string> out;
    // Cleared first so the caller sees false when the value is missing, empty or the view fails.
    if (utf8) *utf8 = false;
    KeyFileView(
        keyFile,
        [&](const SettingsKey& key) {
            const StoreValue* v = key.Find(name);
            if (v && !v->data.empty()) {
                out = v->data;
                if (utf8) *utf8 = v->type == ValueType::kUtf8String;
            }
        },
        error);
    return out;
}

}  // namespace

bool ScriptValueSetString(const std::string& keyFile, std::string_view name, std::string_view text,
                          std::string* err, int* error, bool utf8) {
    return KeyFileChange(
        keyFile,
        [&](SettingsKey& key) { key.SetString(name, text.empty() ? std::string_view("\0", 1) : text, utf8); },
        err, error, true);
}

bool ScriptValueSetInt(const std::string& keyFile, std::string_view name, int32_t value, std::string* err,
                       int* error) {
    return KeyFileChange(
        keyFile, [&](SettingsKey& key) { key.SetDword(name, static_cast<uint32_t>(value)); }, err, error, true);
}

std::optional<std::string> ScriptValueGetString(const std::string& keyFile, std::string_view name, int* error,
                                                bool* utf8) {
    return Lookup(keyFile, name, error, utf8);
}

std::optional<int32_t> ScriptValueGetInt(const std::string& keyFile, std::string_view name, int* error) {
    std::optional<std::string> v = Lookup(keyFile, name, error);
    if (!v || v->size() > 4) return std::nullopt;
    uint32_t n = 0;
    // Byte i lands at bit 8*i, and the unsigned char cast stops bytes of 0x80 and above from
    // sign-extending. For example, bytes 34 12 give 0x1234 = 4660, and FF FF FF FF gives -1.
    for (size_t i = 0; i < v->size(); ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>((*v)[i])) << (8 * i);
    return static_cast<int32_t>(n);
}

}  // namespace app
