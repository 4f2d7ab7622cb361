/*
 * Converts the player's Settings to and from the store's binary values "Game", "Snd", "Gfx" and
 * "Score", and loads or saves them. Loading walks the key once, decodes each value whose type and
 * size fit, then snapshots the result into `stored`. Saving reopens the key under its lock and
 * rewrites only the values that differ from that snapshot or are missing there. It merges the
 * high-score table with the one on disk and snapshots again when the save succeeds. "Score" is a
 * 21-byte header plus table, checksummed before being XOR-scrambled with a rotating key.
 */
#include "app/settings.h"

#include <cstdio>
#include <cstring>

#include "app/app_host.h"
#include "app/settings_store.h"
#include "platform/paths.h"
#include "services/hscore.h"

namespace app {

namespace {

// The scramble key of the "Score" value. Load and save use the same one, so
// changing it makes every stored high-score table unreadable.
constexpr uint32_t kScoreScrambleKey = 0x6B2E91D5u;

// This stays null until a display registers. FullScreenRequest checks it before calling.
DisplayModeFollower g_displayFollower = nullptr;

// Little-endian: 0x01020304 appends the bytes 04 03 02 01.
void PutU32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) *out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must ensure that at + 4 does not exceed the size. The decoders rely on BinaryOfSize
// or the header-length check for that.
uint32_t GetU32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

uint8_t Byte(std::string_view in, size_t at) { return static_cast<uint8_t>(in[at]); }

// A binary value of exactly `size` bytes, or null.
const std::string* BinaryOfSize(const SettingsKey& key, std::string_view name, size_t size) {
    const StoreValue* v = key.Find(name);
    if (!v || v->type != ValueType::kBinary || v->data.size() != size) return nullptr;
    return &v->data;
}

// Layout: bytes 0-3 joystick id, 4-9 control keys, 10-15 joystick keys, 16 flags; 17 bytes in all,
// matching kGameValueSize.
void GameValueDecode(std::string_view d, Settings* s) {
    s->joystickId = GetU32(d, 0);
    for (int i = 0; i < 6; ++i) s->ctrlKeys[i] = Byte(d, 4 + i);
    for (int i = 0; i < 6; ++i) s->joyKeys[i] = Byte(d, 10 + i);
    s->joystickOn = (Byte(d, 16) & 1) != 0;
    // Bits 1-7 are kept so that GameValueEncode writes them back unchanged.
    s->gameFlagsOther = Byte(d, 16) & 0xFE;
}

void SndValueDecode(std::string_view d, Settings* s) {
    s->soundVolume = Byte(d, 0);
    s->musicVolume = Byte(d, 1);
    s->sndSpare = Byte(d, 2);
}

void GfxValueDecode(std::string_view d, Settings* s) {
    s->colorDepth = Byte(d, 0);
    s->fullScreen = (Byte(d, 1) & 1) != 0;
    s->gfxFlagsOther = Byte(d, 1) & 0xFE;
}

}  // namespace

std::string DefaultPlayerName(std::string_view login) {
    // The size is counted in bytes: a 14-byte login is kept, and a 15-byte one gives an empty
    // name.
    return login.size() <= kPlayerNameMax ? std::string(login) : std::string();
}

std::string LoginPlayerName() { return DefaultPlayerName(platform::LoginName()); }

uint32_t ScoreChecksum(std::string_view bytes) {
    uint32_t h = 0;
    for (char ch : bytes) {
        h ^= static_cast<unsigned char>(ch);
        // Shift-and-xor mixing per byte. For the single byte 1, h becomes 1, t becomes 8360, and
        // the result is 8361.
        uint32_t t = ((((h << 6) ^ h) << 2 ^ h) << 2 ^ h) << 3;
        h ^= t;
    }
    return h;
}

void ScoreScramble(std::string* bytes) {
    uint32_t key = kScoreScrambleKey;
    for (char& c : *bytes) {
        // XOR with the key's low byte, then a 3-bit left rotation for the next byte. Applying the
        // same pass again restores the input, which is why decoding calls this same function.
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (key & 0xFF));
        key = (key << 3) | (key >> 29);
    }
}

std::string GameValueEncode(const Settings& s) {
    std::string d;
    PutU32(&d, s.joystickId);
    for (uint8_t k : s.ctrlKeys) d += static_cast<char>(k);
    for (uint8_t k : s.joyKeys) d += static_cast<char>(k);
    // Bit 0 carries joystickOn; bits 1-7 come from gameFlagsOther.
    d += static_cast<char>((s.gameFlagsOther & 0xFE) | (s.joystickOn ? 1 : 0));
    return d;
}

