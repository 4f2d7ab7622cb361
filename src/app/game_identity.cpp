/*
 * Works out which game is running from its string table and keeps that identity for the process;
 * the store's key path, data folder and window class name all derive from it. GameIdentityProbe
 * peeks at the strings before the game starts, and updates only the identity and the window class
 * hint. GameIdentityRefresh reads the storages already open; when the identity changes, it resets
 * the settings and then loads them again.
 */
#include "app/game_identity.h"

#include <cstdio>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/settings_store.h"
#include "platform/store_file.h"
#include "platform/video.h"
#include "storage/storage_set.h"

namespace app {

namespace {

// The cleaned name keeps at most this many characters of the trimmed input.
constexpr size_t kNameMax = 64;

GameIdentity& Active() {
    static GameIdentity id;
    return id;
}

bool KeyFileExists(const std::string& file) {
    platform::FileIdentity fid;
    int error = 0;
    return platform::FileIdentityOf(file, &fid, &error) == platform::FileStatus::kOk;
}

}  // namespace

// Without a declared name every path falls back to fixed defaults; maker "Ash" and name "Fen" give
// "SOFTWARE\\Ash\\Fen".
std::string GameIdentity::KeyPath() const {
    return declared ? "SOFTWARE\\" + maker + "\\" + name : std::string(kGameKeyPath);
}

std::string GameIdentity::DataFolder() const { return declared ? maker + "/" + name : "Wendmark/Brackenfold"; }

std::string GameIdentity::WindowClass() const {
    return declared ? maker + "." + name : std::string(kWindowClassName);
}

std::string IdentityNameClean(std::string_view raw) {
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    std::string out;
    // Cutting comes before cleaning, so the cut can end on a space; that is why trailing spaces
    // are trimmed again after the loop. Example: "  a:b c  " becomes "a_b c".
    for (char c : raw.substr(0, kNameMax)) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                          c == '-' || c == '_' || c == '.';
        out += keep ? c : '_';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // "." and ".." and hidden folders: a name never starts with a dot.
    if (!out.empty() && out.front() == '.') out.front() = '_';
    return out;
}

// A missing name, or one that cleans to empty, gives the undeclared default; a missing or empty
// maker takes the name.
GameIdentity IdentityFromStrings(const gl::StringTable& strings) {
    GameIdentity id;
    auto name = strings.Lookup("StrGameName");
    if (!name) return id;
    id.name = IdentityNameClean(*name);
    if (id.name.empty()) return GameIdentity{};
    auto maker = strings.Lookup("StrGameMaker");
    id.maker = maker ? IdentityNameClean(*maker) : std::string();
    if (id.maker.empty()) id.maker = id.name;
    id.declared = true;
    return id;
}

const GameIdentity& ActiveIdentity() { return Active(); }

// The store's key file follows the identity in use (settings_store.h).
std::string GameKeyFile(StoreRoot root) { return KeyFilePath(StoreRootDir(root), ActiveIdentity().KeyPath()); }

void GameIdentityProbe(const std::string& dataDir) {
    gl::StorageSet& set = gl::TheStorageSet();
    std::string why;
    // The storages are opened only to read the names and are closed again at once.
    if (dataDir.empty() || !set.Open(dataDir, "strings.bin", "Eng", &why)) return;
    const GameIdentity id = IdentityFromStrings(set.Strings());
    set.Close();
    if (id == Active()) return;
    Active() = id;
    platform::WindowClassHint(id.WindowClass());
}

void GameIdentityRefresh() {
    gl::StorageSet& set = gl::TheStorageSet();
    const GameIdentity id = IdentityFromStrings(set.Strings());
    // The first call always gets past the early return, even with an unchanged identity, so the
    // window default below is applied once.
    static bool seen = false;
    const bool changed = !(id == Active());
    if (!changed && seen) return;
    seen = true;
    AppHost& h = Host();
    if (changed) {
        Active() = id;
        platform::WindowClassHint(id.WindowClass());
        // Nothing of another game's settings or scores carries over.
        h.settings = Settings{};
    }
    // Checked after any reset, so a game with no saved user store that runs from folders starts in
    // a window.
    const bool newStore = !KeyFileExists(GameKeyFile(StoreRoot::kUser));
    // A game being developed opens in a window; a shipped one keeps full
    // screen as its first default.
    if (newStore && set.AnyFromFolder()) h.settings.fullScreen = false;
    if (changed) SettingsLoad();
}

}  // namespace app
