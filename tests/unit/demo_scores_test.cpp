// The feature tour's high scores and level statistics: two runs of the demo end a
// run at once and keep a typed name; the table reaches the settings store
// and every run the statistics database, names quoted as typed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "app/settings.h"
#include "app/settings_store.h"
#include "services/hscore.h"
#include "test_files.h"

namespace {

// Two engine runs in the same temporary folder share one settings store and one statistics
// database, so the checks below see both runs together.
TEST(DemoScores, NameEntryKeepsTheTableAndTheStatistics) {
    bftest::TempDir dir;
    const std::string stg = std::string(BF_BINARY_DIR) + "/tests/script/feature_tour/pelk.stg";
    ASSERT_TRUE(std::filesystem::exists(stg)) << "build the script_test_storages target first";
    std::filesystem::copy_file(stg, dir.File("pelk.stg"));

    // The runs go in this order, so "Bo O'Neil" is the later entry; its apostrophe checks that a
    // typed quote survives the environment string, the settings and SQL.
    for (const char* name : {"Ann", "Bo O'Neil"}) {
        int status = -1;
        const std::string out = bftest::RunEngine(
            dir.Path(), std::string("BRACKENFOLD_AUDIO=off BRACKENFOLD_FRAMES=3 BRACKENFOLD_DEBUG_SCORES=\"") + name + "\"",
            "", &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("run ended with 120 points, place 0"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string(name) + " entered the table at place 1"), std::string::npos) << out;
    }

    app::Settings s;
    app::SettingsLoadFrom(app::KeyFilePath(dir.File("cfg"), app::kGameKeyPath), &s);
    ASSERT_EQ(s.scorePlaces, 8);
    // Row 0 of the score table, read from the settings loaded just above rather than from the
    // engine's output.
    const std::vector<svc::ScoreEntry> row = svc::HScoreRow(s, 0);
    // Both runs scored 120, and the later name sits above the earlier one.
    EXPECT_EQ(row[0].name, "Bo O'Neil");
    EXPECT_EQ(row[1].name, "Ann");
    EXPECT_EQ(row[1].score, 120u);
    // An entry that neither run typed is pushed down to the third place.
    EXPECT_EQ(row[2].name, "Pelk");
    EXPECT_EQ(row[2].score, 40u);
    // The remembered player name is the one typed last.
    EXPECT_EQ(s.playerName, "Bo O'Neil");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dir.File("data/Wendmark/Brackenfold/pelk-stats.db").c_str(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Ordering by id gives the runs in the order they were inserted.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT level, score, player FROM runs ORDER BY id", -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> runs;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        runs.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
    }
    // The statement is finalized before the database is closed, because sqlite3_close refuses to
    // close a connection that still has unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(runs, (std::vector<std::string>{"title|120|Ann", "title|120|Bo O'Neil"}));
}

}  // namespace
