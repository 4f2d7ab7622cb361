#include "app/settings_values.h"

#include "app/settings_store.h"

namespace app {

namespace {

template <typename Change>
bool ChangeKey(const std::string& keyFile, std::string* err, Change change) {
    SettingsKey key;
    if (KeyFileRead(keyFile, &key) == KeyReadResult::kStuck) {
        if (err) *err = "the damaged settings store \"" + keyFile + "\" is left as it is";
        return false;
    }
    change(key);
    return KeyFileWrite(keyFile, key, err);
}

const StoreValue* FindIn(const std::string& keyFile, std::string_view name, SettingsKey* key) {
    if (KeyFileRead(keyFile, key) != KeyReadResult::kRead) return nullptr;
    const StoreValue* v = key->Find(name);
    return v && !v->data.empty() ? v : nullptr;
}

}  // namespace

bool ScriptValueSetString(const std::string& keyFile, std::string_view name, std::string_view text,
                          std::string* err) {
    return ChangeKey(keyFile, err, [&](SettingsKey& key) {
        key.SetString(name, text.empty() ? std::string_view("\0", 1) : text);
    });
}

bool ScriptValueSetInt(const std::string& keyFile, std::string_view name, int32_t value, std::string* err) {
    return ChangeKey(keyFile, err, [&](SettingsKey& key) { key.SetDword(name, static_cast<uint32_t>(value)); });
}

std::optional<std::string> ScriptValueGetString(const std::string& keyFile, std::string_view name) {
    SettingsKey key;
    const StoreValue* v = FindIn(keyFile, name, &key);
    if (!v) return std::nullopt;
    return v->data;
}

std::optional<int32_t> ScriptValueGetInt(const std::string& keyFile, std::string_view name) {
    SettingsKey key;
    const StoreValue* v = FindIn(keyFile, name, &key);
    if (!v || v->data.size() > 4) return std::nullopt;
    uint32_t n = 0;
    for (size_t i = 0; i < v->data.size(); ++i) {
        n |= static_cast<uint32_t>(static_cast<unsigned char>(v->data[i])) << (8 * i);
    }
    return static_cast<int32_t>(n);
}

}  // namespace app
