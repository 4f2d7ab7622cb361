// The local high-score table (defaults, entering scores, renaming, keeping
// it in the settings store) and the binding of the two outside libraries
// through their recording stand-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <sstream>

#include "app/settings.h"
#include "app/settings_store.h"
#include "services/evlog.h"
#include "services/hscore.h"
#include "services/hscore_lib.h"
#include "platform/shared_library.h"
#include "test_files.h"

namespace svc {
namespace {

using Row = std::vector<std::pair<std::string, uint32_t>>;

// Flattens HScoreRow into name and score pairs, so a whole row can be compared with one EXPECT_EQ
// and printed readably on failure.
Row RowOf(const app::Settings& s, uint32_t row) {
    Row out;
    for (const ScoreEntry& e : HScoreRow(s, row)) out.emplace_back(e.name, e.score);
    return out;
}

// Two rows of three places with default scores in steps of 5: the top of row r is 5 * places * (r
// + 1). Row 0 is 15, 10, 5 and row 1 is 30, 25, 20.
app::Settings Table(const char* player = "Pat") {
    app::Settings s;
    s.playerName = player;
    HScoreEnsure(&s, 2, 3, "ABC");
    return s;
}

TEST(HScoreTable, EnsureFillsDefaultsOnceAndKeepsAnExistingTable) {
    app::Settings s = Table();
    EXPECT_EQ(RowOf(s, 0), (Row{{"ABC", 15}, {"ABC", 10}, {"ABC", 5}}));
    EXPECT_EQ(RowOf(s, 1), (Row{{"ABC", 30}, {"ABC", 25}, {"ABC", 20}}));
    // Same dimensions: false, and the existing names stay.
    EXPECT_FALSE(HScoreEnsure(&s, 2, 3, "Other"));
    EXPECT_EQ(RowOf(s, 0)[0].first, "ABC");
    // A new place count refills the table with the new name, cut to 14 bytes. Row 1 then runs from
    // 5 * 10 * 2 = 100 down to 55.
    EXPECT_TRUE(HScoreEnsure(&s, 2, 10, "A very long name indeed"));
    EXPECT_EQ(RowOf(s, 1).front(), (std::pair<std::string, uint32_t>{"A very long na", 100}));
    EXPECT_EQ(RowOf(s, 1).back().second, 55u);
    // The table is one flat byte buffer of rows * places fixed-size records.
    EXPECT_EQ(s.scoreTable.size(), 2u * 10 * app::kScoreRecordSize);
}

TEST(HScoreTable, BestPlaceGoesAboveEqualScoresAndPushesTheRestDown) {
    struct Case {
        uint32_t score;
        std::optional<uint32_t> place;
        Row row0;
    };
    // A score equal to one already in the table goes above it. 10 lands at place 1, above the old
    // 10, and the old 5 drops off. A score below every entry, like 4, returns no place and changes
    // nothing. 0xFFFFFFFF reaching place 0 shows that scores compare as unsigned. The new entry is
    // always named after playerName.
    const Case cases[] = {
        {10, 1, {{"ABC", 15}, {"Pat", 10}, {"ABC", 10}}},
        {4, std::nullopt, {{"ABC", 15}, {"ABC", 10}, {"ABC", 5}}},
        {5, 2, {{"ABC", 15}, {"ABC", 10}, {"Pat", 5}}},
        {99, 0, {{"Pat", 99}, {"ABC", 15}, {"ABC", 10}}},
        {0xFFFFFFFFu, 0, {{"Pat", 0xFFFFFFFFu}, {"ABC", 15}, {"ABC", 10}}},  // unsigned comparison
    };
    for (const Case& c : cases) {
        app::Settings s = Table();
        EXPECT_EQ(HScoreBestPlace(&s, 0, c.score, 7), c.place) << c.score;
        EXPECT_EQ(RowOf(s, 0), c.row0) << c.score;
        EXPECT_EQ(RowOf(s, 1), (Row{{"ABC", 30}, {"ABC", 25}, {"ABC", 20}})) << c.score;
        if (c.place) {
            // The last argument of HScoreBestPlace is kept as the entry byte of the new record.
            EXPECT_EQ(HScoreEntryByte(s, 0, *c.place), 7);
        }
    }
}

TEST(HScoreTable, NameSetCutsToFourteenAndBecomesTheDefaultName) {
    app::Settings s = Table();
    // The 23 letters are cut to the first 14.
    HScoreNameSet(&s, 1, 2, "Abcdefghijklmnopqrstuvw");
    EXPECT_EQ(RowOf(s, 1)[2], (std::pair<std::string, uint32_t>{"Abcdefghijklmn", 20}));
    EXPECT_EQ(s.playerName, "Abcdefghijklmn");
    // 26 falls between 30 and 25 in row 1, so it takes place 1 under the name just set.
    EXPECT_EQ(HScoreBestPlace(&s, 1, 26, 0), 1u);
    EXPECT_EQ(RowOf(s, 1)[1].first, "Abcdefghijklmn");
    EXPECT_TRUE(HScoreRowValid(s, 1));
    // With 2 rows and 3 places, valid indices are 0..1 and 0..2; an index wrapped from -1 is
    // rejected, not taken modulo.
    EXPECT_FALSE(HScoreRowValid(s, 2));
    EXPECT_FALSE(HScorePlaceValid(s, 3));
    EXPECT_FALSE(HScorePlaceValid(s, static_cast<uint32_t>(-1)));
}

TEST(HScoreTable, ClearRestoresDefaultsWithTheGivenName) {
    app::Settings s = Table();
    HScoreBestPlace(&s, 0, 99, 1);
    // Clear restores every row's defaults and zeroes the entry bytes but leaves playerName as it
    // was.
    HScoreClear(&s, "Zed");
    EXPECT_EQ(RowOf(s, 0), (Row{{"Zed", 15}, {"Zed", 10}, {"Zed", 5}}));
    EXPECT_EQ(HScoreEntryByte(s, 0, 0), 0);
    EXPECT_EQ(s.playerName, "Pat");
}

TEST(HScoreTable, TheSettingsStoreKeepsEveryByteOfTheTable) {
    bftest::TempDir dir;
    const std::string file = app::KeyFilePath(dir.Path(), app::kGameKeyPath);
    app::Settings s = Table();
    // 27 goes to place 1 of row 1, and that record is then renamed, so the entry byte 200 and the
    // Latin-1 name must both survive the file.
    HScoreBestPlace(&s, 1, 27, 200);
    HScoreNameSet(&s, 1, 1, "R\xe9mi");
    std::string err;
    ASSERT_TRUE(app::SettingsSaveTo(file, &s, &err)) << err;

    app::Settings back;
    app::SettingsLoadFrom(file, &back);
    // Byte equality of the whole buffer covers the name padding and the encoded scores as well as
    // what RowOf shows.
    EXPECT_EQ(back.scoreTable, s.scoreTable);
    EXPECT_EQ(back.playerName, "R\xe9mi");
    EXPECT_EQ(RowOf(back, 1), (Row{{"ABC", 30}, {"R\xe9mi", 27}, {"ABC", 25}}));
    EXPECT_EQ(HScoreEntryByte(back, 1, 1), 200);
}

// Names beyond Latin-1 are kept as UTF-8 in the record's 14 bytes, cut
// between characters; names Latin-1 can hold stay Latin-1 however given.
TEST(HScoreNames, Utf8NamesAreCutBetweenCharactersAndLatin1StaysLatin1) {
    struct Case {
        const char* given;  // UTF-8
        std::string stored;
        bool utf8;
    };
    const Case cases[] = {
        {"\xc5\xbb" "aneta", "\xc5\xbb" "aneta", true},                          // Zaneta with Z-dot, 7 bytes
        {"J\xc3\xbcrgen", "J\xfc" "rgen", false},                                  // Latin-1 letters: Latin-1
        {"\xc3\x9c" "ber M\xc3\xbcller-Sch\xc3\xb6n", "\xdc" "ber M\xfcller-Sc", false},  // 14 characters
        // Nine Greek letters (18 bytes): seven fit.
        {"\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb1\xce\xbd\xce\xb4\xcf\x81\xce\xb1",
         "\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb1\xce\xbd\xce\xb4", true},
        // Five kana of three bytes: four fit (12 bytes), never a part of the fifth.
        {"\xe3\x82\x84\xe3\x81\xbe\xe3\x81\xa0\xe3\x81\x9f\xe3\x82\x8d",
         "\xe3\x82\x84\xe3\x81\xbe\xe3\x81\xa0\xe3\x81\x9f", true},
        // Four-byte characters: three fit.
        {"\xf0\x9f\x90\x89\xf0\x9f\x90\x89\xf0\x9f\x90\x89\xf0\x9f\x90\x89",
         "\xf0\x9f\x90\x89\xf0\x9f\x90\x89\xf0\x9f\x90\x89", true},
        // A two-byte letter across the 14th byte is dropped whole.
        {"abcdefghijklm\xc5\xbb", "abcdefghijklm", false},
        {"abcdefghijkl\xc5\xbb" "x", "abcdefghijkl\xc5\xbb", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        app::Settings s = Table();
        HScoreNameSet(&s, 0, 1, c.given, true);
        const ScoreEntry e = HScoreRecord(s, 0, 1);
        EXPECT_EQ(e.name, c.stored) << c.given;
        EXPECT_EQ(e.utf8, c.utf8) << c.given;
        EXPECT_EQ(s.playerName, c.stored) << c.given;
        EXPECT_EQ(s.playerNameUtf8, c.utf8) << c.given;
        EXPECT_EQ(e.score, 10u);
        // The next entry takes the name as it was kept.
        ASSERT_EQ(HScoreBestPlace(&s, 1, 99, 0), 0u);
        EXPECT_EQ(HScoreRecord(s, 1, 0).name, c.stored);
        EXPECT_EQ(HScoreRecord(s, 1, 0).utf8, c.utf8);
    }
}

TEST(HScoreNames, Latin1NamesKeepTheRecordBytesTablesAlwaysHad) {
    // A record as tables have always held it: the Latin-1 name, zeros up
    // to 15 bytes, the score XOR 0xA5C3E17B little-endian, the entry byte.
    auto record = [](std::string name, uint32_t score) {
        // Bytes 0 to 14 hold the name and its zero padding, bytes 15 to 18 the encoded score, and
        // byte 19 the entry byte, left zero here.
        std::vector<uint8_t> r(name.begin(), name.end());
        r.resize(20, 0);
        const uint32_t v = score ^ 0xA5C3E17Bu;
        for (int i = 0; i < 4; ++i) r[15 + i] = static_cast<uint8_t>(v >> (8 * i));
        return r;
    };
    std::vector<uint8_t> want;
    for (uint32_t score : {10u, 5u}) {
        const std::vector<uint8_t> r = record("Zo\xeb", score);
        want.insert(want.end(), r.begin(), r.end());
    }
    for (bool utf8 : {false, true}) {
        app::Settings s;
        HScoreEnsure(&s, 1, 2, utf8 ? "Zo\xc3\xab" : "Zo\xeb", utf8);
        // A name Latin-1 can hold gives the same bytes whether it came in as UTF-8 or as Latin-1,
        // so such a record carries no UTF-8 mark.
        EXPECT_EQ(s.scoreTable, want) << utf8;
    }
    // Such a stored record reads as Latin-1, as it always did.
    app::Settings old;
    // A table set directly, bypassing HScoreEnsure, has no mark either, and must still read back
    // as Latin-1.
    old.scoreRows = 1;
    old.scorePlaces = 2;
    old.scoreTable = want;
    EXPECT_EQ(RowOf(old, 0), (Row{{"Zo\xeb", 10}, {"Zo\xeb", 5}}));
    EXPECT_FALSE(HScoreRecord(old, 0, 0).utf8);
}

TEST(HScoreNames, Latin1ForTheLibraryReplacesWhatItCannotHold) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zo\xc3\xab", "Zo\xeb"},
        {"\xc5\xbb" "aneta", "?aneta"},
        {"a\xe3\x82\x84" "b\xf0\x9f\x90\x89" "c", "a?b?c"},
        {"x\xff\x80y\xc3", "x??y?"},  // malformed bytes
    };
    // Each character Latin-1 cannot hold, and each malformed byte, becomes one question mark. A
    // lone trailing lead byte counts as malformed too.
    for (const auto& [utf8, latin1] : cases) EXPECT_EQ(HScoreNameLatin1(utf8), latin1) << utf8;
}

TEST(HScoreNames, NamesInAnyLanguageSurviveTheSettingsStore) {
    bftest::TempDir dir;
    const std::string file = app::KeyFilePath(dir.Path(), app::kGameKeyPath);
    const std::string zaneta = "\xc5\xbb" "aneta";
    const std::string greek = "\xce\x9d\xce\xaf\xce\xba\xce\xb7";
    app::Settings s = Table();
    HScoreNameSet(&s, 1, 2, "R\xe9mi");
    HScoreNameSet(&s, 0, 0, greek, true);
    HScoreNameSet(&s, 1, 0, zaneta, true);
    std::string err;
    ASSERT_TRUE(app::SettingsSaveTo(file, &s, &err)) << err;

    app::Settings back;
    app::SettingsLoadFrom(file, &back);
    EXPECT_EQ(back.scoreTable, s.scoreTable);
    // playerName follows the last HScoreNameSet, here the UTF-8 one, and its mark is saved with
    // it.
    EXPECT_EQ(back.playerName, zaneta);
    EXPECT_TRUE(back.playerNameUtf8);
    EXPECT_EQ(RowOf(back, 0), (Row{{greek, 15}, {"ABC", 10}, {"ABC", 5}}));
    EXPECT_EQ(RowOf(back, 1), (Row{{zaneta, 30}, {"ABC", 25}, {"R\xe9mi", 20}}));
    EXPECT_TRUE(HScoreRecord(back, 0, 0).utf8);
    // Each record keeps its own encoding, so the Latin-1 name beside UTF-8 ones still reads as
    // Latin-1.
    EXPECT_FALSE(HScoreRecord(back, 1, 2).utf8);

    // A Latin-1 default name saved after a UTF-8 one loses the mark.
    HScoreNameSet(&back, 0, 1, "Pat");
    ASSERT_TRUE(app::SettingsSaveTo(file, &back, &err)) << err;
    app::Settings again;
    app::SettingsLoadFrom(file, &again);
    EXPECT_EQ(again.playerName, "Pat");
    EXPECT_FALSE(again.playerNameUtf8);
}

TEST(HScoreCounters, ValuesWrapAtThirtyTwoBits) {
    // Set and Get must give back every value exactly, including 0, the top bit and the all-ones
    // value.
    GuardedCounter c(0x12345678u);
    for (uint32_t v : {0u, 1u, 100u, 0x80000000u, 0xFFFFFFFFu}) {
        c.Set(v);
        EXPECT_EQ(c.Get(), v);
    }
    // Add wraps modulo 2^32: 0xFFFFFFFF + 2 = 1, and 1 + (2^32 - 3) = 0xFFFFFFFE.
    c.Add(2);
    EXPECT_EQ(c.Get(), 1u);
    c.Add(static_cast<uint32_t>(-3));
    EXPECT_EQ(c.Get(), 0xFFFFFFFEu);
}

// The stand-ins record their calls in the file named by BF_STUB_LOG.
class OutsideLibraries : public testing::Test {
protected:
    bftest::TempDir dir;
    std::string log = dir.File("calls.log");
    void SetUp() override { setenv("BF_STUB_LOG", log.c_str(), 1); }
    // Both variables are process-wide, so both are removed here; otherwise later tests would keep
    // logging, or keep a failing Init.
    void TearDown() override {
        unsetenv("BF_STUB_LOG");
        unsetenv("BF_EVLOG_INIT");
    }
    // Reads the whole log. A log that was never written reads as an empty string.
    std::string Calls() {
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(OutsideLibraries, HighScoreLibraryNeedsAllItsExportsAndCallsNoneWhenBound) {
    HScoreLibrary lib;
    // A library lacking some exports, and a path that does not exist, both fail and leave it
    // unbound.
    EXPECT_FALSE(lib.LoadFrom(BF_HSCORE_INCOMPLETE));
    EXPECT_FALSE(lib.Loaded());
    EXPECT_FALSE(lib.LoadFrom("/nonexistent/libHScoreDll.so"));
    ASSERT_TRUE(lib.LoadFrom(BF_HSCORE_STUB));
    // Binding alone reaches no function of the library.
    EXPECT_EQ(Calls(), "");
    lib.Api().init(3, 2, "ABC");
    EXPECT_EQ(lib.Api().placesGet(), 3);
    lib.Shutdown();
    EXPECT_FALSE(lib.Loaded());
    // Shutdown calls the library's FInit before unbinding it.
    EXPECT_EQ(Calls(), "KwHScoreInit 3 2 ABC\nKwHScoreFInit\n");
}

TEST_F(OutsideLibraries, EventLogIsUnboundWhenItsInitFails) {
    setenv("BF_EVLOG_INIT", "0", 1);
    EventLog failing;
    // Init is called during LoadFrom, and with BF_EVLOG_INIT=0 it fails, so LoadFrom fails.
    EXPECT_FALSE(failing.LoadFrom(BF_EVLOG_STUB));
    EXPECT_FALSE(failing.Loaded());
    failing.Frame(5);      // unbound: nothing reaches the library
    failing.Shutdown();    // and no FInit
    EXPECT_EQ(Calls(), "Init 0\n");

    unsetenv("BF_EVLOG_INIT");
    EventLog working;
    ASSERT_TRUE(working.LoadFrom(BF_EVLOG_STUB));
    working.Frame(-7);
    EXPECT_EQ(working.Api().menuChange("high"), 0);  // only the low byte of 0x100
    working.Shutdown();
    working.Frame(9);
    // Frame after Shutdown adds nothing to the log, and neither does the failed instance.
    EXPECT_EQ(Calls(), "Init 0\nInit 1\nFrame -7\nLogMenuChange high\nFInit\n");
}

// An optional library is never taken from the current folder: not when the
// executable's folder is unknown, not through an empty or relative element
// of LD_LIBRARY_PATH; absolute folders still work.
TEST(OutsideLibraryFolders, NeverFromTheCurrentFolder) {
    bftest::TempDir planted, elsewhere, beside;
    for (const bftest::TempDir* d : {&planted, &beside}) {
        std::filesystem::copy_file(BF_HSCORE_STUB, d->File("libHScoreDll.so"));
    }
    // chdir affects the whole process, so the old folder is saved and restored at the end.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    // The current folder now holds a loadable copy, so any case that searched it would load and
    // fail its expectation.
    ASSERT_EQ(::chdir(planted.Path().c_str()), 0);
    const char* saved = std::getenv("LD_LIBRARY_PATH");
    const std::string savedPath = saved ? saved : "";
    struct Case {
        const char* what;
        std::string exeDir;
        std::string searchPath;  // LD_LIBRARY_PATH
        // exeDir is the executable's folder as given, and loads is whether the library must be
        // found.
        bool loads;
    } cases[] = {
        {"folder unknown", "", "", false},
        {"folder relative", "./", "", false},
        {"empty element", elsewhere.Path() + "/", ":" + elsewhere.Path(), false},
        {"relative element", elsewhere.Path() + "/", elsewhere.Path() + ":.", false},
        {"beside the executable", beside.Path() + "/", ":", true},
        {"absolute element first", elsewhere.Path() + "/", beside.Path() + ":", true},
    };
    for (const Case& c : cases) {
        ::setenv("LD_LIBRARY_PATH", c.searchPath.c_str(), 1);
        platform::SharedLibrary lib;
        std::string why;
        // In the last case exeDir has no library, so only the absolute element of LD_LIBRARY_PATH
        // can supply it.
        EXPECT_EQ(lib.OpenBeside(c.exeDir, "HScoreDll", &why), c.loads) << c.what;
        if (!c.loads) {
            // A refusal must always give a reason.
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    if (saved) {
        ::setenv("LD_LIBRARY_PATH", savedPath.c_str(), 1);
    } else {
        ::unsetenv("LD_LIBRARY_PATH");
    }
    ASSERT_EQ(::chdir(here), 0);
}

TEST(OutsideLibraryFolders, HighScorePlaceCountsAreBounded) {
    // The place count is clamped to 0..kHScoreLibMaxPlaces, so a negative count gives 0 and a huge
    // one gives the maximum.
    EXPECT_EQ(HScoreLibPlacesBound(-5), 0u);
    EXPECT_EQ(HScoreLibPlacesBound(0), 0u);
    EXPECT_EQ(HScoreLibPlacesBound(10), 10u);
    EXPECT_EQ(HScoreLibPlacesBound(kHScoreLibMaxPlaces), uint32_t(kHScoreLibMaxPlaces));
    EXPECT_EQ(HScoreLibPlacesBound(50000000), uint32_t(kHScoreLibMaxPlaces));
}

}  // namespace
}  // namespace svc
