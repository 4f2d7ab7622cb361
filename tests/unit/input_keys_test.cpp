// The key table and the engine's key character and name rules.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "input/key_chars.h"
#include "input/vkeys.h"
#include "platform/key_table.h"

namespace {

// Walks the whole table: a scancode may appear only once, every entry needs a nonzero virtual key,
// and VKeyFromScancode must return the entry's own key. Both 0 and a scancode far beyond the table
// give 0.
TEST(KeyTable, EveryScancodeOnceAndKnownKeysMapped) {
    std::set<uint16_t> scancodes;
    for (const platform::KeyTableEntry& k : platform::KeyTable()) {
        EXPECT_TRUE(scancodes.insert(k.scancode).second) << k.name;
        EXPECT_NE(k.vkey, 0) << k.name;
        EXPECT_EQ(platform::VKeyFromScancode(k.scancode), k.vkey) << k.name;
    }
    EXPECT_EQ(platform::VKeyFromScancode(0), 0);
    EXPECT_EQ(platform::VKeyFromScancode(100000), 0);
}

// The left and right scancodes for Shift, Ctrl and Alt share 16, 17 and 18, and scancodes 88 and
// 40 both give 13.
TEST(KeyTable, WindowsCodesForTheWholeKeyboard) {
    // scancode -> virtual key, for the blocks scripts rely on.
    const std::map<uint32_t, uint8_t> cases = {
        {4, 'A'},   {29, 'Z'},  {39, '0'},  {30, '1'},  {58, 112}, {69, 123}, {104, 124}, {115, 135},
        {98, 96},   {97, 105},  {85, 106},  {87, 107},  {86, 109}, {99, 110}, {84, 111},  {88, 13},
        {40, 13},   {41, 27},   {44, 32},   {42, 8},    {43, 9},   {75, 33},  {78, 34},   {77, 35},
        {74, 36},   {80, 37},   {82, 38},   {79, 39},   {81, 40},  {73, 45},  {76, 46},   {225, 16},
        {229, 16},  {224, 17},  {228, 17},  {226, 18},  {230, 18}, {72, 19},  {57, 20},   {83, 144},
        {71, 145},  {51, 186},  {46, 187},  {54, 188},  {45, 189}, {55, 190}, {56, 191},  {53, 192},
        {47, 219},  {49, 220},  {48, 221},  {52, 222},  {227, 91}, {231, 92}, {101, 93},
    };
    for (auto [sc, vk] : cases) EXPECT_EQ(platform::VKeyFromScancode(sc), vk) << "scancode " << sc;
}

// Where several scancodes share one virtual key, KeyForVKey returns the left-hand or main-block
// entry, so 16 names Left Shift and 13 names Return. Keys 0 and 255 have no entry and give null.
TEST(KeyTable, ShiftCtrlAltNameTheLeftKeyAndArrowsTheNavigationBlock) {
    EXPECT_STREQ(platform::KeyForVKey(16)->name, "Left Shift");
    EXPECT_STREQ(platform::KeyForVKey(17)->name, "Left Ctrl");
    EXPECT_STREQ(platform::KeyForVKey(18)->name, "Left Alt");
    EXPECT_STREQ(platform::KeyForVKey(13)->name, "Return");
    EXPECT_STREQ(platform::KeyForVKey(37)->name, "Left");
    EXPECT_STREQ(platform::KeyForVKey(100)->name, "Keypad 4");
    EXPECT_EQ(platform::KeyForVKey(0), nullptr);
    EXPECT_EQ(platform::KeyForVKey(255), nullptr);
}

// A layout given by a table; unknown keys type nothing.
class TableLayout : public platform::KeyboardLayout {
public:
    // A key missing from the map gives 0, which counts as typing nothing; KeyName likewise gives
    // an empty name.
    uint32_t BaseChar(uint8_t vk) override {
        auto it = chars.find(vk);
        return it == chars.end() ? 0 : it->second;
    }
    std::string KeyName(uint8_t vk) override {
        auto it = names.find(vk);
        return it == names.end() ? "" : it->second;
    }
    // Caps Lock is never on in this layout, so the caps cases depend only on the modifiers passed
    // in.
    bool CapsLockOn() override { return false; }
    std::map<uint8_t, uint32_t> chars;
    std::map<uint8_t, std::string> names;
};

// Copies base characters from the key table for every key except virtual keys 96 to 111, the
// numeric pad. Pad characters, and the pad fallback in CharToVKey, therefore cannot come from the
// layout.
TableLayout UsLike() {
    TableLayout l;
    for (const platform::KeyTableEntry& k : platform::KeyTable()) {
        if (k.baseChar && !(k.vkey >= 96 && k.vkey <= 111)) l.chars.emplace(k.vkey, static_cast<unsigned char>(k.baseChar));
    }
    l.chars[222] = 0xE9;  // a layout with é on the quote key
    return l;
}

TEST(KeyChars, CharactersFollowShiftCapsAndControl) {
    TableLayout l = UsLike();
    struct Case {
        uint8_t vk;
        input::KeyModifiers mods;
        int want;
    };
    // KeyModifiers fields are filled in order: the first is Shift, the second Ctrl and the fourth
    // Caps Lock, while altGr sets the second and third together.
    const input::KeyModifiers none, shift{true}, ctrl{false, true}, caps{false, false, false, true},
        capsShift{true, false, false, true}, altGr{false, true, true};
    // Caps Lock shifts letters and é but not digits, and Caps with Shift gives lower case again.
    // Ctrl turns letters into control codes (A gives 1, Z gives 26) and key 219 into 0x1B, but
    // gives -1 for a digit; AltGr gives the plain letter. Pad keys type their own characters,
    // ignore Shift and give -1 under Ctrl, and arrows, F1 and Shift type nothing.
    const Case cases[] = {
        {'A', none, 'a'},        {'A', shift, 'A'},       {'A', caps, 'A'},     {'A', capsShift, 'a'},
        {'1', none, '1'},        {'1', shift, '!'},       {'1', caps, '1'},     {186, shift, ':'},
        {222, none, 0xE9},       {222, shift, 0xC9},      {222, caps, 0xC9},    {'A', ctrl, 1},
        {'Z', ctrl, 26},         {219, ctrl, 0x1B},       {'1', ctrl, -1},      {'A', altGr, 'a'},
        {13, none, '\r'},        {13, ctrl, '\n'},        {8, none, '\b'},      {27, none, 27},
        {32, shift, ' '},        {96, none, '0'},         {105, shift, '9'},    {106, none, '*'},
        {110, none, '.'},        {111, none, '/'},        {96, ctrl, -1},       {37, none, -1},
        {112, none, -1},         {16, none, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input::VKeyToChar(l, c.vk, c.mods), c.want) << "vk " << int(c.vk);
    }
}

TEST(KeyChars, CharToVKeyPrefersTheMainBlock) {
    TableLayout l = UsLike();
    // Each character maps back to the key that types it, through Shift or Caps when needed: ! goes
    // to 1, and * goes to 8 rather than to the pad's 106. Characters that no key types, such as
    // 0x80 and 0, give 255.
    const std::map<uint8_t, uint8_t> cases = {
        {'a', 'A'}, {'A', 'A'}, {'!', '1'}, {'*', '8'}, {'.', 190}, {'/', 191}, {'?', 191}, {' ', 32},
        {'\r', 13}, {'\t', 9},  {27, 27},   {0xE9, 222}, {0xC9, 222}, {'~', 192}, {':', 186}, {0x80, 255},
        {0, 255},
    };
    for (auto [ch, vk] : cases) EXPECT_EQ(input::CharToVKey(l, ch), vk) << "char " << int(ch);
    // A layout without the main-block key falls back to the numeric pad.
    l.chars.erase(190);
    // With 190 gone, . is found only on pad key 110.
    EXPECT_EQ(input::CharToVKey(l, '.'), 110);
}

// Names come from the layout as UTF-8. é becomes the single Latin-1 byte 0xE9, a character outside
// Latin-1 becomes ?, a 300-byte name is cut to 127 bytes, and an unnamed key gives an empty
// string.
TEST(KeyChars, NamesBecomeLatin1AndAreBounded) {
    TableLayout l;
    l.names[37] = "Left";
    l.names[192] = "\xc3\xa9";          // é
    l.names[193] = "\xe2\x82\xac key";  // € is not Latin-1
    l.names[194] = std::string(300, 'x');
    EXPECT_EQ(input::VKeyName(l, 37), "Left");
    EXPECT_EQ(input::VKeyName(l, 192), "\xe9");
    EXPECT_EQ(input::VKeyName(l, 193), "? key");
    EXPECT_EQ(input::VKeyName(l, 194).size(), 127u);
    EXPECT_EQ(input::VKeyName(l, 7), "");
}

}  // namespace
