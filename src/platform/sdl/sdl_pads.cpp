// Gamepads through SDL's game-controller layer, and the virtual pads tests
// attach. Pads are polled once a frame: SDL's own events for them are
// turned off, so nothing piles up in its queue when no window pumps it
// (the headless backend).
#include <SDL.h>

#include <memory>

#include "platform/pad_device.h"

namespace platform {

namespace {

// The engine's numbering is SDL's.
static_assert(int{SDL_CONTROLLER_BUTTON_MAX} == int{kPadButtonCount} &&
              int{SDL_CONTROLLER_BUTTON_TOUCHPAD} == int{kPadButtonTouchpad});
static_assert(int{SDL_CONTROLLER_AXIS_MAX} == int{kPadAxisCount} &&
              int{SDL_CONTROLLER_AXIS_TRIGGERRIGHT} == int{kPadAxisTriggerRight});

struct OpenPad {
    int32_t id;
    SDL_GameController* controller;
};

// A test's pad: SDL's virtual joystick, opened so the test can move it.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
    uint16_t low = 0, high = 0;
};

// SDL calls this for a virtual pad's rumble requests. `user` is the VirtualPad that Attach put in
// the descriptor's userdata, and virtual_ keeps it alive through its unique_ptr, so the pointer
// stays valid as that vector grows. Returning 0 tells SDL the rumble was accepted.
int SDLCALL VirtualRumble(void* user, Uint16 low, Uint16 high) {
    auto* v = static_cast<VirtualPad*>(user);
    v->low = low;
    v->high = high;
    return 0;
}

class SdlPads final : public PadDevice, public PadTestControl {
public:
    // Runs once a frame. SDL_GameControllerUpdate refreshes the states that ignored events would
    // otherwise bring. The first loop closes pads SDL no longer reports attached: it erases
    // without advancing i, so the pad shifted into slot i is checked next. The second loop then
    // opens every game-controller device that is not open yet. Ids from Attached stay valid until
    // the next Update.
    void Update() override {
        if (!Init()) return;
        SDL_GameControllerUpdate();
        for (size_t i = 0; i < open_.size();) {
            if (SDL_GameControllerGetAttached(open_[i].controller)) {
                ++i;
                continue;
            }
            SDL_GameControllerClose(open_[i].controller);
            open_.erase(open_.begin() + static_cast<ptrdiff_t>(i));
        }
        const int n = SDL_NumJoysticks();
        for (int index = 0; index < n; ++index) {
            if (!SDL_IsGameController(index)) continue;
            const int32_t id = SDL_JoystickGetDeviceInstanceID(index);
            // A negative instance id means SDL gave none for that index. Find skips devices
            // already in open_, so each device is opened once.
            if (id < 0 || Find(id)) continue;
            if (SDL_GameController* c = SDL_GameControllerOpen(index)) open_.push_back({id, c});
        }
    }
    std::vector<int32_t> Attached() override {
        std::vector<int32_t> ids;
        for (const OpenPad& p : open_) ids.push_back(p.id);
        return ids;
    }
    // False for an id that is not open, including one closed by the last Update. The reading is
    // reset first, so buttons that are up leave their bits clear. Button b sets bit b: with button
    // 3 down, buttons holds 0x8.
    bool Read(int32_t id, PadReading* out) override {
        const OpenPad* p = Find(id);
        if (!p) return false;
        *out = PadReading{};
        for (int b = 0; b < kPadButtonCount; ++b) {
            if (SDL_GameControllerGetButton(p->controller, static_cast<SDL_GameControllerButton>(b))) {
                out->buttons |= 1u << b;
            }
        }
        for (int a = 0; a < kPadAxisCount; ++a) {
            out->axes[a] = SDL_GameControllerGetAxis(p->controller, static_cast<SDL_GameControllerAxis>(a));
        }
        return true;
    }
    std::string Name(int32_t id) override {
        const OpenPad* p = Find(id);
        const char* name = p ? SDL_GameControllerName(p->controller) : nullptr;
        // SDL may have no name for a pad; that case and an unknown id both give an empty string.
        return name ? name : "";
    }
    // True only when the pad is open and SDL accepted the rumble.
    bool Rumble(int32_t id, uint16_t low, uint16_t high, uint32_t ms) override {
        const OpenPad* p = Find(id);
        return p && SDL_GameControllerRumble(p->controller, low, high, ms) == 0;
    }
    // Returns how many mappings SDL added. It returns 0 for empty text, a failed start or an
    // error, because SDL's -1 is clamped to 0. The 1 passed with the RWops has SDL close it.
    int MappingsAdd(std::string_view text) override {
        if (!Init() || text.empty()) return 0;
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        const int n = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
        return n > 0 ? n : 0;
    }

