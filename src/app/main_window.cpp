/*
 * Creates and destroys the main window, chooses its placement and caption, and feeds window
 * messages one at a time through a one-message lookahead. All state sits in one function-local
 * WindowState. PeekMessage fills the lookahead from the video backend's queue, or, when that is
 * empty and a check is due, from another instance's restore request. RemoveMessage consumes it,
 * and DispatchMessage passes a message to WindowProc. Dispatch does nothing until MainWindowCreate
 * has made a window.
 */
#include "app/main_window.h"

#include <memory>
#include <optional>

#include "app/app_host.h"
#include "app/cycle.h"
#include "app/dev_loop.h"
#include "app/game_identity.h"
#include "app/window_modes.h"
#include "app/window_proc.h"
#include "gfx/display_host.h"
#include "input/vkeys.h"
#include "platform/clock.h"
#include "platform/single_instance.h"
#include "storage/storage_set.h"

namespace app {

namespace {

// lookahead holds a peeked message until RemoveMessage; created is handed with the window's final
// info to WindowPlaceKeep on destroy.
struct WindowState {
    std::unique_ptr<platform::Window> window;
    platform::InstanceServer instance;
    std::optional<platform::WindowMessage> lookahead;
    bool instanceChecked = false;
    ClientPlacement created;  // where the window was made
    uint32_t lastInstanceCheck = 0;
};

constexpr uint32_t kInstanceCheckMs = 20;

WindowState& State() {
    static WindowState s;
    return s;
}

// Another instance's request is looked for when the queue is empty, at
// most every few milliseconds: a person is waiting, not a frame.
bool InstanceRequestDue(WindowState& s) {
    if (!s.instance.Listening()) return false;
    const uint32_t now = platform::TickMs();
    // Unsigned subtraction stays right across tick wraparound: last 0xFFFFFFF0 and now 0x4 give
    // 20, so a check is due.
    if (s.instanceChecked && now - s.lastInstanceCheck < kInstanceCheckMs) return false;
    s.instanceChecked = true;
    s.lastInstanceCheck = now;
    return true;
}

bool DesktopFits(const platform::DisplayMode& d) {
    const bool depthOk = d.bitsPerPixel == 16 || d.bitsPerPixel == 24 || d.bitsPerPixel == 32;
    return d.width >= kClientWidth && d.height >= kClientHeight && depthOk;
}

}  // namespace

ClientPlacement ChoosePlacement(Settings* settings, const platform::DisplayMode* desktop) {
    // A windowed setting becomes full screen, written back into settings, when the desktop is
    // unreadable (null) or too small or of another depth.
    if (!settings->fullScreen && !(desktop && DesktopFits(*desktop))) settings->fullScreen = true;
    ClientPlacement p;
    p.fullScreen = settings->fullScreen;
    if (p.fullScreen) {
        // With no readable desktop, full screen takes the client size.
        p.width = desktop ? desktop->width : kClientWidth;
        p.height = desktop ? desktop->height : kClientHeight;
        return p;
    }
    // Only reached when the desktop fits, so desktop is non-null; with a 1920-wide desktop and an
    // 800-wide client, x = 960 - 400 = 560.
    p.x = desktop->width / 2 - kClientWidth / 2;
    p.y = desktop->height / 2 - kClientHeight / 2;
    p.width = kClientWidth;
    p.height = kClientHeight;
    return p;
}

std::string MainWindowCaption() {
    const gl::StringTable& t = gl::TheStorageSet().Strings();
    auto text = t.Lookup("StrMainWndTitle");
    // A missing caption string gives an empty title.
    if (!text) return std::string();
    if (!t.Utf8()) return std::string(*text);
    // A UTF-8 table's caption as the Latin-1 the window takes: characters
    // beyond Latin-1 become '?'.
    std::string out;
    const std::string_view s = *text;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if (len == 2 && i + 1 < s.size()) {
            // For example "é" (C3 A9) gives (0x03 << 6) | 0x29 = 0xE9, which fits Latin-1.
            const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            out += cp <= 0xFF ? char(cp) : '?';
        } else {
            // Three- and four-byte sequences, and a two-byte lead with no byte after it, become
            // '?'.
            out += len == 1 ? char(c) : '?';
        }
        i += len;
    }
    return out;
}

