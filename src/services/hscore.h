// The local high-score table and the running game's counters. The table
// lives in the settings record (rows x places records of 20 bytes, saved
// as the "Score" value), so it persists with the other settings; the
// counters live for the process. The functions take the table part of the
// settings the caller hands them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/score_table.h"

namespace svc {

constexpr size_t kHScoreNameLen = 14;   // characters of a player name
constexpr uint32_t kHScoreMaxCount = 255;  // rows and places are one byte each

// A player name is kept in the record's 15 name bytes as Latin-1, exactly
// as tables always held it, unless it has characters beyond Latin-1: then
// its UTF-8 bytes go there, cut to at most 14 bytes at a character
// boundary, and the 15th byte (otherwise always zero) carries
// kHScoreNameUtf8Mark. Names that Latin-1 can hold are always stored as
// Latin-1, so such a table is byte for byte what it was.
constexpr uint8_t kHScoreNameUtf8Mark = 1;

struct ScoreEntry {
    std::string name;   // Latin-1, or UTF-8 when `utf8`; at most 14 bytes
    uint32_t score = 0;
    bool utf8 = false;
};

// The longest prefix of the UTF-8 text `text` of at most `maxBytes` bytes
// that ends on a character boundary.
size_t HScoreUtf8Cut(std::string_view text, size_t maxBytes);
// A UTF-8 name as Latin-1; characters beyond Latin-1 (and malformed bytes)
// become '?'. For callers that only take Latin-1.
std::string HScoreNameLatin1(std::string_view utf8);

// Row and place checks against the table's counts (unsigned, so negative
// values given by a script fail too).
bool HScoreRowValid(const ScoreTable& s, uint32_t row);
bool HScorePlaceValid(const ScoreTable& s, uint32_t place);

// A table of `rows` x `places` filled with the default records for `name`,
// unless the table already has exactly these counts (a loaded table stays).
// Both counts must be at most 255. True when a new table was made.
// `utf8` says `name` is UTF-8 rather than Latin-1 (as for every name below).
bool HScoreEnsure(ScoreTable* s, uint32_t rows, uint32_t places, std::string_view name, bool utf8 = false);
// Refills every record with its default: `name`, the score
// 5 x (places x (row + 1) - place) and entry byte 0.
void HScoreClear(ScoreTable* s, std::string_view name, bool utf8 = false);

// The records of a valid row, best first.
std::vector<ScoreEntry> HScoreRow(const ScoreTable& s, uint32_t row);
ScoreEntry HScoreRecord(const ScoreTable& s, uint32_t row, uint32_t place);
// The entry byte of a record (kept and saved, never shown to scripts).
uint8_t HScoreEntryByte(const ScoreTable& s, uint32_t row, uint32_t place);

// Puts a new entry for the default player name into a valid row: it goes
// above every record whose score is at most `score`, pushing them one
// place down (the last falls out). The place it took, or nothing when it
// did not beat the last place.
std::optional<uint32_t> HScoreBestPlace(ScoreTable* s, uint32_t row, uint32_t score, uint8_t entry);
// Renames a valid record to the first 14 bytes of `name` (a UTF-8 name cut
// at a character boundary) and makes that the default player name. The
// caller saves the settings.
void HScoreNameSet(ScoreTable* s, uint32_t row, uint32_t place, std::string_view name, bool utf8 = false);

// Merges a table another instance saved (`disk`) into `s`'s, record by
// record: the records `disk` holds beyond `base` (the table this process
// loaded or last saved; empty when unknown) join those of `s`, each row is
// ordered best first (on equal scores this process's records first) and cut
// to its places. A record both sides hold is kept once, and as often as
// either side holds it. Tables of other sizes than `s`'s are not merged.
void HScoreTableMerge(ScoreTable* s, const std::vector<uint8_t>& base, const std::vector<uint8_t>& disk);

// A 32-bit value that never stands plainly in memory: it is kept as a key
// and a stored word with value = stored XOR key, and every change moves the
// key on.
class GuardedCounter {
public:
    explicit GuardedCounter(uint32_t key) : key_(key), stored_(key) {}
    uint32_t Get() const { return stored_ ^ key_; }
    void Set(uint32_t v) {
        const uint32_t k = key_ ^ v;
        key_ = (k << 3) | (k >> 29);
        stored_ = v ^ key_;
    }
    void Add(uint32_t delta) { Set(Get() + delta); }

private:
    uint32_t key_;
    uint32_t stored_;
};

// The running game's score and lives.
struct GameCounters {
    GuardedCounter score{0x2F6D1B83u};
    GuardedCounter lives{0x71C4A95Eu};
};
GameCounters& TheGameCounters();

}  // namespace svc
