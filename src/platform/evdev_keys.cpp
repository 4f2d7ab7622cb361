// Evdev key codes onto SDL scancodes for every key of the engine's key
// table, written as name pairs so each line can be checked by eye. SDL
// makes the same translation for the game window; the configuration dialog
// gets raw key codes from its toolkit and needs it here.
#include "platform/evdev_keys.h"

#include <array>
#include <iterator>

#include <linux/input-event-codes.h>
#include <SDL.h>

#include "platform/key_table.h"

namespace platform {

namespace {

// One row of the translation: the evdev code the kernel reports for a key and the SDL scancode SDL
// gives that same key. The evdev code doubles as the index into the lookup table that Table
// builds, so it must stay below kCodes.
struct Pair {
    uint16_t evdev;
    SDL_Scancode scancode;
};

// Order does not matter, and only keys listed here translate; any other code reads as 0. Table
// writes each row at t[p.evdev] with no bounds check, so every code added must stay below kCodes,
// and a code listed twice keeps its last scancode because later rows overwrite earlier ones.
constexpr Pair kPairs[] = {
    {KEY_ESC, SDL_SCANCODE_ESCAPE},         {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},                {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},                {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},                {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},                {KEY_9, SDL_SCANCODE_9},
    {KEY_0, SDL_SCANCODE_0},                {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_EQUAL, SDL_SCANCODE_EQUALS},       {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},            {KEY_Q, SDL_SCANCODE_Q},
    {KEY_W, SDL_SCANCODE_W},                {KEY_E, SDL_SCANCODE_E},
    {KEY_R, SDL_SCANCODE_R},                {KEY_T, SDL_SCANCODE_T},
    {KEY_Y, SDL_SCANCODE_Y},                {KEY_U, SDL_SCANCODE_U},
    {KEY_I, SDL_SCANCODE_I},                {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},                {KEY_LEFTBRACE, SDL_SCANCODE_LEFTBRACKET},
    {KEY_RIGHTBRACE, SDL_SCANCODE_RIGHTBRACKET}, {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},     {KEY_A, SDL_SCANCODE_A},
    {KEY_S, SDL_SCANCODE_S},                {KEY_D, SDL_SCANCODE_D},
    {KEY_F, SDL_SCANCODE_F},                {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},                {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},                {KEY_L, SDL_SCANCODE_L},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON}, {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KEY_GRAVE, SDL_SCANCODE_GRAVE},        {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH}, {KEY_Z, SDL_SCANCODE_Z},
    {KEY_X, SDL_SCANCODE_X},                {KEY_C, SDL_SCANCODE_C},
    {KEY_V, SDL_SCANCODE_V},                {KEY_B, SDL_SCANCODE_B},
    {KEY_N, SDL_SCANCODE_N},                {KEY_M, SDL_SCANCODE_M},
    {KEY_COMMA, SDL_SCANCODE_COMMA},        {KEY_DOT, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},        {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_KPASTERISK, SDL_SCANCODE_KP_MULTIPLY}, {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_SPACE, SDL_SCANCODE_SPACE},        {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_F1, SDL_SCANCODE_F1},              {KEY_F2, SDL_SCANCODE_F2},
    {KEY_F3, SDL_SCANCODE_F3},              {KEY_F4, SDL_SCANCODE_F4},
    {KEY_F5, SDL_SCANCODE_F5},              {KEY_F6, SDL_SCANCODE_F6},
    {KEY_F7, SDL_SCANCODE_F7},              {KEY_F8, SDL_SCANCODE_F8},
    {KEY_F9, SDL_SCANCODE_F9},              {KEY_F10, SDL_SCANCODE_F10},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR}, {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_KP7, SDL_SCANCODE_KP_7},           {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},           {KEY_KPMINUS, SDL_SCANCODE_KP_MINUS},
    {KEY_KP4, SDL_SCANCODE_KP_4},           {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},           {KEY_KPPLUS, SDL_SCANCODE_KP_PLUS},
    {KEY_KP1, SDL_SCANCODE_KP_1},           {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},           {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},    {KEY_102ND, SDL_SCANCODE_NONUSBACKSLASH},
    {KEY_F11, SDL_SCANCODE_F11},            {KEY_F12, SDL_SCANCODE_F12},
    {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},   {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},
    {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},  {KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN},
    {KEY_RIGHTALT, SDL_SCANCODE_RALT},      {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_UP, SDL_SCANCODE_UP},              {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},
    {KEY_LEFT, SDL_SCANCODE_LEFT},          {KEY_RIGHT, SDL_SCANCODE_RIGHT},
    {KEY_END, SDL_SCANCODE_END},            {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},  {KEY_INSERT, SDL_SCANCODE_INSERT},
    {KEY_DELETE, SDL_SCANCODE_DELETE},      {KEY_MUTE, SDL_SCANCODE_MUTE},
    {KEY_VOLUMEDOWN, SDL_SCANCODE_VOLUMEDOWN}, {KEY_VOLUMEUP, SDL_SCANCODE_VOLUMEUP},
    {KEY_KPCOMMA, SDL_SCANCODE_KP_COMMA},   {KEY_PAUSE, SDL_SCANCODE_PAUSE},
    {KEY_LEFTMETA, SDL_SCANCODE_LGUI},      {KEY_RIGHTMETA, SDL_SCANCODE_RGUI},
    {KEY_COMPOSE, SDL_SCANCODE_APPLICATION}, {KEY_OPEN, SDL_SCANCODE_EXECUTE},
    {KEY_HELP, SDL_SCANCODE_HELP},          {KEY_CALC, SDL_SCANCODE_CALCULATOR},
    {KEY_SLEEP, SDL_SCANCODE_SLEEP},        {KEY_MAIL, SDL_SCANCODE_MAIL},
    {KEY_BOOKMARKS, SDL_SCANCODE_AC_BOOKMARKS}, {KEY_COMPUTER, SDL_SCANCODE_COMPUTER},
    {KEY_BACK, SDL_SCANCODE_AC_BACK},       {KEY_FORWARD, SDL_SCANCODE_AC_FORWARD},
    {KEY_NEXTSONG, SDL_SCANCODE_AUDIONEXT}, {KEY_PLAYPAUSE, SDL_SCANCODE_AUDIOPLAY},
    {KEY_PREVIOUSSONG, SDL_SCANCODE_AUDIOPREV}, {KEY_STOPCD, SDL_SCANCODE_AUDIOSTOP},
    {KEY_HOMEPAGE, SDL_SCANCODE_AC_HOME},   {KEY_REFRESH, SDL_SCANCODE_AC_REFRESH},
    {KEY_F13, SDL_SCANCODE_F13},            {KEY_F14, SDL_SCANCODE_F14},
    {KEY_F15, SDL_SCANCODE_F15},            {KEY_F16, SDL_SCANCODE_F16},
    {KEY_F17, SDL_SCANCODE_F17},            {KEY_F18, SDL_SCANCODE_F18},
    {KEY_F19, SDL_SCANCODE_F19},            {KEY_F20, SDL_SCANCODE_F20},
    {KEY_F21, SDL_SCANCODE_F21},            {KEY_F22, SDL_SCANCODE_F22},
    {KEY_F23, SDL_SCANCODE_F23},            {KEY_F24, SDL_SCANCODE_F24},
    {KEY_SEARCH, SDL_SCANCODE_AC_SEARCH},   {KEY_MEDIA, SDL_SCANCODE_MEDIASELECT},
    {KEY_STOP, SDL_SCANCODE_AC_STOP},       {KEY_SELECT, SDL_SCANCODE_SELECT},
};