bool MainWindowCreate() {
    AppHost& h = Host();
    platform::VideoBackend& video = platform::Video();
    platform::DisplayMode desktop;
    const bool readable = video.DesktopMode(&desktop);
    ClientPlacement place = ChoosePlacement(&h.settings, readable ? &desktop : nullptr);
    // A windowed placement may be replaced by a remembered one for this desktop.
    if (!place.fullScreen) WindowPlaceRecall(&place, desktop);

    platform::WindowDesc desc;
    desc.title = MainWindowCaption();
    desc.className = ActiveIdentity().WindowClass();
    desc.x = place.x;
    desc.y = place.y;
    desc.width = place.width;
    desc.height = place.height;
    desc.fullScreen = place.fullScreen;
    desc.openGL = gfx::GfxWindowWantsOpenGL();
    desc.logicalWidth = kClientWidth;
    desc.logicalHeight = kClientHeight;

    // Input state and queued messages are dropped before the window is made, so nothing from an
    // earlier window reaches it.
    h.flags = 0;
    h.mouseButtons = 0;
    input::KeyBitsClear(h.keyBits);
    WindowState& s = State();
    s.lookahead.reset();
    video.DiscardMessages();
    s.window = video.CreateWindow(desc);
    s.created = place;
    h.mainWnd = s.window.get();
    h.flags |= kFlagCycleRunning | kFlagWindowActive;
    if (!s.window) return false;

    MouseReread(&h, s.window.get());
    if (video.MousePresent()) h.flags |= kFlagMousePresent;
    input::KeyBitsClear(h.keyBits);
    s.window->Raise();
    // A second window of the same class and caption (another process)
    // leaves this one unnamed; the first keeps answering.
    s.instance.Listen(platform::InstanceName(desc.className, desc.title));
    // The next PeekMessage checks for an instance request at once.
    s.instanceChecked = false;
    return true;
}

void MainWindowDestroy() {
    WindowState& s = State();
    // Closed first so no restore request is taken for a window being torn down.
    s.instance.Close();
    Host().mainWnd = nullptr;
    platform::DisplayMode desktop;
    // Placement is kept only when the window exists and the desktop mode can be read.
    if (s.window && platform::Video().DesktopMode(&desktop)) WindowPlaceKeep(s.window->Info(), s.created, desktop);
    if (s.window) {
        s.window->Show(false);
        // Moved out so MainWindow already returns null while the window is destroyed.
        std::unique_ptr<platform::Window> w = std::move(s.window);
        w.reset();
        // Messages queued for the window die with it.
        platform::Video().DiscardMessages();
    }
    // A message peeked from the old window is not delivered afterwards.
    s.lookahead.reset();
}

platform::Window* MainWindow() { return State().window.get(); }

// Returns the same message on every call until RemoveMessage; the backend queue comes before
// instance requests.
bool PeekMessage(platform::WindowMessage* msg) {
    WindowState& s = State();
    if (!s.lookahead) {
        platform::WindowMessage m;
        if (platform::Video().PollMessage(&m)) {
            s.lookahead = m;
        } else if (InstanceRequestDue(s) && s.instance.TakeRequest()) {
            s.lookahead = platform::WindowMessage::Of(platform::MessageType::kRestoreRequest);
        }
    }
    if (!s.lookahead) return false;
    *msg = *s.lookahead;
    return true;
}

void RemoveMessage() { State().lookahead.reset(); }

void WaitForMessage() {
    platform::WindowMessage m;
    // The wait is sliced so requests from a second instance are seen too.
    while (!PeekMessage(&m)) {
        // Returns on a message within a 100 ms slice or on an end request; the caller peeks again.
        if (platform::Video().WaitMessage(100) || EndRequested()) return;
        // A game's folder saved while the window is in the background.
        if (DevPoll()) return;
    }
}

void DispatchMessage(const platform::WindowMessage& msg, CycleHandlers* handlers) {
    if (!State().window) return;
    // Built once; window is a lambda so it always reads the current window, while handlers are
    // reset on each call.
    static WindowContext ctx = [] {
        WindowContext c;
        c.host = &Host();
        c.window = [] { return MainWindow(); };
        c.clock = &platform::Video();
        return c;
    }();
    ctx.handlers = handlers;
    WindowProc(ctx, msg);
}

}  // namespace app