std::string SndValueEncode(const Settings& s) {
    return {static_cast<char>(s.soundVolume), static_cast<char>(s.musicVolume), static_cast<char>(s.sndSpare)};
}

std::string GfxValueEncode(const Settings& s) {
    return {static_cast<char>(s.colorDepth), static_cast<char>((s.gfxFlagsOther & 0xFE) | (s.fullScreen ? 1 : 0))};
}

std::string ScoreValueEncode(Settings* s) {
    // The table always has exactly rows x places records in the value, so
    // the value's length matches its own counts.
    std::string table(s->scoreTable.begin(), s->scoreTable.end());
    // The table is padded with zero bytes or cut so that it holds exactly rows x places records,
    // which is the length ScoreValueDecode checks.
    table.resize(size_t{s->scoreRows} * s->scorePlaces * kScoreRecordSize, '\0');
    s->scoreChecksum = ScoreChecksum(table);

    // The default name's last byte marks a UTF-8 name, as in the records.
    std::string v = s->playerName.substr(0, kPlayerNameMax);
    // Bytes 0-13 hold the name, padded with zeros, and byte 14 is the UTF-8 mark slot. The
    // checksum takes bytes 15-18, and rows and places take 19 and 20.
    v.resize(kPlayerNameMax + 1, '\0');
    if (s->playerNameUtf8) v[kPlayerNameMax] = static_cast<char>(svc::kHScoreNameUtf8Mark);
    PutU32(&v, s->scoreChecksum);
    v += static_cast<char>(s->scoreRows);
    v += static_cast<char>(s->scorePlaces);
    v += table;
    // The checksum was taken over the plain table, so scrambling has to come last.
    ScoreScramble(&v);
    return v;
}

bool ScoreValueDecode(std::string_view stored, Settings* s) {
    std::string v(stored);
    // Unscrambling works on a copy, so `stored` is left as it is.
    ScoreScramble(&v);
    if (v.size() < kScoreHeaderSize) return false;
    const uint8_t rows = Byte(v, 19);
    const uint8_t places = Byte(v, 20);
    // The length must match exactly. For example, 0 rows gives a value of only the 21-byte header.
    if (v.size() != kScoreHeaderSize + size_t{rows} * places * kScoreRecordSize) return false;
    std::string_view table = std::string_view(v).substr(kScoreHeaderSize);
    const uint32_t checksum = GetU32(v, 15);
    // Every check comes before the first write to `s`, so a false return leaves it untouched.
    if (ScoreChecksum(table) != checksum) return false;

    std::string_view name = std::string_view(v).substr(0, kPlayerNameMax + 1);
    // A 14-byte name has no zero terminator and a set mark byte is not zero, so the next line cuts
    // the mark off again.
    name = name.substr(0, name.find('\0'));
    s->playerName = std::string(name.substr(0, kPlayerNameMax));
    s->playerNameUtf8 = Byte(v, kPlayerNameMax) == svc::kHScoreNameUtf8Mark;
    s->scoreChecksum = checksum;
    s->scoreRows = rows;
    s->scorePlaces = places;
    s->scoreTable.assign(table.begin(), table.end());
    return true;
}

// Records what the store holds as far as this process knows. SettingsSaveTo compares against this
// to find changed values.
static void StoredNote(Settings* s) {
    Settings::Stored& st = s->stored;
    st.known = true;
    st.game = GameValueEncode(*s);
    st.snd = SndValueEncode(*s);
    st.gfx = GfxValueEncode(*s);
    st.playerName = s->playerName;
    st.playerNameUtf8 = s->playerNameUtf8;
    st.scoreRows = s->scoreRows;
    st.scorePlaces = s->scorePlaces;
    st.scoreTable = s->scoreTable;
}

