#include "sound/tracker_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace snd {

namespace {

// The fixed IT header ends at 0xC0, where the order list starts; the
// instrument, sample and pattern offset tables follow it.
constexpr size_t kItHeaderSize = 0xC0;
constexpr uint32_t kItTableMax = 256;  // DUMB refuses larger counts

// Sample header: flags at 0x12, length (in bytes for a stereo sample,
// which DUMB halves into frames) at 0x30.
constexpr size_t kSampleFlagsAt = 0x12;
constexpr size_t kSampleLengthAt = 0x30;
constexpr uint8_t kSampleExists = 0x01;
constexpr uint8_t kSampleStereo = 0x04;
constexpr uint8_t kSampleCompressed = 0x08;

// Pattern header: packed data length, rows, 4 unused bytes, then the data.
constexpr size_t kPatternHeaderSize = 8;
constexpr int kChannels = 64;

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// Whether the sample header at `at` is one DUMB ends the process on. A
// header cut short by the end of the file is not: DUMB's read of it fails
// and the load stops before any sample data.
bool SampleEndsProcess(const uint8_t* data, size_t size, uint32_t at) {
    if (at > size || size - at < kSampleLengthAt + 4) return false;
    if (std::memcmp(data + at, "IMPS", 4) != 0) return false;  // the load fails there
    constexpr uint8_t kFatal = kSampleExists | kSampleStereo | kSampleCompressed;
    if ((data[at + kSampleFlagsAt] & kFatal) != kFatal) return false;
    // DUMB halves a stereo length; a sample left with none is dropped
    // before its data is read.
    return (U32(data + at + kSampleLengthAt) >> 1) > 0;
}

// Whether the packed pattern at `at` has a row with two events for one
// channel, reading the data as DUMB does: a channel byte (bit 7: a new mask
// follows), the mask or the channel's last one, then the fields the mask's
// low four bits announce; 0 ends a row.
bool PatternRepeatsChannel(const uint8_t* data, size_t size, uint32_t at) {
    if (at > size || size - at < kPatternHeaderSize) return false;
    const uint8_t* p = data + at + kPatternHeaderSize;
    // DUMB refuses a pattern whose data is cut short; the part that is
    // there is checked all the same.
    const size_t end = std::min<size_t>(U16(data + at), size - at - kPatternHeaderSize);
    static constexpr uint8_t kFieldBytes[16] = {0, 1, 1, 2, 1, 2, 2, 3, 2, 3, 3, 4, 3, 4, 4, 5};
    uint8_t lastMask[kChannels] = {};
    bool inRow[kChannels] = {};
    size_t pos = 0;
    while (pos < end) {
        const uint8_t b = p[pos++];
        if (b == 0) {
            std::fill(std::begin(inRow), std::end(inRow), false);
            continue;
        }
        const int channel = (b - 1) & (kChannels - 1);
        uint8_t mask = lastMask[channel];
        if (b & 0x80) {
            // A mask byte past the data is whatever DUMB's pattern buffer
            // holds there: take it as an event.
            mask = pos < end ? p[pos] : 0xFF;
            lastMask[channel] = mask;
            ++pos;
        }
        if (mask == 0) continue;
        if (inRow[channel]) return true;
        inRow[channel] = true;
        pos += kFieldBytes[mask & 15];
    }
    return false;
}

}  // namespace

bool TrackerItStructureSafe(const uint8_t* data, size_t size) {
    if (size < kItHeaderSize || std::memcmp(data, "IMPM", 4) != 0) return true;
    const uint32_t orders = U16(data + 0x20);
    const uint32_t instruments = U16(data + 0x22);
    const uint32_t samples = U16(data + 0x24);
    const uint32_t patterns = U16(data + 0x26);
    if (orders == 0 || instruments > kItTableMax || samples > kItTableMax || patterns > kItTableMax) return true;
    size_t table = kItHeaderSize + orders + 4 * size_t{instruments};
    for (uint32_t i = 0; i < samples; ++i, table += 4) {
        if (table + 4 > size) return true;  // DUMB fails reading the table
        if (SampleEndsProcess(data, size, U32(data + table))) return false;
    }
    for (uint32_t i = 0; i < patterns; ++i, table += 4) {
        if (table + 4 > size) return true;
        const uint32_t at = U32(data + table);
        if (at != 0 && PatternRepeatsChannel(data, size, at)) return false;  // 0: an empty pattern
    }
    return true;
}

}  // namespace snd
