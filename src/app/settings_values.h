// Values that game scripts keep by name in the game's key of the settings
// store (the App functions RCfgStrSet, RCfgStrGet, RCfgIntSet, RCfgIntGet).
// The key is held in memory and read again only when its file changed; a
// setter changes the file under its lock and writes it back whole,
// atomically, so each value is on disk as soon as the call returns.
//
// `error` (optional) receives the errno of a passing failure (descriptors
// or memory used up, I/O error, interrupted call) and 0 otherwise; such a
// failure leaves the file untouched, and a getter then gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Stores `text` as a string value: exactly its bytes, no terminating zero;
// the empty text is stored as one zero byte; `utf8` marks the bytes as
// UTF-8 (otherwise they are 8-bit text). False with a reason in `err`
// and the errno in `error`; a wait for the store's lock ends early (EINTR)
// when the process is asked to end.
bool ScriptValueSetString(const std::string& keyFile, std::string_view name, std::string_view text,
                          std::string* err, int* error = nullptr, bool utf8 = false);
// Stores a 32-bit number (4 bytes, little-endian).
bool ScriptValueSetInt(const std::string& keyFile, std::string_view name, int32_t value, std::string* err,
                       int* error = nullptr);

// The bytes of a value of any type; nothing when it is missing or empty.
// `utf8` (optional) tells whether the store marks them as UTF-8 text.
std::optional<std::string> ScriptValueGetString(const std::string& keyFile, std::string_view name,
                                                int* error = nullptr, bool* utf8 = nullptr);
// A value of 1 to 4 bytes of any type as a little-endian number
// (zero-extended); nothing when it is missing, empty or longer.
std::optional<int32_t> ScriptValueGetInt(const std::string& keyFile, std::string_view name, int* error = nullptr);

}  // namespace app