// Size of the lookup table, 512 slots for evdev codes 0 to 511; it bounds both the codes kPairs
// may hold and the codes ScancodeFromEvdev accepts.
constexpr size_t kCodes = 0x200;

// Built on first use from kPairs and kept for the life of the process; the function-local static
// is initialized once even if threads race to the first call. Slots that no row fills stay zero,
// which is SDL_SCANCODE_UNKNOWN, so a lookup needs no separate found flag.
const std::array<uint16_t, kCodes>& Table() {
    static const std::array<uint16_t, kCodes> table = [] {
        std::array<uint16_t, kCodes> t{};
        // SDL scancodes lie below SDL_NUM_SCANCODES (512), so narrowing to uint16_t loses nothing.
        for (const Pair& p : kPairs) t[p.evdev] = static_cast<uint16_t>(p.scancode);
        return t;
    }();
    return table;
}

}  // namespace

// Codes at or past kCodes return 0 before any indexing. For example, evdev code 1 (KEY_ESC) gives
// SDL_SCANCODE_ESCAPE, 41, while code 600 gives 0, as does any code with no row.
uint32_t ScancodeFromEvdev(uint32_t code) { return code < kCodes ? Table()[code] : 0; }

// An unknown key stops here with 0, so VKeyFromScancode is only asked about scancodes that kPairs
// lists.
uint8_t VKeyFromEvdev(uint32_t code) {
    const uint32_t sc = ScancodeFromEvdev(code);
    return sc ? VKeyFromScancode(sc) : 0;
}

// X keycodes are evdev codes plus 8: X keycode 9 becomes evdev 1 and then Escape's virtual key.
// Keycodes 0 to 7 have no evdev code and return 0; the check also keeps keycode - 8 from wrapping
// around as an unsigned value.
uint8_t VKeyFromXKeycode(uint32_t keycode) { return keycode >= 8 ? VKeyFromEvdev(keycode - 8) : 0; }

}  // namespace platform
