// The player's settings, kept in the settings store between runs. The store
// holds them in four binary values of the game's key: "Game" (17 bytes),
// "Snd" (3), "Gfx" (2) and the scrambled high-score value "Score".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/score_table.h"

namespace app {

constexpr size_t kPlayerNameMax = 14;    // characters of the default player name
constexpr size_t kScoreHeaderSize = 21;  // name (15), checksum (4), rows, places
constexpr size_t kScoreRecordSize = svc::kScoreRecordSize;
constexpr size_t kGameValueSize = 17;
constexpr size_t kSndValueSize = 3;
constexpr size_t kGfxValueSize = 2;

// The default player name: the login name when it has at most 14
// characters, otherwise empty.
std::string DefaultPlayerName(std::string_view login);
// The default player name of the user running the engine.
std::string LoginPlayerName();

// The "Score" value's table and default player name come from the high
// scores' part of the record.
struct Settings : svc::ScoreTable {
    Settings() { playerName = LoginPlayerName(); }

    // "Game"
    uint32_t joystickId = 0;                      // bytes 0-3, little-endian
    uint8_t ctrlKeys[6] = {37, 39, 38, 40, 32, 13};  // virtual keys by CtrlKey*; 255 unbound
    uint8_t joyKeys[6] = {0, 1, 2, 3, 4, 5};      // joystick keys by CtrlJoy*
    bool joystickOn = true;                       // byte 16 bit 0
    uint8_t gameFlagsOther = 0;                   // byte 16 bits 1-7, kept as loaded
    // "Snd"
    uint8_t soundVolume = 128;  // 0..128, the VolTypeSnd level
    uint8_t musicVolume = 128;  // 0..128, the VolTypeMus level
    uint8_t sndSpare = 0;       // byte 2, kept as loaded
    // "Gfx"
    uint8_t colorDepth = 32;      // byte 0: full-screen colour depth in bits
    bool fullScreen = true;       // byte 1 bit 0
    uint8_t gfxFlagsOther = 0;    // byte 1 bits 1-7, kept as loaded
    // "Score": the header's checksum (the name, the counts and the table
    // are the ScoreTable part).
    uint32_t scoreChecksum = 0;
    // The values as this process last loaded or saved them. A save writes
    // only the values that changed since (or that the store lacks), so what
    // another instance saved meanwhile is not put back; the high-score table
    // is merged with the store's.
    struct Stored {
        bool known = false;  // false before the first load: everything is written
        std::string game, snd, gfx;
        std::string playerName;
        bool playerNameUtf8 = false;
        uint8_t scoreRows = 0, scorePlaces = 0;
        std::vector<uint8_t> scoreTable;
    } stored;
};

// Reads the settings from the user's store into the host; values that are
// missing, of the wrong type or size, or (for "Score") fail their checks
// keep their current content.
void SettingsLoad();
// Writes the host's settings to the user's store, keeping the store's other
// values: "Game", "Snd" and "Gfx" only when they changed since the last load
// or save, or are missing; "Score" when the table or the player name
// changed, merged under the store's lock with the table another instance
// saved meanwhile. A failure is reported in one line on stderr.
void SettingsSave();

// The same for a given key file (tests and tools).
void SettingsLoadFrom(const std::string& keyFile, Settings* s);
bool SettingsSaveTo(const std::string& keyFile, Settings* s, std::string* err);

// The binary forms of the values.
std::string GameValueEncode(const Settings& s);
std::string SndValueEncode(const Settings& s);
std::string GfxValueEncode(const Settings& s);
// The scrambled "Score" value; also stores the table's checksum in `s`.
std::string ScoreValueEncode(Settings* s);
// Takes a stored "Score" value when it unscrambles to a consistent header
// and table with a matching checksum; false leaves `s` untouched.
bool ScoreValueDecode(std::string_view stored, Settings* s);

// The scramble of the "Score" value (its own inverse) and the checksum of
// its table.
void ScoreScramble(std::string* bytes);
uint32_t ScoreChecksum(std::string_view bytes);

// CfgFullScrSet's settings side: full screen on or off and, when `depth` is
// not 0, its low byte as the colour depth. Then the display is asked to
// follow through the registered follower.
void FullScreenRequest(Settings* s, bool full, uint32_t depth);

// The display registers this to follow a full-screen request made by the
// script: `full` as asked, `depth` the requested colour depth in bits (0
// keeps the display's depth). Null unregisters.
using DisplayModeFollower = void (*)(bool full, uint32_t depth);
void SetDisplayModeFollower(DisplayModeFollower follower);

}  // namespace app
