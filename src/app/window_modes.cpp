#include "app/window_modes.h"

#include <cstdio>
#include <string>

#include "app/app_host.h"
#include "app/settings.h"
#include "app/settings_store.h"
#include "app/settings_values.h"
#include "gfx/display_host.h"

namespace app {

namespace {

// Smaller windows are not worth restoring: the player meant a game window.
constexpr int32_t kPlaceMinW = kClientWidth / 4;
constexpr int32_t kPlaceMinH = kClientHeight / 4;

void PutI32(std::string* out, int32_t v) {
    for (int i = 0; i < 4; ++i) *out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

int32_t GetI32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

}  // namespace

void FullScreenToggle() {
    Settings& s = Host().settings;
    const bool full = !s.fullScreen;
    FullScreenRequest(&s, full, 0);
    gfx::GfxModeSwitch(full, 0);
    SettingsSave();
}

bool WindowPlaceRecall(ClientPlacement* place, const platform::DisplayMode& desktop) {
    std::optional<std::string> v = ScriptValueGetString(GameKeyFile(StoreRoot::kUser), kWindowPlaceValue);
    if (!v || v->size() != 16) return false;
    const int32_t x = GetI32(*v, 0), y = GetI32(*v, 4), w = GetI32(*v, 8), h = GetI32(*v, 12);
    // A desktop that shrank since (another screen, another resolution)
    // must still show the whole window.
    if (w < kPlaceMinW || h < kPlaceMinH || x < 0 || y < 0 || int64_t{x} + w > desktop.width ||
        int64_t{y} + h > desktop.height) {
        return false;
    }
    place->x = x;
    place->y = y;
    place->width = w;
    place->height = h;
    return true;
}

void WindowPlaceKeep(const platform::WindowInfo& info, const ClientPlacement& created,
                     const platform::DisplayMode& desktop) {
    if (info.fullScreen || info.minimized || info.width < kPlaceMinW || info.height < kPlaceMinH) return;
    if (!created.fullScreen && info.x == created.x && info.y == created.y && info.width == created.width &&
        info.height == created.height) {
        return;
    }
    const bool standard = info.width == kClientWidth && info.height == kClientHeight &&
                          info.x == desktop.width / 2 - kClientWidth / 2 &&
                          info.y == desktop.height / 2 - kClientHeight / 2;
    const std::string file = GameKeyFile(StoreRoot::kUser);
    std::string bytes;
    for (int32_t v : {info.x, info.y, info.width, info.height}) PutI32(&bytes, v);
    const std::optional<std::string> stored = ScriptValueGetString(file, kWindowPlaceValue);
    // Nothing to store for the standard place (the next window starts there
    // anyway) unless it replaces a place stored before; an empty value
    // counts as no place.
    if (standard ? !stored : stored == bytes) return;
    std::string err;
    const bool ok = KeyFileChange(
        file, [&](SettingsKey& key) { key.SetBinary(kWindowPlaceValue, standard ? std::string() : bytes); }, &err);
    if (!ok) std::fprintf(stderr, "brackenfold: the window's place was not saved: %s\n", err.c_str());
}

}  // namespace app
