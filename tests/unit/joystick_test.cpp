// Joystick opening, scaling and key events over a scripted device.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/joystick.h"

namespace {

// Device whose behaviour the test sets: how many sticks are attached, whether it answers, the
// ranges Open reports and the reading Query returns.
class ScriptedDevice : public platform::JoystickDevice {
public:
    uint32_t Count() override { return count; }
    bool Open(uint32_t index, platform::JoystickCaps* c) override {
        // Open succeeds only for an index below count on a device that answers; on failure caps is
        // left untouched.
        opened = index < count && answers;
        if (opened) *c = caps;
        return opened;
    }
    // Query fails once the device is closed or stops answering, which lets tests check what
    // JoystickPoll keeps.
    bool Query(platform::JoystickReading* out) override {
        if (!opened || !answers) return false;
        *out = reading;
        return true;
    }
    void Close() override { opened = false; }

    uint32_t count = 1;
    bool answers = true;
    bool opened = false;
    // Ranges are given as x min, x max, y min, y max; the default is the full signed 16-bit span.
    platform::JoystickCaps caps{-32768, 32767, -32768, 32767};
    platform::JoystickReading reading;
};

// Records each key event as (key, pressed) in arrival order.
class Events : public input::JoyKeySink {
public:
    void JoyKey(int key, bool pressed) override { got.emplace_back(key, pressed); }
    std::vector<std::pair<int, bool>> got;
};

TEST(Joystick, OpensWithCentreAndScaleFromTheRanges) {
    ScriptedDevice dev;
    input::JoystickState js;
    input::JoystickOpen(&js, dev, 0);
    ASSERT_TRUE(js.present);
    EXPECT_EQ(js.xCenter, -1);  // -32768 + 65535 / 2
    EXPECT_FLOAT_EQ(js.xScale, 2.0f / 65535.0f);
    // Readings are x, y, buttons. 32767 gives (32767 + 1) * 2 / 65535 ≈ 1.00002 and -32768 gives
    // -32767 * 2 / 65535 ≈ -0.99998, both within 1e-4 of the ends.
    dev.reading = {32767, -32768, 0};
    input::JoystickPoll(&js, dev, nullptr);
    EXPECT_NEAR(js.x, 1.0f, 1e-4);
    EXPECT_NEAR(js.y, -1.0f, 1e-4);
}

TEST(Joystick, AbsentDevicesAndUnusableRanges) {
    struct Case {
        uint32_t count;
        uint32_t id;
        bool answers;
        platform::JoystickCaps caps;
    };
    // Every way of failing to open must leave present false and keyBits cleared.
    const Case cases[] = {
        {0, 0, true, {0, 8, 0, 8}},  // nothing attached
        {1, 1, true, {0, 8, 0, 8}},  // device number past the last
        {1, 0, false, {0, 8, 0, 8}},  // does not answer
        {1, 0, true, {5, 5, 0, 8}},  // empty x range
        {1, 0, true, {0, 8, 9, 1}},  // reversed y range
    };
    for (const Case& c : cases) {
        ScriptedDevice dev;
        dev.count = c.count;
        dev.answers = c.answers;
        dev.caps = c.caps;
        input::JoystickState js;
        // keyBits starts at 0xFF so that a failed Open has to clear it itself.
        js.keyBits = 0xFF;
        input::JoystickOpen(&js, dev, c.id);
        EXPECT_FALSE(js.present);
        EXPECT_EQ(js.keyBits, 0);
        Events ev;
        // Buttons 15 would press keys on an open stick, but a stick that is not present must
        // report nothing.
        dev.reading = {0, 0, 15};
        input::JoystickPoll(&js, dev, &ev);
        EXPECT_TRUE(ev.got.empty());
    }
}

TEST(Joystick, ThresholdIsStrict) {
    ScriptedDevice dev;
    dev.caps = {0, 8, 0, 8};  // centre 4, scale 0.25: raw 1 is exactly -0.75
    input::JoystickState js;
    input::JoystickOpen(&js, dev, 0);
    const struct {
        int32_t x, y;
        uint8_t bits;
    } cases[] = {{1, 4, 0}, {0, 4, 0x01}, {7, 4, 0}, {8, 4, 0x04}, {4, 1, 0}, {4, 0, 0x02}, {4, 7, 0}, {4, 8, 0x08}};
    for (const auto& c : cases) {
        dev.reading = {c.x, c.y, 0};
        input::JoystickPoll(&js, dev, nullptr);
        EXPECT_EQ(js.keyBits, c.bits) << c.x << "," << c.y;
    }
}

TEST(Joystick, EventsForChangesOnlyInKeyOrder) {
    ScriptedDevice dev;
    dev.caps = {0, 8, 0, 8};
    input::JoystickState js;
    input::JoystickOpen(&js, dev, 0);
    Events ev;
    // x at 8 and y at 0 each press one direction, and buttons 1 and 4 are set, so the first poll
    // sends four presses in ascending key number.
    dev.reading = {8, 0, 0b1001};
    input::JoystickPoll(&js, dev, &ev);
    input::JoystickPoll(&js, dev, &ev);  // unchanged: no events
    dev.reading = {4, 0, 0b10001};       // button 5 is not a key
    input::JoystickPoll(&js, dev, &ev);
    // The second poll is silent; the third releases only the keys that are no longer held, again
    // in key order.
    const std::vector<std::pair<int, bool>> want = {{1, true}, {2, true}, {4, true}, {7, true}, {2, false}, {7, false}};
    EXPECT_EQ(ev.got, want);
    // buttons is 1 rather than the raw 0b10001.
    EXPECT_EQ(js.buttons, 1u);
}

TEST(Joystick, NoAnswerKeepsTheLastState) {
    ScriptedDevice dev;
    dev.caps = {0, 8, 0, 8};
    input::JoystickState js;
    input::JoystickOpen(&js, dev, 0);
    dev.reading = {0, 4, 0};
    input::JoystickPoll(&js, dev, nullptr);
    // From here on Query fails, so the poll must keep the last keyBits and x and send no events.
    dev.answers = false;
    dev.reading = {4, 4, 0};
    Events ev;
    input::JoystickPoll(&js, dev, &ev);
    EXPECT_TRUE(ev.got.empty());
    EXPECT_EQ(js.keyBits, 0x01);
    EXPECT_FLOAT_EQ(js.x, -1.0f);
}

}  // namespace