void SettingsLoadFrom(const std::string& keyFile, Settings* s) {
    int error = 0;
    KeyReadResult r = KeyFileView(
        keyFile,
        [&](const SettingsKey& key) {
            // A value of the wrong type or size is skipped, and the field keeps what it had.
            if (const std::string* d = BinaryOfSize(key, "Game", kGameValueSize)) GameValueDecode(*d, s);
            if (const std::string* d = BinaryOfSize(key, "Snd", kSndValueSize)) SndValueDecode(*d, s);
            if (const std::string* d = BinaryOfSize(key, "Gfx", kGfxValueSize)) GfxValueDecode(*d, s);
            // "Score" is taken whatever its stored type; its own checks decide.
            const StoreValue* score = key.Find("Score");
            // The result is ignored: a value that fails its checks keeps the current table and
            // name.
            if (score && !score->data.empty()) ScoreValueDecode(score->data, s);
        },
        &error);
    // Only kFailed is reported. Every other result of KeyFileView stays silent.
    if (r == KeyReadResult::kFailed) {
        std::fprintf(stderr, "brackenfold: settings store \"%s\" cannot be read now (%s); the settings stay as they are\n",
                     keyFile.c_str(), std::strerror(error));
    }
    // The snapshot is taken even after a failed read. The next save then writes what has changed
    // since, plus any value the store lacks.
    StoredNote(s);
}

bool SettingsSaveTo(const std::string& keyFile, Settings* s, std::string* err) {
    // The store is read again under its lock and only the values this
    // process changed are replaced, so values another process saved
    // meanwhile stay.
    const Settings::Stored& st = s->stored;
    auto put = [&](SettingsKey& key, const char* name, size_t size, const std::string& now, const std::string& was) {
        // A value is written when there is no snapshot yet, when it differs from the snapshot, or
        // when the store lacks a value of the right type and size.
        if (!st.known || now != was || !BinaryOfSize(key, name, size)) key.SetBinary(name, now);
    };
    const bool ok = KeyFileChange(
        keyFile,
        [&](SettingsKey& key) {
            put(key, "Game", kGameValueSize, GameValueEncode(*s), st.game);
            put(key, "Snd", kSndValueSize, SndValueEncode(*s), st.snd);
            put(key, "Gfx", kGfxValueSize, GfxValueEncode(*s), st.gfx);
            // Without a table an older "Score" stays as it is.
            if (s->scoreRows == 0 || s->scorePlaces == 0) return;
            const StoreValue* score = key.Find("Score");
            const bool changed = !st.known || s->scoreTable != st.scoreTable || s->playerName != st.playerName ||
                                 s->playerNameUtf8 != st.playerNameUtf8 ||
                                 s->scoreRows != st.scoreRows || s->scorePlaces != st.scorePlaces;
            // If the table is unchanged and the store already has a "Score", the store's value is
            // kept.
            if (!changed && score) return;
            // Entries another instance saved since this one loaded survive
            // beside this one's.
            Settings disk;
            // The disk table is merged only when it decodes and has the same rows and places as
            // the one in memory.
            if (score && ScoreValueDecode(score->data, &disk) && disk.scoreRows == s->scoreRows &&
                disk.scorePlaces == s->scorePlaces) {
                // The snapshot's table is passed as the base only when its shape matches;
                // otherwise an empty vector is passed.
                const bool sameSize = st.scoreRows == s->scoreRows && st.scorePlaces == s->scorePlaces;
                svc::HScoreTableMerge(s, sameSize ? st.scoreTable : std::vector<uint8_t>(), disk.scoreTable);
            }
            // ScoreValueEncode also refreshes s->scoreChecksum.
            key.SetBinary("Score", ScoreValueEncode(s));
        },
        err);
    // The snapshot is refreshed only after a successful write, so a failed save leaves every
    // change pending for the next one.
    if (ok) StoredNote(s);
    return ok;
}

void SettingsLoad() { SettingsLoadFrom(GameKeyFile(StoreRoot::kUser), &Host().settings); }

void SettingsSave() {
    std::string err;
    if (!SettingsSaveTo(GameKeyFile(StoreRoot::kUser), &Host().settings, &err)) {
        std::fprintf(stderr, "brackenfold: the settings were not saved: %s\n", err.c_str());
    }
}

void FullScreenRequest(Settings* s, bool full, uint32_t depth) {
    s->fullScreen = full;
    // Only the low byte is kept: a depth of 0x120 stores 32.
    if (depth != 0) s->colorDepth = static_cast<uint8_t>(depth & 0xFF);
    // The follower gets 0 when no depth was given, meaning the display keeps its current depth.
    if (g_displayFollower) g_displayFollower(full, depth != 0 ? s->colorDepth : 0);
}

// Passing null unregisters, and FullScreenRequest then only updates the settings.
void SetDisplayModeFollower(DisplayModeFollower follower) { g_displayFollower = follower; }

}  // namespace app
