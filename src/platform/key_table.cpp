/*
 * Holds the one constant table of known keys and answers lookups from it in both directions. An
 * index built on first use turns a scancode into its virtual-key code, and a virtual-key code into
 * the first table entry that gives it. KeyTable hands out the raw entries for callers that walk
 * them all. Neither the table nor the index changes after the index is built, and all callers
 * share them.
 */
#include "platform/key_table.h"

#include <array>

namespace platform {

namespace {

// Order matters only where several keys give one virtual-key code: the
// first one answers KeyForVKey.
constexpr KeyTableEntry kKeys[] = {
    {42, 8, '\b', '\b', "Backspace"},
    {43, 9, '\t', '\t', "Tab"},
    {40, 13, '\r', '\r', "Return"},
    {88, 13, 0, 0, "Keypad Enter"},
    {225, 16, 0, 0, "Left Shift"},
    {229, 16, 0, 0, "Right Shift"},
    {224, 17, 0, 0, "Left Ctrl"},
    {228, 17, 0, 0, "Right Ctrl"},
    {226, 18, 0, 0, "Left Alt"},
    {230, 18, 0, 0, "Right Alt"},
    {72, 19, 0, 0, "Pause"},
    {57, 20, 0, 0, "CapsLock"},
    {41, 27, 27, 27, "Escape"},
    {44, 32, ' ', ' ', "Space"},
    {75, 33, 0, 0, "PageUp"},
    {78, 34, 0, 0, "PageDown"},
    {77, 35, 0, 0, "End"},
    {74, 36, 0, 0, "Home"},
    {80, 37, 0, 0, "Left"},
    {82, 38, 0, 0, "Up"},
    {79, 39, 0, 0, "Right"},
    {81, 40, 0, 0, "Down"},
    {119, 41, 0, 0, "Select"},
    {116, 43, 0, 0, "Execute"},
    {70, 44, 0, 0, "PrintScreen"},
    {73, 45, 0, 0, "Insert"},
    {76, 46, 0, 0, "Delete"},
    {117, 47, 0, 0, "Help"},
    {39, 48, '0', ')', "0"},
    {30, 49, '1', '!', "1"},
    {31, 50, '2', '@', "2"},
    {32, 51, '3', '#', "3"},
    {33, 52, '4', '$', "4"},
    {34, 53, '5', '%', "5"},
    {35, 54, '6', '^', "6"},
    {36, 55, '7', '&', "7"},
    {37, 56, '8', '*', "8"},
    {38, 57, '9', '(', "9"},
    {4, 65, 'a', 'A', "A"},
    {5, 66, 'b', 'B', "B"},
    {6, 67, 'c', 'C', "C"},
    {7, 68, 'd', 'D', "D"},
    {8, 69, 'e', 'E', "E"},
    {9, 70, 'f', 'F', "F"},
    {10, 71, 'g', 'G', "G"},
    {11, 72, 'h', 'H', "H"},
    {12, 73, 'i', 'I', "I"},
    {13, 74, 'j', 'J', "J"},
    {14, 75, 'k', 'K', "K"},
    {15, 76, 'l', 'L', "L"},
    {16, 77, 'm', 'M', "M"},
    {17, 78, 'n', 'N', "N"},
    {18, 79, 'o', 'O', "O"},
    {19, 80, 'p', 'P', "P"},
    {20, 81, 'q', 'Q', "Q"},
    {21, 82, 'r', 'R', "R"},
    {22, 83, 's', 'S', "S"},
    {23, 84, 't', 'T', "T"},
    {24, 85, 'u', 'U', "U"},
    {25, 86, 'v', 'V', "V"},
    {26, 87, 'w', 'W', "W"},
    {27, 88, 'x', 'X', "X"},
    {28, 89, 'y', 'Y', "Y"},
    {29, 90, 'z', 'Z', "Z"},
    {227, 91, 0, 0, "Left GUI"},
    {231, 92, 0, 0, "Right GUI"},
    {101, 93, 0, 0, "Application"},
    {282, 95, 0, 0, "Sleep"},
    {98, 96, 0, 0, "Keypad 0"},
    {89, 97, 0, 0, "Keypad 1"},
    {90, 98, 0, 0, "Keypad 2"},
    {91, 99, 0, 0, "Keypad 3"},
    {92, 100, 0, 0, "Keypad 4"},
    {93, 101, 0, 0, "Keypad 5"},
    {94, 102, 0, 0, "Keypad 6"},
    {95, 103, 0, 0, "Keypad 7"},
    {96, 104, 0, 0, "Keypad 8"},
    {97, 105, 0, 0, "Keypad 9"},
    {85, 106, 0, 0, "Keypad *"},
    {87, 107, 0, 0, "Keypad +"},
    {133, 108, 0, 0, "Keypad ,"},
    {86, 109, 0, 0, "Keypad -"},
    {99, 110, 0, 0, "Keypad ."},
    {84, 111, 0, 0, "Keypad /"},
    {58, 112, 0, 0, "F1"},
    {59, 113, 0, 0, "F2"},
    {60, 114, 0, 0, "F3"},
    {61, 115, 0, 0, "F4"},
    {62, 116, 0, 0, "F5"},
    {63, 117, 0, 0, "F6"},
    {64, 118, 0, 0, "F7"},
    {65, 119, 0, 0, "F8"},
    {66, 120, 0, 0, "F9"},
    {67, 121, 0, 0, "F10"},
    {68, 122, 0, 0, "F11"},
    {69, 123, 0, 0, "F12"},
    {104, 124, 0, 0, "F13"},
    {105, 125, 0, 0, "F14"},
    {106, 126, 0, 0, "F15"},
    {107, 127, 0, 0, "F16"},
    {108, 128, 0, 0, "F17"},
    {109, 129, 0, 0, "F18"},
    {110, 130, 0, 0, "F19"},
    {111, 131, 0, 0, "F20"},
    {112, 132, 0, 0, "F21"},
    {113, 133, 0, 0, "F22"},
    {114, 134, 0, 0, "F23"},
    {115, 135, 0, 0, "F24"},
    {83, 144, 0, 0, "Numlock"},
    {71, 145, 0, 0, "ScrollLock"},
    {270, 166, 0, 0, "AC Back"},
    {271, 167, 0, 0, "AC Forward"},
    {273, 168, 0, 0, "AC Refresh"},
    {272, 169, 0, 0, "AC Stop"},
    {268, 170, 0, 0, "AC Search"},
    {274, 171, 0, 0, "AC Bookmarks"},
    {269, 172, 0, 0, "AC Home"},
    {262, 173, 0, 0, "Mute"},
    {127, 173, 0, 0, "Mute"},
    {129, 174, 0, 0, "VolumeDown"},
    {128, 175, 0, 0, "VolumeUp"},
    {258, 176, 0, 0, "AudioNext"},
    {259, 177, 0, 0, "AudioPrev"},
    {260, 178, 0, 0, "AudioStop"},
    {261, 179, 0, 0, "AudioPlay"},
    {265, 180, 0, 0, "Mail"},
    {263, 181, 0, 0, "MediaSelect"},
    {267, 182, 0, 0, "Computer"},
    {266, 183, 0, 0, "Calculator"},
    {51, 186, ';', ':', ";"},
    {46, 187, '=', '+', "="},
    {54, 188, ',', '<', ","},
    {45, 189, '-', '_', "-"},
    {55, 190, '.', '>', "."},
    {56, 191, '/', '?', "/"},
    {53, 192, '`', '~', "`"},
    {47, 219, '[', '{', "["},
    {49, 220, '\\', '|', "\\"},
    {48, 221, ']', '}', "]"},
    {52, 222, '\'', '"', "'"},
    {100, 226, 0, 0, "\\"},
};

// Two direct-lookup arrays built once from kKeys. byScancode maps a scancode to its vkey, with 0
// for scancodes the table never lists; its 512 slots hold every scancode in the table, the largest
// being 282. byVKey holds the kKeys index of the first entry with that vkey, or -1; its 256 slots
// cover every uint8_t vkey.
struct Index {
    std::array<uint8_t, 512> byScancode{};
    std::array<int16_t, 256> byVKey{};
    Index() {
        byVKey.fill(-1);
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            const KeyTableEntry& k = kKeys[i];
            byScancode[k.scancode] = k.vkey;
            // Only an empty slot is filled, so the earliest entry wins: vkey 13 keeps Return
            // (index 2) over Keypad Enter, and vkey 173 keeps the Mute entry with scancode 262
            // over the one with 127.
            if (byVKey[k.vkey] < 0) byVKey[k.vkey] = static_cast<int16_t>(i);
        }
    }
};

// The index is a function-local static, built on the first call and then shared; C++ guarantees
// this construction runs once even when callers arrive concurrently.
const Index& TheIndex() {
    static const Index index;
    return index;
}

}  // namespace

// The span views the static array itself, so it stays valid for the whole run of the program.
std::span<const KeyTableEntry> KeyTable() { return kKeys; }

// The size check keeps large scancodes from reading past the array: 88 gives 13, an unlisted 300
// gives 0 from its empty slot, and 600 gives 0 without touching the array.
uint8_t VKeyFromScancode(uint32_t scancode) {
    return scancode < TheIndex().byScancode.size() ? TheIndex().byScancode[scancode] : 0;
}

// No bounds check is needed, because a uint8_t always falls inside byVKey's 256 slots; a -1 slot
// means no entry gives this code, as for 0 or 255.
const KeyTableEntry* KeyForVKey(uint8_t vkey) {
    int16_t i = TheIndex().byVKey[vkey];
    return i < 0 ? nullptr : &kKeys[i];
}

}  // namespace platform
