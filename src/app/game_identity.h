// Who the running game is. A game names itself once, in its string table:
// "StrGameName" (required) and "StrGameMaker" (optional, the name is used
// when missing). The settings store (and with it the high-score table), the
// shared data folder (and the screenshots in it), the window class and the
// single-instance check then use these names, so games made with the engine
// never share their stored data. A game that names nothing keeps the
// engine's original names: key "SOFTWARE\Falchery\pelk", data folder
// "Wendmark/Brackenfold", window class "BrackenfoldWindowClass".
#pragma once

#include <string>
#include <string_view>

namespace gl {
class StringTable;
}

namespace app {

struct GameIdentity {
    bool declared = false;
    std::string maker;  // folder-safe names; empty when not declared
    std::string name;

    // "SOFTWARE\<maker>\<name>": the key of the settings store.
    std::string KeyPath() const;
    // "<maker>/<name>": the shared data folder below $XDG_DATA_HOME.
    std::string DataFolder() const;
    // The window class: names the window to the desktop and, with the
    // caption, the single-instance check.
    std::string WindowClass() const;
    bool operator==(const GameIdentity&) const = default;
};

// A declared name made safe as one folder or file name: ASCII letters,
// digits, space, '-', '_' and '.' are kept, anything else becomes '_';
// leading and trailing spaces go, a leading '.' becomes '_', and at most 64
// bytes are kept. Empty when nothing is left.
std::string IdentityNameClean(std::string_view raw);

// The identity a string table declares (current language).
GameIdentity IdentityFromStrings(const gl::StringTable& strings);

// The identity in use; the undeclared one until a game's storages name
// another.
const GameIdentity& ActiveIdentity();

// Before the first settings are read: opens the storages in `dataDir` only
// to learn the identity they declare, and takes it, so the first pass reads
// the game's own settings store (never the engine's default one). Nothing
// happens when the storages cannot be opened (the pass says why).
void GameIdentityProbe(const std::string& dataDir);

// After the storages of a pass opened: takes the identity they declare.
// When it differs from the one in use, the settings of the old one are
// dropped and the new game's are loaded; a game run from folders whose
// settings store does not exist yet starts windowed.
void GameIdentityRefresh();

}  // namespace app
