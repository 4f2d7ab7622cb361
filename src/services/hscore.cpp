// The local high-score table: records of 20 bytes (a 15-byte zero-ended
// name, the score XOR a fixed mask as 32-bit little-endian, an entry byte),
// row after row, place 0 the best. A name beyond Latin-1 is kept as UTF-8
// with a mark in the name's last byte (see kHScoreNameUtf8Mark).
#include "services/hscore.h"

#include <algorithm>
#include <cstring>

namespace svc {

namespace {

// Scores in the records are stored XOR this mask. The saved "Score" value
// depends on it, so it never changes.
constexpr uint32_t kScoreMask = 0xA5C3E17Bu;

constexpr size_t kNameBytes = kHScoreNameLen + 1;
constexpr size_t kScoreAt = 15;
constexpr size_t kEntryAt = 19;

uint8_t* Record(ScoreTable* s, uint32_t row, uint32_t place) {
    return s->scoreTable.data() + (size_t{row} * s->scorePlaces + place) * kScoreRecordSize;
}

const uint8_t* Record(const ScoreTable& s, uint32_t row, uint32_t place) {
    return s.scoreTable.data() + (size_t{row} * s.scorePlaces + place) * kScoreRecordSize;
}

// The code points of a UTF-8 text as Latin-1, or false when it has
// characters beyond Latin-1 or is not well-formed.
bool Utf8ToLatin1(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            *out += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            *out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

// Fills the 15 name bytes. Names that Latin-1 can hold are stored as
// Latin-1 whatever they came as, so equal names always have equal bytes
// (the table merge compares records byte for byte).
void PutName(uint8_t* rec, std::string_view name, bool utf8) {
    std::memset(rec, 0, kNameBytes);
    std::string latin1;
    if (utf8) {
        if (Utf8ToLatin1(name, &latin1)) {
            name = latin1;
            utf8 = false;
        } else {
            name = name.substr(0, HScoreUtf8Cut(name, kHScoreNameLen));
            // What is left after the cut may be Latin-1 again.
            if (Utf8ToLatin1(name, &latin1)) {
                name = latin1;
                utf8 = false;
            }
        }
    }
    std::memcpy(rec, name.data(), std::min(name.size(), kHScoreNameLen));
    if (utf8) rec[kHScoreNameLen] = kHScoreNameUtf8Mark;
}

bool NameUtf8(const uint8_t* rec) { return rec[kHScoreNameLen] == kHScoreNameUtf8Mark; }

void PutScore(uint8_t* rec, uint32_t score) {
    const uint32_t v = score ^ kScoreMask;
    for (int i = 0; i < 4; ++i) rec[kScoreAt + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetScore(const uint8_t* rec) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{rec[kScoreAt + i]} << (8 * i);
    return v ^ kScoreMask;
}

std::string GetName(const uint8_t* rec) {
    const char* p = reinterpret_cast<const char*>(rec);
    return std::string(p, strnlen(p, kHScoreNameLen));
}

void PutRecord(uint8_t* rec, std::string_view name, bool utf8, uint32_t score, uint8_t entry) {
    PutName(rec, name, utf8);
    PutScore(rec, score);
    rec[kEntryAt] = entry;
}

}  // namespace

size_t HScoreUtf8Cut(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t cut = maxBytes;
    // Back off over the continuation bytes of the character the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string HScoreNameLatin1(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        size_t n = 1;
        while (len > 1 && n < len && i + n < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) {
            ++n;
        }
        if (len == 1) {
            out += static_cast<char>(b);
        } else if (len == 2 && n == 2 && b >= 0xC2 && b <= 0xC3) {
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        } else {
            out += '?';
        }
        i += n;
    }
    return out;
}

bool HScoreRowValid(const ScoreTable& s, uint32_t row) { return row < s.scoreRows; }

bool HScorePlaceValid(const ScoreTable& s, uint32_t place) { return place < s.scorePlaces; }

bool HScoreEnsure(ScoreTable* s, uint32_t rows, uint32_t places, std::string_view name, bool utf8) {
    if (rows == s->scoreRows && places == s->scorePlaces) return false;
    s->scoreRows = static_cast<uint8_t>(rows);
    s->scorePlaces = static_cast<uint8_t>(places);
    s->scoreTable.assign(size_t{rows} * places * kScoreRecordSize, 0);
    HScoreClear(s, name, utf8);
    return true;
}

void HScoreClear(ScoreTable* s, std::string_view name, bool utf8) {
    const uint32_t places = s->scorePlaces;
    for (uint32_t r = 0; r < s->scoreRows; ++r) {
        for (uint32_t k = 0; k < places; ++k) PutRecord(Record(s, r, k), name, utf8, 5 * (places * (r + 1) - k), 0);
    }
}

void HScoreTableMerge(ScoreTable* s, const std::vector<uint8_t>& base, const std::vector<uint8_t>& disk) {
    const size_t size = s->scoreTable.size();
    if (disk.size() != size || size == 0) return;
    const bool haveBase = base.size() == size;
    const size_t places = s->scorePlaces;
    const size_t rowBytes = places * kScoreRecordSize;
    using Rec = std::basic_string_view<uint8_t>;
    std::vector<uint8_t> merged(size);
    for (size_t r = 0; r < s->scoreRows; ++r) {
        auto recs = [&](const std::vector<uint8_t>& t) {
            std::vector<Rec> out;
            for (size_t k = 0; k < places; ++k) {
                out.emplace_back(t.data() + r * rowBytes + k * kScoreRecordSize, kScoreRecordSize);
            }
            return out;
        };
        std::vector<Rec> mine = recs(s->scoreTable);
        std::vector<Rec> baseRecs = haveBase ? recs(base) : std::vector<Rec>();
        std::vector<bool> baseUsed(baseRecs.size(), false), mineUsed(mine.size(), false);
        std::vector<Rec> all = mine;
        for (Rec d : recs(disk)) {
            // A record this process started from (or already has, when the
            // base is unknown) is not new on disk.
            bool known = false;
            std::vector<Rec>& from = haveBase ? baseRecs : mine;
            std::vector<bool>& used = haveBase ? baseUsed : mineUsed;
            for (size_t i = 0; i < from.size() && !known; ++i) {
                if (!used[i] && from[i] == d) used[i] = known = true;
            }
            // Nor is one this process holds as often already.
            if (!known && haveBase) {
                for (size_t i = 0; i < mine.size() && !known; ++i) {
                    if (!mineUsed[i] && mine[i] == d) mineUsed[i] = known = true;
                }
            }
            if (!known) all.push_back(d);
        }
        std::stable_sort(all.begin(), all.end(),
                         [](Rec a, Rec b) { return GetScore(a.data()) > GetScore(b.data()); });
        for (size_t k = 0; k < places; ++k) {
            std::memcpy(merged.data() + r * rowBytes + k * kScoreRecordSize, all[k].data(),
                        kScoreRecordSize);
        }
    }
    s->scoreTable = std::move(merged);
}

ScoreEntry HScoreRecord(const ScoreTable& s, uint32_t row, uint32_t place) {
    const uint8_t* rec = Record(s, row, place);
    return {GetName(rec), GetScore(rec), NameUtf8(rec)};
}

uint8_t HScoreEntryByte(const ScoreTable& s, uint32_t row, uint32_t place) {
    return Record(s, row, place)[kEntryAt];
}

std::vector<ScoreEntry> HScoreRow(const ScoreTable& s, uint32_t row) {
    std::vector<ScoreEntry> out;
    out.reserve(s.scorePlaces);
    for (uint32_t k = 0; k < s.scorePlaces; ++k) out.push_back(HScoreRecord(s, row, k));
    return out;
}

std::optional<uint32_t> HScoreBestPlace(ScoreTable* s, uint32_t row, uint32_t score, uint8_t entry) {
    std::optional<uint32_t> place;
    // Walk up from the last place: each record that the new score reaches
    // moves down one place, and the new entry takes the freed one.
    for (uint32_t k = s->scorePlaces; k-- > 0;) {
        uint8_t* rec = Record(s, row, k);
        if (GetScore(rec) > score) break;
        if (k + 1 < s->scorePlaces) std::memcpy(Record(s, row, k + 1), rec, kScoreRecordSize);
        PutRecord(rec, s->playerName, s->playerNameUtf8, score, entry);
        place = k;
    }
    return place;
}

void HScoreNameSet(ScoreTable* s, uint32_t row, uint32_t place, std::string_view name, bool utf8) {
    uint8_t* rec = Record(s, row, place);
    PutName(rec, name, utf8);
    s->playerName = GetName(rec);
    s->playerNameUtf8 = NameUtf8(rec);
}

GameCounters& TheGameCounters() {
    static GameCounters counters;
    return counters;
}

}  // namespace svc
