/*
 * Tracks up to eight pads in fixed numbered slots and turns each poll into events. A slot keeps
 * its number while its device id stays attached, and a new id takes the lowest free slot. Each
 * reading is compared with the slot's stored state to report button and axis changes. The first
 * used slot also supplies joystick keys. JoystickPollWithPads merges these with the real joystick
 * through the process-wide JoyMerge, which remembers each source's keys from the previous poll.
 * JoystickOnlySink filters the joystick's own events, so sinks hear only changes of the combined
 * state.
 */
#include "input/gamepad.h"

#include <algorithm>
#include <vector>

namespace input {

namespace {

// Joystick keys held by the first pad in the previous poll, and those the
// joystick itself held: the joystick state keeps their union.
struct JoyMerge {
    uint8_t fromPad = 0;
    uint8_t fromJoystick = 0;
};

// This is a function-local static: one merge state for the whole process, shared by every call.
JoyMerge& Merge() {
    static JoyMerge m;
    return m;
}

// Forwards the joystick's own changes unless the pad holds the key, which
// keeps the combined key pressed.
class JoystickOnlySink final : public JoyKeySink {
public:
    JoystickOnlySink(JoyKeySink* next, uint8_t padKeys) : next_(next), padKeys_(padKeys) {}
    void JoyKey(int key, bool pressed) override {
        // `key` is a bit index into the pad's key byte. A key held by the pad swallows the
        // joystick's change.
        if (next_ && !((padKeys_ >> key) & 1u)) next_->JoyKey(key, pressed);
    }

private:
    JoyKeySink* next_;
    uint8_t padKeys_;
};

}  // namespace

// -32768 / 32767 is about -1.00003, which is clamped to -1. 32767 gives exactly 1.
float PadAxisValue(int16_t raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

void PadSet::Poll(platform::PadDevice& dev, PadSink* sink) {
    dev.Update();
    const std::vector<int32_t> ids = dev.Attached();
    for (int p = 0; p < kPadSlots; ++p) {
        PadSlot& s = slots_[p];
        // A slot is freed only when its id is no longer attached, and its state is reset before
        // the removal event.
        if (!s.used || std::find(ids.begin(), ids.end(), s.id) != ids.end()) continue;
        s = PadSlot{};
        if (sink) sink->PadEvent(p, kPadEventRemoved, 0, 0.0f);
    }
    for (int32_t id : ids) {
        bool known = false;
        for (const PadSlot& s : slots_) known = known || (s.used && s.id == id);
        if (known) continue;
        PadSlot* free = std::find_if(std::begin(slots_), std::end(slots_), [](const PadSlot& s) { return !s.used; });
        // Surplus pads stay unassigned and are retried on later polls, once a slot frees up.
        if (free == std::end(slots_)) break;  // more pads than numbers: the rest wait
        free->used = true;
        free->id = id;
        free->name = dev.Name(id);
        if (sink) sink->PadEvent(static_cast<int>(free - slots_), kPadEventAdded, 0, 0.0f);
    }
    for (int p = 0; p < kPadSlots; ++p) {
        PadSlot& s = slots_[p];
        platform::PadReading r;
        // A failed Read keeps the old state and reports nothing for that pad.
        if (!s.used || !dev.Read(s.id, &r)) continue;
        const platform::PadReading old = s.state;
        s.state = r;
        if (!sink) continue;
        for (int b = 0; b < platform::kPadButtonCount; ++b) {
            const bool down = (r.buttons >> b) & 1u;
            // An event fires only when a button's bit differs from the previous reading.
            if (down != (((old.buttons >> b) & 1u) != 0)) sink->PadEvent(p, kPadEventButton, b, down ? 1.0f : 0.0f);
        }
        for (int a = 0; a < platform::kPadAxisCount; ++a) {
            if (r.axes[a] != old.axes[a]) sink->PadEvent(p, kPadEventAxis, a, PadAxisValue(r.axes[a]));
        }
    }
}

// Gaps count: with slots 0 and 3 used, the result is 4.
int PadSet::Numb() const {
    for (int p = kPadSlots; p > 0; --p) {
        if (slots_[p - 1].used) return p;
    }
    return 0;
}

const PadSlot* PadSet::Slot(int pad) const {
    if (pad < 0 || pad >= kPadSlots || !slots_[pad].used) return nullptr;
    return &slots_[pad];
}

uint8_t PadSet::JoyKeys() const {
    const PadSlot* first = nullptr;
    // The first pad is the lowest used slot, not the first one connected.
    for (const PadSlot& s : slots_) {
        if (s.used) {
            first = &s;
            break;
        }
    }
    if (!first) return 0;
    using namespace platform;
    const PadReading& r = first->state;
    auto held = [&](int b) { return ((r.buttons >> b) & 1u) != 0; };
    const float x = PadAxisValue(r.axes[kPadAxisLeftX]);
    const float y = PadAxisValue(r.axes[kPadAxisLeftY]);
    uint8_t keys = 0;
    // The d-pad and the left stick both give directions. The stick counts only beyond
    // kJoyThreshold, strictly, in either direction.
    if (held(kPadButtonDpadLeft) || x < -kJoyThreshold) keys |= 1u << kJoyLeft;
    if (held(kPadButtonDpadUp) || y < -kJoyThreshold) keys |= 1u << kJoyTop;
    if (held(kPadButtonDpadRight) || x > kJoyThreshold) keys |= 1u << kJoyRight;
    if (held(kPadButtonDpadDown) || y > kJoyThreshold) keys |= 1u << kJoyBottom;
    const int face[] = {kPadButtonA, kPadButtonB, kPadButtonX, kPadButtonY};
    for (int i = 0; i < 4; ++i) {
        // A, B, X and Y set four consecutive bits starting at kJoyBtn1.
        if (held(face[i])) keys |= static_cast<uint8_t>(1u << (kJoyBtn1 + i));
    }
    return keys;
}

void PadSet::Clear() {
    for (PadSlot& s : slots_) s = PadSlot{};
}

PadSet& ThePads() {
    static PadSet pads;
    return pads;
}

void JoystickPollWithPads(JoystickState* js, platform::JoystickDevice& dev, const PadSet& pads, JoyKeySink* sink) {
    JoyMerge& m = Merge();
    // Keys cleared since the last poll (activation, deactivation) count as
    // released for both sources, so a key still held is pressed anew.
    m.fromPad &= js->keyBits;
    m.fromJoystick &= js->keyBits;
    // The joystick starts from only its own previous keys, so JoystickPoll reports its changes
    // against those rather than against the merged bits.
    js->keyBits = m.fromJoystick;
    // This hides the joystick's changes to keys the pad held at the last poll, since the combined
    // key did not change.
    JoystickOnlySink own(sink, m.fromPad);
    JoystickPoll(js, dev, &own);
    m.fromJoystick = js->keyBits;
    const uint8_t padKeys = pads.JoyKeys();
    // Pad changes are compared with the pad's keys from the last poll and are reported unless the
    // joystick holds that key.
    for (int key = 0; key < kJoyKeyCount; ++key) {
        const bool now = (padKeys >> key) & 1u;
        const bool was = (m.fromPad >> key) & 1u;
        // A key the joystick holds stays pressed whatever the pad does.
        if (now != was && !((m.fromJoystick >> key) & 1u) && sink) sink->JoyKey(key, now);
    }
    m.fromPad = padKeys;
    // The stored state is the union, and the next poll masks both sources with it.
    js->keyBits = static_cast<uint8_t>(m.fromJoystick | m.fromPad);
}

}  // namespace input
