// Values that game scripts keep by name in the game's key of the settings
// store (the App functions RCfgStrSet, RCfgStrGet, RCfgIntSet, RCfgIntGet).
// Every call reads the key file and a setter writes it back whole,
// atomically, so each value is on disk as soon as the call returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Stores `text` as a string value: exactly its bytes, no terminating zero;
// the empty text is stored as one zero byte. False with a reason in `err`.
bool ScriptValueSetString(const std::string& keyFile, std::string_view name, std::string_view text,
                          std::string* err);
// Stores a 32-bit number (4 bytes, little-endian).
bool ScriptValueSetInt(const std::string& keyFile, std::string_view name, int32_t value, std::string* err);

// The bytes of a value of any type; nothing when it is missing or empty.
std::optional<std::string> ScriptValueGetString(const std::string& keyFile, std::string_view name);
// A value of 1 to 4 bytes of any type as a little-endian number
// (zero-extended); nothing when it is missing, empty or longer.
std::optional<int32_t> ScriptValueGetInt(const std::string& keyFile, std::string_view name);

}  // namespace app
