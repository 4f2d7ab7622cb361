// The player's settings in the store: defaults, exact value sizes, the
// scrambled "Score" value and its checks, and the script values.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/settings_store.h"
#include "app/settings_values.h"
#include "platform/paths.h"
#include "services/hscore.h"
#include "test_files.h"

namespace app {
namespace {

using namespace std::string_literals;

// Each test gets a fresh temporary directory, and `file` is the store path that KeyFilePath builds
// from its config folder and kGameKeyPath. The helpers assert success, so a failing call stops the
// test and shows its error text.
class SettingsFile : public testing::Test {
protected:
    bftest::TempDir dir;
    std::string file = KeyFilePath(dir.Path() + "/config", kGameKeyPath);

    // Read expects kRead, so a missing or damaged store fails the test where it is read; the key
    // returned then is empty.
    SettingsKey Read() {
        SettingsKey key;
        EXPECT_EQ(KeyFileRead(file, &key), KeyReadResult::kRead);
        return key;
    }
    void Write(const SettingsKey& key) {
        std::string err;
        ASSERT_TRUE(KeyFileWrite(file, key, &err)) << err;
    }
    void Save(Settings* s) {
        std::string err;
        ASSERT_TRUE(SettingsSaveTo(file, s, &err)) << err;
    }
    // Loaded starts from a default-constructed Settings, so any value absent from the store leaves
    // its default in place.
    Settings Loaded() {
        Settings s;
        SettingsLoadFrom(file, &s);
        return s;
    }
};

// These are the defaults as Loaded returns them from an empty store; the save test below pins the
// bytes they encode to.
void ExpectDefaults(const Settings& s) {
    EXPECT_EQ(s.soundVolume, 128);
    EXPECT_EQ(s.musicVolume, 128);
    EXPECT_EQ(s.sndSpare, 0);
    EXPECT_EQ(s.colorDepth, 32);
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(s.gfxFlagsOther, 0);
    EXPECT_EQ(std::vector<uint8_t>(s.ctrlKeys, s.ctrlKeys + 6), (std::vector<uint8_t>{37, 39, 38, 40, 32, 13}));
    EXPECT_EQ(std::vector<uint8_t>(s.joyKeys, s.joyKeys + 6), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(s.joystickOn);
    EXPECT_EQ(s.joystickId, 0u);
    // The default name depends on the login of whoever runs the test, so the expectation comes
    // from the same call instead of a fixed string.
    EXPECT_EQ(s.playerName, DefaultPlayerName(platform::LoginName()));
    EXPECT_EQ(s.scoreRows, 0);
    EXPECT_EQ(s.scorePlaces, 0);
    EXPECT_TRUE(s.scoreTable.empty());
}

// A settings record with a high-score table of `rows` x `places` records.
Settings WithTable(uint8_t rows, uint8_t places, std::string name = "Zo\xeb") {
    Settings s;
    s.playerName = name;
    s.scoreRows = rows;
    s.scorePlaces = places;
    // size_t{rows} widens the count before multiplying. Each byte is i*37+11 cut to 8 bits, so
    // neighbouring bytes differ: i=0 gives 11, i=1 gives 48, and i=7 gives 270, stored as 14.
    for (size_t i = 0; i < size_t{rows} * places * kScoreRecordSize; ++i) {
        s.scoreTable.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
    return s;
}

// Applying the scramble twice gives back the input, so one function both scrambles and
// unscrambles.
TEST(SettingsCodec, ChecksumAndScramble) {
    EXPECT_EQ(ScoreChecksum(""), 0u);
    // The checksum of "abc" is pinned so that any change to the algorithm shows here.
    EXPECT_EQ(ScoreChecksum("abc"), 0x9893C7F0u);
    std::string plain = "the same scramble both ways";
    std::string v = plain;
    ScoreScramble(&v);
    EXPECT_NE(v, plain);
    ScoreScramble(&v);
    EXPECT_EQ(v, plain);
}

// Fourteen characters is the limit: a fifteen-character login gives an empty name, as an empty
// login does.
TEST(SettingsCodec, DefaultPlayerNameIsTheLoginNameWhenItFits) {
    EXPECT_EQ(DefaultPlayerName("fourteen-chars"), "fourteen-chars");
    EXPECT_EQ(DefaultPlayerName("fifteen-letters"), "");
    EXPECT_EQ(DefaultPlayerName(""), "");
}

TEST_F(SettingsFile, EmptyStoreKeepsDefaultsAndSaveWritesExactValues) {
    Settings s = Loaded();
    ExpectDefaults(s);
    Save(&s);
    SettingsKey key = Read();
    // Exactly three values are written, "Game" first. There is no "Score" because the default
    // table is empty.
    ASSERT_EQ(key.Values().size(), 3u);
    EXPECT_EQ(key.Values()[0].name, "Game");
    // "Game" is 17 bytes: a 4-byte joystickId of 0, the six ctrlKeys in hex (0x25 is 37, 0x0d is
    // 13), the six joyKeys 0 to 5, then a last byte of 1 with joystickOn set.
    EXPECT_EQ(key.Find("Game")->data, "\0\0\0\0\x25\x27\x26\x28\x20\x0d\0\x01\x02\x03\x04\x05\x01"s);
    // "Snd" is three bytes: sound 0x80 (128), music 0x80, then the spare byte 0.
    EXPECT_EQ(key.Find("Snd")->data, "\x80\x80\0"s);
    // "Gfx" is two bytes: depth 0x20 (32), then a flag byte of 1 for full screen.
    EXPECT_EQ(key.Find("Gfx")->data, "\x20\x01"s);
    for (const StoreValue& v : key.Values()) EXPECT_EQ(v.type, ValueType::kBinary);
    EXPECT_EQ(key.Find("Score"), nullptr);
}

TEST_F(SettingsFile, EveryFieldRoundTripsIncludingUnusedBits) {
    Settings s = WithTable(2, 3);
    s.joystickId = 0xA1B2C3D4u;
    const uint8_t keys[6] = {65, 68, 87, 83, 17, 255};
    std::copy(keys, keys + 6, s.ctrlKeys);
    const uint8_t joy[6] = {9, 8, 7, 6, 5, 4};
    std::copy(joy, joy + 6, s.joyKeys);
    s.joystickOn = false;
    // The bits outside the named flags (0xF0 here, and sndSpare and gfxFlagsOther below) must come
    // back unchanged through save and load.
    s.gameFlagsOther = 0xF0;
    s.soundVolume = 7;
    s.musicVolume = 0;
    s.sndSpare = 0x5A;
    s.colorDepth = 16;
    s.fullScreen = false;
    s.gfxFlagsOther = 0x82;
    Save(&s);

    Settings r = Loaded();
    EXPECT_EQ(r.joystickId, s.joystickId);
    EXPECT_EQ(std::vector<uint8_t>(r.ctrlKeys, r.ctrlKeys + 6), std::vector<uint8_t>(keys, keys + 6));
    EXPECT_EQ(std::vector<uint8_t>(r.joyKeys, r.joyKeys + 6), std::vector<uint8_t>(joy, joy + 6));
    EXPECT_FALSE(r.joystickOn);
    EXPECT_EQ(r.gameFlagsOther, 0xF0);
    EXPECT_EQ(r.soundVolume, 7);
    EXPECT_EQ(r.musicVolume, 0);
    EXPECT_EQ(r.sndSpare, 0x5A);
    EXPECT_EQ(r.colorDepth, 16);
    EXPECT_FALSE(r.fullScreen);
    EXPECT_EQ(r.gfxFlagsOther, 0x82);
    EXPECT_EQ(r.playerName, "Zo\xeb");
    EXPECT_EQ(r.scoreRows, 2);
    EXPECT_EQ(r.scorePlaces, 3);
    EXPECT_EQ(r.scoreTable, s.scoreTable);
    EXPECT_EQ(r.scoreChecksum, s.scoreChecksum);
    // The stored checksum is ScoreChecksum taken over the raw table bytes.
    EXPECT_EQ(r.scoreChecksum, ScoreChecksum(std::string(s.scoreTable.begin(), s.scoreTable.end())));

    // The stored value is scrambled: the name does not show in it.
    std::string stored = Read().Find("Score")->data;
    // A 2 by 3 table gives six records after the header.
    EXPECT_EQ(stored.size(), kScoreHeaderSize + 6 * kScoreRecordSize);
    EXPECT_EQ(stored.find("Zo\xeb"), std::string::npos);
}

TEST_F(SettingsFile, ValuesOfTheWrongSizeOrTypeAreIgnored) {
    const struct {
        const char* name;
        ValueType type;
        std::string data;
    } bad[] = {
        {"Snd", ValueType::kBinary, "\x10\x10"s},
        {"Snd", ValueType::kBinary, "\x10\x10\x10\x10"s},
        {"Snd", ValueType::kString, "\x10\x10\x10"s},
        {"Gfx", ValueType::kBinary, "\x10"s},
        {"Gfx", ValueType::kDword, "\x10\0\0\0"s},
        {"Game", ValueType::kBinary, std::string(16, '\x10')},
        {"Game", ValueType::kBinary, std::string(18, '\x10')},
        {"Game", ValueType::kString, std::string(17, '\x10')},
    };
    Settings good;
    good.soundVolume = 1;
    good.colorDepth = 24;
    good.joystickId = 99;
    // Each case rebuilds a key holding all three good values, then overwrites one of them with its
    // bad form. "Snd" must be 3 binary bytes, "Gfx" 2 and "Game" 17; any other size or type makes
    // the whole value be ignored.
    for (const auto& b : bad) {
        SettingsKey key;
        key.SetBinary("Game", GameValueEncode(good));
        key.SetBinary("Snd", SndValueEncode(good));
        key.SetBinary("Gfx", GfxValueEncode(good));
        if (b.type == ValueType::kString) {
            key.SetString(b.name, b.data);
        } else if (b.type == ValueType::kDword) {
            // The dword case stores 0x10 itself, so b.data is not used for it.
            key.SetDword(b.name, 0x10);
        } else {
            key.SetBinary(b.name, b.data);
        }
        Write(key);
        Settings s = Loaded();
        const std::string which = b.name;
        // The bad value keeps its defaults; the good ones are taken.
        EXPECT_EQ(s.soundVolume, which == "Snd" ? 128 : 1) << which;
        EXPECT_EQ(s.colorDepth, which == "Gfx" ? 32 : 24) << which;
        // "Game" carries joystickId, so a bad "Game" leaves it at 0 while the good one gives 99.
        EXPECT_EQ(s.joystickId, which == "Game" ? 0u : 99u) << which;
    }
}

TEST_F(SettingsFile, MissingValuesKeepWhatThePreviousPassHad) {
    Settings s;
    s.colorDepth = 16;
    s.soundVolume = 3;
    SettingsKey key;
    key.SetBinary("Snd", "\x40\x41\x42"s);
    Write(key);
    // Only "Snd" is in the store, so its three bytes set sound 0x40, music 0x41 and spare 0x42,
    // while colorDepth keeps the 16 given before the load.
    SettingsLoadFrom(file, &s);
    EXPECT_EQ(s.colorDepth, 16);
    EXPECT_EQ(s.soundVolume, 0x40);
    EXPECT_EQ(s.sndSpare, 0x42);
}

TEST_F(SettingsFile, AnyChangedTableByteMakesTheScoreBeIgnored) {
    Settings saved = WithTable(1, 2);
    Save(&saved);
    const std::string good = Read().Find("Score")->data;
    // The low bit of each byte past the header is flipped, one byte at a time. With a 1 by 2 table
    // that makes 2*kScoreRecordSize separate stores.
    for (size_t at = kScoreHeaderSize; at < good.size(); ++at) {
        SettingsKey key = Read();
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x01);
        key.SetBinary("Score", bad);
        Write(key);
        // Loading into a record that already holds the name "before" and no table makes rejection
        // visible: the name from the score header is dropped along with the table.
        Settings s = WithTable(0, 0, "before");
        SettingsLoadFrom(file, &s);
        ASSERT_EQ(s.playerName, "before") << "offset " << at;
        ASSERT_TRUE(s.scoreTable.empty()) << "offset " << at;
        ASSERT_EQ(s.scoreRows, 0) << "offset " << at;
    }
}

TEST_F(SettingsFile, ScoreWithInconsistentHeaderOrLengthIsIgnored) {
    Settings saved = WithTable(1, 2);
    Save(&saved);
    const std::string good = Read().Find("Score")->data;

    // Counts, stored checksum, a table one record too long (with its
    // checksum matching), one byte short, a bare header, nothing.
    auto rescramble = [](std::string plain) {
        ScoreScramble(&plain);
        return plain;
    };
    // Because the scramble is its own inverse, applying it to the stored bytes gives the plain
    // value.
    std::string plain = rescramble(good);
    std::string longer = plain + std::string(kScoreRecordSize, '\0');
    uint32_t sum = ScoreChecksum(std::string_view(longer).substr(kScoreHeaderSize));
    // The new checksum is written little-endian into plain bytes 15 to 18. This way the checksum
    // of the longer table matches, and only the header counts disagree with its length.
    for (int i = 0; i < 4; ++i) longer[15 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
    std::string shorter = plain.substr(0, plain.size() - 1);
    sum = ScoreChecksum(std::string_view(shorter).substr(kScoreHeaderSize));
    for (int i = 0; i < 4; ++i) shorter[15 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);

    std::vector<std::string> bad;
    // Bit 2 of the stored bytes is flipped at 15 and 18, inside the checksum, and at 19 and 20
    // just after it.
    for (size_t at : {15u, 18u, 19u, 20u}) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x04);
        bad.push_back(b);
    }
    bad.push_back(rescramble(longer));
    bad.push_back(rescramble(shorter));
    // This case is a header one byte short of kScoreHeaderSize; the next is an empty value.
    bad.push_back(good.substr(0, kScoreHeaderSize - 1));
    bad.push_back("");
    for (size_t i = 0; i < bad.size(); ++i) {
        SettingsKey key = Read();
        key.SetBinary("Score", bad[i]);
        Write(key);
        Settings s = WithTable(0, 0, "before");
        SettingsLoadFrom(file, &s);
        EXPECT_EQ(s.playerName, "before") << "case " << i;
        EXPECT_EQ(s.scoreRows, 0) << "case " << i;
    }

    // The same good bytes stored as a string are taken: the type of
    // "Score" is not examined.
    SettingsKey key = Read();
    key.SetString("Score", good);
    Write(key);
    Settings s = Loaded();
    EXPECT_EQ(s.playerName, "Zo\xeb");
    EXPECT_EQ(s.scoreTable, saved.scoreTable);
}

TEST_F(SettingsFile, NameInTheScoreHeaderIsCutAtFourteen) {
    Settings s = WithTable(1, 1, std::string(20, 'n'));
    Save(&s);
    // The 20-character name comes back with only its first 14 characters.
    EXPECT_EQ(Loaded().playerName, std::string(14, 'n'));
}

TEST_F(SettingsFile, WithoutATableAnOlderScoreStays) {
    Settings withTable = WithTable(1, 1);
    Save(&withTable);
    const std::string before = Read().Find("Score")->data;
    // With 3 rows of 0 places the table is empty, so the save writes no "Score" and leaves the
    // older bytes exactly as they were.
    Settings none = WithTable(3, 0);
    Save(&none);
    EXPECT_EQ(Read().Find("Score")->data, before);
}

TEST_F(SettingsFile, SaveKeepsTheScriptValuesAndTheyKeepTheSettings) {
    std::string err;
    ASSERT_TRUE(ScriptValueSetInt(file, "Level", 12, &err)) << err;
    Settings s;
    s.colorDepth = 24;
    Save(&s);
    ASSERT_TRUE(ScriptValueSetString(file, "Name", "x", &err)) << err;
    // Looking up "level" finds the value stored as "Level": the name lookup ignores case.
    EXPECT_EQ(ScriptValueGetInt(file, "level"), 12);
    EXPECT_EQ(Loaded().colorDepth, 24);
}

TEST_F(SettingsFile, ScriptValuesReadAsStringsAndNumbers) {
    std::string err;
    auto setStr = [&](const char* n, std::string v) { ASSERT_TRUE(ScriptValueSetString(file, n, v, &err)) << err; };
    auto setInt = [&](const char* n, int32_t v) { ASSERT_TRUE(ScriptValueSetInt(file, n, v, &err)) << err; };
    setInt("seven", 7);
    setInt("min", INT32_MIN);
    setInt("minus", -1);
    setStr("empty", "");
    setStr("ab", "ab");
    setStr("five", "abcde");
    setStr("nul", "a\0b"s);
    // An empty binary value can't be made through the script setters, so it goes into the key
    // directly.
    SettingsKey key = Read();
    key.SetBinary("emptybin", "");
    Write(key);

    EXPECT_EQ(ScriptValueGetInt(file, "seven"), 7);
    EXPECT_EQ(ScriptValueGetInt(file, "min"), INT32_MIN);
    EXPECT_EQ(ScriptValueGetInt(file, "minus"), -1);
    EXPECT_EQ(ScriptValueGetInt(file, "ab"), 0x6261);      // type not examined
    EXPECT_EQ(ScriptValueGetInt(file, "empty"), 0);        // the one zero byte
    // "abcde" is longer than four bytes, so it gives no number. The reads above take values of up
    // to four bytes in little-endian order.
    EXPECT_EQ(ScriptValueGetInt(file, "five"), std::nullopt);
    EXPECT_EQ(ScriptValueGetInt(file, "emptybin"), std::nullopt);
    EXPECT_EQ(ScriptValueGetInt(file, "missing"), std::nullopt);

    // An empty string comes back as one zero byte, matching the 0 that the int read found for it.
    EXPECT_EQ(ScriptValueGetString(file, "empty"), "\0"s);
    EXPECT_EQ(ScriptValueGetString(file, "nul"), "a\0b"s);
    EXPECT_EQ(ScriptValueGetString(file, "seven"), "\x07\0\0\0"s);
    EXPECT_EQ(ScriptValueGetString(file, "emptybin"), std::nullopt);
    EXPECT_EQ(ScriptValueGetString(file, "missing"), std::nullopt);
}

TEST_F(SettingsFile, DamagedStoreIsKeptAsideAndDefaultsUsed) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    bftest::WriteFile(file, "\x89PNG not a settings store");
    testing::internal::CaptureStderr();
    Settings s = Loaded();
    std::string said = testing::internal::GetCapturedStderr();
    ExpectDefaults(s);
    // The load reports the damage in exactly one line on stderr.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The damaged file no longer exists under the store's name, so the save below writes a new
    // store.
    EXPECT_FALSE(std::filesystem::exists(file));
    Save(&s);
    EXPECT_NE(Read().Find("Gfx"), nullptr);
}

// Records the last call of the display mode follower. It is global so that the follower, a lambda
// capturing nothing, can reach it.
struct FollowCall {
    int calls = 0;
    bool full = false;
    uint32_t depth = 0;
};
FollowCall g_follow;

// Two instances of the game share one store: each loads at its start and
// saves at the end of its pass. A save writes only what its pass changed.
TEST_F(SettingsFile, EndOfPassSaveWritesOnlyWhatThePassChanged) {
    Settings first = Loaded();   // started first, saves last
    Settings second = Loaded();
    second.soundVolume = 40;     // the player lowered the volume in the second
    second.musicVolume = 20;
    Save(&second);
    first.colorDepth = 16;       // and changed the depth in the first
    Save(&first);
    Settings after = Loaded();
    EXPECT_EQ(after.soundVolume, 40);  // the first never set "Snd": not put back
    EXPECT_EQ(after.musicVolume, 20);
    EXPECT_EQ(after.colorDepth, 16);
    // A value the store lost is written again even when unchanged.
    SettingsKey key = Read();
    SettingsKey without;
    for (const StoreValue& v : key.Values()) {
        // Every value except "Game" is copied, so the store loses just that one.
        if (v.name != "Game") without.SetBinary(v.name, v.data);
    }
    Write(without);
    // first is unchanged since its last save, but "Game" is missing from the store, so it is
    // written again.
    Save(&first);
    EXPECT_NE(Read().Find("Game"), nullptr);
}

TEST_F(SettingsFile, HighScoresOfTwoInstancesAreMergedEntryByEntry) {
    auto row = [](const Settings& s, uint32_t r) {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (const svc::ScoreEntry& e : svc::HScoreRow(s, r)) out.emplace_back(e.name, e.score);
        return out;
    };
    using Row = std::vector<std::pair<std::string, uint32_t>>;
    Settings setup;
    svc::HScoreEnsure(&setup, 2, 3, "ABC");  // rows 15 10 5 and 30 25 20
    Save(&setup);

    Settings early = Loaded();  // started first, saves last
    Settings late = Loaded();
    early.playerName = "Ann";
    // Ann's 500 beats 15, the best in row 0, so it takes place 0.
    ASSERT_EQ(svc::HScoreBestPlace(&early, 0, 500, 0), 0u);
    late.playerName = "Bob";
    ASSERT_EQ(svc::HScoreBestPlace(&late, 0, 300, 0), 0u);
    // Bob's 26 in row 1 falls between 30 and 25, so it takes place 1.
    ASSERT_EQ(svc::HScoreBestPlace(&late, 1, 26, 0), 1u);
    Save(&late);
    Save(&early);  // the older table no longer replaces the newer one

    const Settings merged = Loaded();
    // Each row keeps three places. Row 0 drops ABC's 10 and 5, and row 1 drops its 20.
    EXPECT_EQ(row(merged, 0), (Row{{"Ann", 500}, {"Bob", 300}, {"ABC", 15}}));
    EXPECT_EQ(row(merged, 1), (Row{{"ABC", 30}, {"Bob", 26}, {"ABC", 25}}));
    EXPECT_EQ(row(early, 0), row(merged, 0));  // the saving instance sees the merge too

    // Saving again (or the other instance saving unchanged) doubles nothing.
    Save(&early);
    // A copy of late with only the volume changed: its table is what late already saved, so the
    // merge finds nothing new to add.
    Settings lateAgain = late;
    lateAgain.soundVolume = 1;
    Save(&lateAgain);
    EXPECT_EQ(row(Loaded(), 0), (Row{{"Ann", 500}, {"Bob", 300}, {"ABC", 15}}));
    EXPECT_EQ(row(Loaded(), 1), (Row{{"ABC", 30}, {"Bob", 26}, {"ABC", 25}}));

    // The same score twice by one player in one instance stays twice.
    Settings twice = Loaded();
    twice.playerName = "Cy";
    svc::HScoreBestPlace(&twice, 0, 400, 0);
    svc::HScoreBestPlace(&twice, 0, 400, 0);
    Save(&twice);
    // The two 400s from one instance both count, so Bob's 300 falls out of row 0.
    EXPECT_EQ(row(Loaded(), 0), (Row{{"Ann", 500}, {"Cy", 400}, {"Cy", 400}}));
}

TEST_F(SettingsFile, NamesBeyondLatin1AreMergedLikeAnyOther) {
    const std::string zaneta = "\xc5\xbb" "aneta";
    Settings setup;
    svc::HScoreEnsure(&setup, 1, 3, "ABC");  // 15 10 5
    Save(&setup);
    Settings early = Loaded();
    Settings late = Loaded();
    svc::HScoreNameSet(&early, 0, 2, zaneta, true);  // the default name for the next entry
    ASSERT_EQ(svc::HScoreBestPlace(&early, 0, 500, 0), 0u);
    late.playerName = "Bob";
    ASSERT_EQ(svc::HScoreBestPlace(&late, 0, 300, 0), 0u);
    Save(&late);
    Save(&early);
    Save(&early);  // saving again doubles nothing
    const Settings merged = Loaded();
    std::vector<std::pair<std::string, bool>> names;
    // Each entry carries its own utf8 flag, and only Zaneta's is set.
    for (const svc::ScoreEntry& e : svc::HScoreRow(merged, 0)) names.emplace_back(e.name, e.utf8);
    EXPECT_EQ(names, (std::vector<std::pair<std::string, bool>>{{zaneta, true}, {"Bob", false}, {"ABC", false}}));
    // The player name and its UTF-8 flag are taken back from the store as well.
    EXPECT_EQ(merged.playerName, zaneta);
    EXPECT_TRUE(merged.playerNameUtf8);
}

TEST_F(SettingsFile, TablesOfAnotherSizeAreReplacedNotMerged) {
    Settings a = Loaded();
    Settings b = Loaded();
    svc::HScoreEnsure(&a, 1, 2, "A");
    svc::HScoreEnsure(&b, 1, 3, "B");
    Save(&a);
    // b saves last with 3 places. A table of another size replaces the stored one whole, so the
    // first record in the store is b's.
    Save(&b);
    const Settings after = Loaded();
    EXPECT_EQ(after.scorePlaces, 3);
    EXPECT_EQ(svc::HScoreRecord(after, 0, 0).name, "B");
}

TEST(SettingsFullScreen, RequestKeepsTheDepthUnlessOneIsGiven) {
    // The follower captures nothing and writes into g_follow, so each case can check how it was
    // called.
    SetDisplayModeFollower([](bool full, uint32_t depth) {
        ++g_follow.calls;
        g_follow.full = full;
        g_follow.depth = depth;
    });
    const struct {
        uint8_t depthBefore;
        bool full;
        uint32_t depth;
        uint8_t depthAfter;
        uint32_t depthToDisplay;
    } cases[] = {
        {32, false, 0, 32, 0},
        {16, true, 0, 16, 0},
        {32, true, 16, 16, 16},
        {16, false, 24, 24, 24},
        {32, true, 0x118, 0x18, 0x18},
    };
    // Each case starts in the opposite mode, with the other Gfx bits set to 0x40, to show that the
    // request flips only what it names.
    for (const auto& c : cases) {
        Settings s;
        s.colorDepth = c.depthBefore;
        s.fullScreen = !c.full;
        s.gfxFlagsOther = 0x40;
        // g_follow is reset so that each case counts only its own follower call.
        g_follow = {};
        FullScreenRequest(&s, c.full, c.depth);
        EXPECT_EQ(s.fullScreen, c.full);
        EXPECT_EQ(s.colorDepth, c.depthAfter);
        // Byte 1 of "Gfx" keeps 0x40 and sets bit 0 for full screen. In the 0x118 case only the
        // low byte 0x18 is stored and passed to the follower.
        EXPECT_EQ(GfxValueEncode(s)[1], static_cast<char>(0x40 | (c.full ? 1 : 0)));
        EXPECT_EQ(g_follow.calls, 1);
        EXPECT_EQ(g_follow.full, c.full);
        EXPECT_EQ(g_follow.depth, c.depthToDisplay);
    }
    // The follower is cleared so that later tests don't call into g_follow.
    SetDisplayModeFollower(nullptr);
}

}  // namespace
}  // namespace app
