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

// Sample header: flags at 0x12, then from 0x30 the length, loop start and
// end, C5 speed, sustain loop start and end (DUMB halves all of them for a
// stereo sample), and at 0x48 where the data starts.
constexpr size_t kSampleFlagsAt = 0x12;
constexpr size_t kSampleLengthAt = 0x30;
constexpr size_t kSampleDataAt = 0x48;
constexpr uint8_t kSampleExists = 0x01;
constexpr uint8_t kSample16Bit = 0x02;
constexpr uint8_t kSampleStereo = 0x04;
constexpr uint8_t kSampleCompressed = 0x08;
constexpr uint8_t kSampleLoop = 0x10;
constexpr uint8_t kSampleSustainLoop = 0x20;
// A compressed sample comes in blocks of at most this many 8-bit or 16-bit
// values, each block with at least its 2-byte length.
constexpr uint64_t kBlockValues8 = 0x8000;
constexpr uint64_t kBlockValues16 = 0x4000;
constexpr uint64_t kDecompressMax = 0x7FFFFFFF;  // DUMB's decompressors count in an int

// Pattern header: packed data length, rows, 4 unused bytes, then the data.
constexpr size_t kPatternHeaderSize = 8;
constexpr int kChannels = 64;

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// How many values (frames times channels) DUMB reads for the sample with
// this header and flags: 0 for a sample it drops. The length shrinks to
// the end of a usable loop, the sustain loop's when that ends later.
uint64_t SampleValues(const uint8_t* header, uint8_t flags) {
    if (!(flags & kSampleExists)) return 0;
    const int shift = flags & kSampleStereo ? 1 : 0;
    auto field = [&](int i) -> uint64_t { return U32(header + kSampleLengthAt + 4 * i) >> shift; };
    uint64_t length = field(0);
    const uint64_t loopStart = field(1), loopEnd = field(2), susStart = field(4), susEnd = field(5);
    if (length == 0) return 0;
    const bool loop = (flags & kSampleLoop) && loopEnd <= length && loopStart < loopEnd;
    const bool sus = (flags & kSampleSustainLoop) && susEnd <= length && susStart < susEnd;
    if (loop) length = sus && susEnd >= loopEnd ? susEnd : loopEnd;
    return length << shift;
}

// Whether DUMB ends the process on the sample header at `at`, or would read
// its data for a long time only to find the file ends first. A header cut
// short by the end of the file is neither: DUMB's read of it fails and the
// load stops before any sample data.
bool SampleUnloadable(const uint8_t* data, size_t size, uint32_t at) {
    if (at > size || size - at < kSampleDataAt + 4) return false;
    if (std::memcmp(data + at, "IMPS", 4) != 0) return false;  // the load fails there
    const uint8_t flags = data[at + kSampleFlagsAt];
    const uint64_t values = SampleValues(data + at, flags);
    if (values == 0) return false;
    if ((flags & kSampleStereo) && (flags & kSampleCompressed)) return true;
    // DUMB reads value after value up to the length however soon the file
    // ends, so a damaged length costs minutes and gigabytes before the
    // load fails.
    uint64_t needed = values << (flags & kSample16Bit ? 1 : 0);
    if (flags & kSampleCompressed) {
        // Beyond an int the decompressor clears memory past the sample.
        if (values > kDecompressMax) return true;
        const uint64_t block = flags & kSample16Bit ? kBlockValues16 : kBlockValues8;
        needed = 2 * ((values + block - 1) / block);
    }
    const uint32_t start = U32(data + at + kSampleDataAt);
    return start > size || needed > size - start;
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
        if (SampleUnloadable(data, size, U32(data + table))) return false;
    }
    for (uint32_t i = 0; i < patterns; ++i, table += 4) {
        if (table + 4 > size) return true;
        const uint32_t at = U32(data + table);
        if (at != 0 && PatternRepeatsChannel(data, size, at)) return false;  // 0: an empty pattern
    }
    return true;
}

}  // namespace snd
