#include "app/dev_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/app_host.h"
#include "app/cycle.h"
#include "app/host_devices.h"
#include "app/main_window.h"
#include "gfx/display_host.h"
#include "gfx/error_panel.h"
#include "input/vkeys.h"
#include "platform/clock.h"
#include "platform/folder_watch.h"
#include "platform/video.h"
#include "script/error_report.h"
#include "storage/folder_storage.h"

namespace app {

namespace {

// A save is taken as finished after this long without further changes.
constexpr uint32_t kQuietMs = 150;

struct DevState {
    std::unique_ptr<platform::FolderWatch> watch;
    bool changed = false;       // a change seen, waiting for the quiet time
    uint32_t lastChangeMs = 0;
    std::string firstChange;
    bool reloadPending = false;
    bool developing = false;
    std::string dismissed;      // the error text the player hid
    int swallowedKey = -1;      // the key that hid it, until released
    bool showingFailure = false;
    std::set<std::string> unwatchable;  // said once; not tried again every frame
    std::set<std::string> knownFolders;  // folders the game ran from in any pass
    std::string storageError;            // why the storages could not open, while waiting
};

DevState& State() {
    static DevState s;
    return s;
}

void WatchFolders(DevState& s) {
    if (!DevReloadEnabled()) return;
    if (!s.watch) {
        s.watch = std::make_unique<platform::FolderWatch>();
        s.watch->IgnoreSet(gl::FolderNameSkipped);
        s.watch->ChangeHookSet(gl::FolderStorageChanged);
    }
    for (const std::string& dir : gl::StorageFoldersInUse()) s.knownFolders.insert(dir);
    for (const std::string& dir : s.knownFolders) {
        if (s.watch->Watching(dir) || s.unwatchable.count(dir)) continue;
        if (!s.watch->Add(dir)) {
            s.unwatchable.insert(dir);
            std::fprintf(stderr, "brackenfold: cannot watch \"%s\" for changes; reload it by hand\n",
                         dir.c_str());
            continue;
        }
        // From now on a change in it is seen: its packed listing may be
        // kept for the next pass while nothing in it changes.
        gl::FolderStorageKeep(dir);
    }
}

// How long the failure screen waits between two frames when nothing
// happens, and how often it looks at the window meanwhile.
constexpr int kFailureFrameEveryMs = 1000;
constexpr int kFailureLookEveryMs = 50;

// Frames without a script: the error panel over a black frame. Nothing on
// it moves, so between frames it sleeps until a file in the watched
// folders changes, a window message comes or a second passes: the engine
// waiting for a fix takes next to no CPU.
class ErrorScreenHandlers : public CycleHandlers {
public:
    void Key(uint8_t, bool) override {}
    void MouseButton(int32_t, int32_t, int, bool) override {}
    void MouseMove(int32_t, int32_t) override {}
    void JoyKey(int, bool) override {}
    void Update(int32_t) override {
        if (frames_++ < 2) return;  // the panel is on screen first
        platform::FolderWatch* watch = State().watch.get();
        platform::WindowMessage msg;
        for (int waited = 0; waited < kFailureFrameEveryMs; waited += kFailureLookEveryMs) {
            if (PeekMessage(&msg) || EndRequested()) return;
            if (watch) {
                if (watch->Wait(kFailureLookEveryMs)) return;
            } else {
                platform::SleepMs(kFailureLookEveryMs);
            }
        }
    }
    void Render() override {}

private:
    int frames_ = 0;
};

}  // namespace

bool DevDeveloping() { return !gl::StorageFoldersInUse().empty(); }

bool DevReloadEnabled() {
    const char* v = std::getenv("BRACKENFOLD_RELOAD");
    return !(v && std::strcmp(v, "0") == 0);
}

void DevPassPrepare() {
    DevState& s = State();
    if (s.watch) s.watch->Poll();
    s.changed = false;
    s.reloadPending = false;
    s.dismissed.clear();
    s.unwatchable.clear();
    s.swallowedKey = -1;
}

void DevPassBegin() {
    DevState& s = State();
    s.developing = DevDeveloping();
    script::ErrorReportDeveloping(s.developing);
    if (s.developing) WatchFolders(s);
}

void DevPassEnd() { script::ErrorRepeatsFlush(); }

bool DevPoll() {
    DevState& s = State();
    if (s.reloadPending) return true;
    // A named storage opened from a folder during the pass counts too.
    if (!s.developing && DevDeveloping()) {
        s.developing = true;
        script::ErrorReportDeveloping(true);
    }
    if (!s.developing || !DevReloadEnabled()) return false;
    WatchFolders(s);
    if (!s.watch) return false;
    // The frame clock: real milliseconds, or virtual ones under
    // BRACKENFOLD_FRAME_MS, so a reload comes after the same frames each run.
    const uint32_t now = platform::Video().TimeMs();
    std::string what;
    bool saved = false;
    if (s.watch->Poll(&what, &saved)) {
        // The message names the file saved, not an editor's temporary one.
        if (!s.changed || saved) s.firstChange = what;
        s.changed = true;
        s.lastChangeMs = now;
        return false;
    }
    if (!s.changed || now - s.lastChangeMs < kQuietMs) return false;
    s.reloadPending = true;
    std::fprintf(stderr, "brackenfold: \"%s\" changed; reloading the game\n", s.firstChange.c_str());
    Host().flags &= ~kFlagCycleRunning;
    return true;
}

bool DevReloadPending() { return State().reloadPending; }

void DevFrameOverlay() {
    DevState& s = State();
    if (!s.developing) return;
    const std::string& text = s.storageError.empty() ? script::LastErrorText() : s.storageError;
    if (text.empty() || text == s.dismissed) return;
    const char* title = s.showingFailure ? "The game could not start - save a fix to reload"
                        : DevReloadEnabled() ? "Script error - a key hides this, saving a file reloads"
                                             : "Script error - a key hides this";
    gfx::ErrorPanelDraw(title, text);
}

bool DevKeyDown(uint8_t vkey, bool repeat) {
    DevState& s = State();
    if (vkey == input::VK_F12) {
        if (repeat) return false;
        const std::string& common = Host().commonDir;
        const std::string folder = (common.empty() ? std::string("./") : common) + "Screenshots/";
        if (!gfx::ScreenshotRequest(folder)) {
            std::fprintf(stderr, "brackenfold: no frame to save: the display is not open\n");
        }
        // The panel stays, so the saved frame shows the error too.
        return false;
    }
    if (!s.developing || s.showingFailure) return false;
    const std::string& text = script::LastErrorText();
    if (text.empty() || text == s.dismissed) return false;
    // The key hides the panel and goes no further: Escape or Enter meant for
    // the panel must not quit the game or start a level. Its release and
    // repeats are held back too.
    s.dismissed = text;
    s.swallowedKey = vkey;
    return true;
}

bool DevKeyUp(uint8_t vkey) {
    DevState& s = State();
    if (s.swallowedKey < 0 || vkey != s.swallowedKey) return false;
    s.swallowedKey = -1;
    return true;
}

bool DevKeyHeldBack(uint8_t vkey) { return State().swallowedKey == vkey; }

namespace {

// Keeps (or opens) the window showing the error until a saved file asks for
// a reload or the window is closed.
void ShowFailure(DevState& s) {
    if (!MainWindow()) {
        const Settings& st = Host().settings;
        if (!MainWindowCreate() ||
            !GfxDeviceCreate(*MainWindow(), st.fullScreen, st.colorDepth, false)) {
            return;
        }
    }
    std::fprintf(stderr, "brackenfold: waiting for a change in the game's folder to reload\n");
    s.dismissed.clear();
    ErrorScreenHandlers handlers;
    // The panel stays: a key does not hide the only thing on screen.
    s.showingFailure = true;
    RunFrameLoop(handlers);
    s.showingFailure = false;
}

}  // namespace

void DevShowMainFailure() {
    DevState& s = State();
    if (!s.developing || !DevReloadEnabled() || s.reloadPending) return;
    ShowFailure(s);
}

bool DevStoragesWait(const std::string& dataDir, const std::string& why) {
    DevState& s = State();
    if (!DevReloadEnabled()) return false;
    // Developing: the game ran from folders in an earlier pass (its folder
    // may be in the middle of being replaced), or a folder stands in for a
    // storage now (a half-saved string table source).
    for (const char* name : {"Distr.stg", "Game.stg", "pelk.stg"}) {
        const std::string folder = gl::FolderForStorage(dataDir + name);
        std::error_code ec;
        if (folder.empty() || !std::filesystem::is_directory(folder, ec)) continue;
        const std::string absolute = std::filesystem::absolute(folder, ec).lexically_normal().string();
        s.knownFolders.insert(ec ? folder : absolute);
    }
    if (s.knownFolders.empty()) return false;
    s.developing = true;
    script::ErrorReportDeveloping(true);
    WatchFolders(s);
    if (!s.watch) return false;
    s.storageError = "cannot start the game: " + why;
    ShowFailure(s);
    s.storageError.clear();
    return s.reloadPending;
}

}  // namespace app
