// Feeds arbitrary bytes to the settings store parser. Text it accepts must
// survive a round trip: its own formatting parses back to the same values.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    app::SettingsKey key;
    std::string err;
    if (!app::SettingsKey::Parse(text, &key, &err)) {
        if (err.empty() || !key.Values().empty()) __builtin_trap();
        return 0;
    }
    app::SettingsKey back;
    if (!app::SettingsKey::Parse(key.Format(), &back, &err)) __builtin_trap();
    if (back.Values().size() != key.Values().size()) __builtin_trap();
    for (size_t i = 0; i < key.Values().size(); ++i) {
        const app::StoreValue& a = key.Values()[i];
        const app::StoreValue& b = back.Values()[i];
        if (a.name != b.name || a.type != b.type || a.data != b.data) __builtin_trap();
        if (back.Find(a.name) != &b) __builtin_trap();
    }
    return 0;
}
