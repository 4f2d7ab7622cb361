// The settings store: each key is one human-readable text file of typed,
// named values (binary, string, 32-bit number). Value names are any bytes;
// they live inside the key file (escaped) and never become part of a path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

// kString holds 8-bit (Latin-1) text as before; kUtf8String ("utf8" in the
// file) marks text that is UTF-8, so stored files keep their meaning.
enum class ValueType : uint8_t { kBinary, kString, kDword, kUtf8String };

struct StoreValue {
    std::string name;  // any bytes, as first written
    ValueType type;
    std::string data;  // raw bytes; a dword is 4 bytes little-endian
};

// One key: values in the order they were first written. Names compare
// without regard to letter case (ASCII and Latin-1 letters), so "Level" and
// "level" are the same value.
class SettingsKey {
public:
    const StoreValue* Find(std::string_view name) const;
    void SetBinary(std::string_view name, std::string_view bytes);
    void SetString(std::string_view name, std::string_view bytes, bool utf8 = false);
    void SetDword(std::string_view name, uint32_t value);
    const std::vector<StoreValue>& Values() const { return values_; }

    // The file text of this key.
    std::string Format() const;
    // Reads file text. False with "line N: reason" in `err` on any fault;
    // `out` is then left empty.
    // Linear in the length of the text.
    static bool Parse(std::string_view text, SettingsKey* out, std::string* err);

private:
    void Set(std::string_view name, ValueType type, std::string data);
    std::vector<StoreValue> values_;
    // Case-folded name -> index into values_.
    std::unordered_map<std::string, size_t> index_;
};

// Case-insensitive comparison of value names (ASCII and Latin-1 letters).
bool ValueNamesEqual(std::string_view a, std::string_view b);

// The two roots of the store: the user's ($XDG_CONFIG_HOME, default
// ~/.config) and the system's ($BRACKENFOLD_SYSTEM_CONFIG, default /etc/xdg).
enum class StoreRoot { kUser, kSystem };
std::string StoreRootDir(StoreRoot root);

// The key path of a game that does not name itself, and the file of a key
// path below a root: "SOFTWARE\Falchery\pelk" becomes
// "<root>/Falchery/pelk.reg". GameKeyFile is the running game's key file
// (see game_identity.h).
extern const char kGameKeyPath[];
std::string KeyFilePath(const std::string& rootDir, std::string_view keyPath);
std::string GameKeyFile(StoreRoot root);

enum class KeyReadResult {
    kRead,      // the file was read
    kMissing,   // no file yet: an empty key
    kSetAside,  // unreadable or damaged: renamed aside, an empty key
    kStuck,     // unreadable and could not be renamed aside: an empty key
                // that must not be written over the damaged file
    kFailed,    // a passing failure (descriptors or memory used up, I/O
                // error, interrupted): an empty key; the file is left alone
                // and must not be written over
};

// Each key file is held in memory once read and read again only when the
// file on disk changed (another inode, size, modification or change time).

// Reads a key file into `key`. A damaged or unreadable file is renamed to
// "<file>.corrupt-<UTC date-time>" (kept for the player to inspect) and one
// line goes to stderr. A passing failure gives kFailed with its errno in
// `error` (when given) and moves nothing.
KeyReadResult KeyFileRead(const std::string& file, SettingsKey* key, int* error = nullptr);

// Calls `use` with the current content of the key file without copying it;
// an empty key unless the result is kRead. Same results as KeyFileRead.
KeyReadResult KeyFileView(const std::string& file, const std::function<void(const SettingsKey&)>& use,
                          int* error = nullptr);

// How long a change waits for another process holding the key's lock.
constexpr int kKeyLockWaitMs = 10000;

// Read-modify-write of a key file: under an exclusive lock on
// "<file>.lock", the file is brought up to date, `change` applied and the
// result written atomically (on disk when the call returns), so two
// processes changing different values both keep theirs. Temporary files of
// earlier writers that were killed are removed. The lock is waited for at
// most kKeyLockWaitMs (then ETIMEDOUT, nothing written); with
// `endOnSignal`, not at all once the process is asked to end (EINTR: a
// script's change gives way to the shutdown, whose own save still waits).
// A change that leaves an existing store's values as they were writes
// nothing (true, the file untouched). False with a one-line reason in
// `err`; `error` gets the errno of the failure (EIO when it has none, such as
// a damaged store that cannot be moved aside).
bool KeyFileChange(const std::string& file, const std::function<void(SettingsKey&)>& change, std::string* err,
                   int* error = nullptr, bool endOnSignal = false);

// Writes a key file atomically (the old content stays whole if anything
// fails), creating its folders, under the same lock as KeyFileChange. False
// with a one-line reason in `err`.
bool KeyFileWrite(const std::string& file, const SettingsKey& key, std::string* err, int* error = nullptr);

// Forgets every key file held in memory (tests).
void KeyFileCacheClear();

}  // namespace app
