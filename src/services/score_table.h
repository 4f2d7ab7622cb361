// The high-score table as the settings record holds it: the default player
// name and rows x places records of 20 bytes. The settings record is one of
// these (app::Settings derives from it), so the high scores work on the
// settings they are handed without knowing the rest of the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace svc {

constexpr size_t kScoreRecordSize = 20;

struct ScoreTable {
    std::string playerName;  // at most 14 bytes, Latin-1 (UTF-8 when playerNameUtf8)
    bool playerNameUtf8 = false;
    uint8_t scoreRows = 0;    // completion rows (C)
    uint8_t scorePlaces = 0;  // places per row (P)
    std::vector<uint8_t> scoreTable;  // C x P records of 20 bytes, row by row
};

}  // namespace svc