    // PadTestControl
    int Attach(std::string* err) override {
        if (!Init()) {
            *err = SDL_GetError();
            return -1;
        }
        auto v = std::make_unique<VirtualPad>();
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = kPadAxisCount;
        desc.nbuttons = kPadButtonCount;
        // Every button and axis is enabled: for a count N, (1 << N) - 1 sets bits 0 to N-1, so 6
        // axes give 0x3F.
        desc.button_mask = (1u << kPadButtonCount) - 1;
        desc.axis_mask = (1u << kPadAxisCount) - 1;
        desc.name = "Brackenfold Virtual Pad";
        desc.userdata = v.get();
        desc.Rumble = VirtualRumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // If the open fails after the attach, the virtual device is detached again so it does not
        // remain as a stray joystick. v is then freed on return.
        if (index < 0 || !(v->joystick = SDL_JoystickOpen(index))) {
            *err = SDL_GetError();
            if (index >= 0) SDL_JoystickDetachVirtual(index);
            return -1;
        }
        virtual_.push_back(std::move(v));
        // Slots are never reused, because Detach only clears the joystick, so a test's pad numbers
        // stay stable.
        return static_cast<int>(virtual_.size() - 1);
    }
    bool ButtonSet(int pad, int button, bool down) override {
        VirtualPad* v = Virtual(pad);
        return v && button >= 0 && button < kPadButtonCount &&
               SDL_JoystickSetVirtualButton(v->joystick, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
    }
    bool AxisSet(int pad, int axis, int16_t value) override {
        VirtualPad* v = Virtual(pad);
        return v && axis >= 0 && axis < kPadAxisCount && SDL_JoystickSetVirtualAxis(v->joystick, axis, value) == 0;
    }
    // The instance id is read before closing, since SDL's device index may have moved since
    // Attach. The index is then found by scanning. Once joystick is null, Virtual(pad) returns
    // null, so later calls on this pad fail.
    bool Detach(int pad) override {
        VirtualPad* v = Virtual(pad);
        if (!v) return false;
        const SDL_JoystickID id = SDL_JoystickInstanceID(v->joystick);
        SDL_JoystickClose(v->joystick);
        v->joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) return SDL_JoystickDetachVirtual(index) == 0;
        }
        return false;
    }
    bool RumbleGet(int pad, uint16_t* low, uint16_t* high) override {
        VirtualPad* v = Virtual(pad);
        if (!v) return false;
        *low = v->low;
        *high = v->high;
        return true;
    }

private:
    // The start is attempted once. Later calls return the first result, even when it was a
    // failure.
    bool Init() {
        if (!tried_) {
            tried_ = true;
            // Whether the game listens while its window is in the background
            // is the engine's decision; and the headless backend has no
            // window to hold the focus.
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            // As for audio: SDL's event layer, started here without a
            // window, leaves the signals to the engine.
            const bool eventsBefore = SDL_WasInit(SDL_INIT_EVENTS) != 0;
            // The hint is set only when the event layer is not already running, since this start
            // brings it up. It is reset right afterwards so it only covers this start.
            if (!eventsBefore) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            if (!eventsBefore) SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
            if (ready_) {
                // Pad states come from SDL_GameControllerUpdate in Update instead.
                SDL_GameControllerEventState(SDL_IGNORE);
                SDL_JoystickEventState(SDL_IGNORE);
            }
        }
        return ready_;
    }
    const OpenPad* Find(int32_t id) const {
        for (const OpenPad& p : open_) {
            if (p.id == id) return &p;
        }
        return nullptr;
    }
    VirtualPad* Virtual(int pad) {
        // Null for a negative or out-of-range pad and for one already detached.
        if (pad < 0 || static_cast<size_t>(pad) >= virtual_.size() || !virtual_[size_t(pad)]->joystick) return nullptr;
        return virtual_[size_t(pad)].get();
    }

    std::vector<OpenPad> open_;
    std::vector<std::unique_ptr<VirtualPad>> virtual_;
    bool tried_ = false;
    bool ready_ = false;
};

// Pads and PadTest hand out this same object, so a virtual pad attached through PadTest appears in
// Attached after the next Update.
SdlPads& ThePads() {
    // Kept for the whole process, like the video backend.
    static SdlPads* const pads = new SdlPads;
    return *pads;
}

}  // namespace

PadDevice& Pads() { return ThePads(); }
PadTestControl& PadTest() { return ThePads(); }

}  // namespace platform
