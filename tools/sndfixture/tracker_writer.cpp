// Minimal XM and IT modules: one channel, one looping square-wave sample,
// one pattern with an arpeggio on every second row.
#include <cstring>

#include "fixtures.h"

namespace sndfixture {

namespace {

constexpr int kSampleLength = 32;
const int kArpeggio[4] = {0, 4, 7, 12};

void U8(std::string& s, int v) { s.push_back(static_cast<char>(v & 0xFF)); }
void U16(std::string& s, uint32_t v) {
    U8(s, static_cast<int>(v));
    U8(s, static_cast<int>(v >> 8));
}
void U32(std::string& s, uint32_t v) {
    U16(s, v & 0xFFFF);
    U16(s, v >> 16);
}
void Text(std::string& s, const char* text, size_t width) {
    size_t n = std::strlen(text);
    s.append(text, n < width ? n : width);
    if (n < width) s.append(width - n, '\0');
}
void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int Square(int i) { return i < kSampleLength / 2 ? 40 : -40; }

}  // namespace

std::string XmWrite(const TrackerSpec& spec) {
    std::string s;
    Text(s, "Extended Module: ", 17);
    Text(s, "sndfixture", 20);
    U8(s, 0x1A);
    Text(s, "sndfixture", 20);
    U16(s, 0x0104);
    U32(s, 276);  // header size from this field on
    U16(s, 1);    // song length
    U16(s, 0);    // restart position
    U16(s, 2);    // channels
    U16(s, 1);    // patterns
    U16(s, 1);    // instruments
    U16(s, 1);    // linear frequency table
    U16(s, 6);    // ticks per row
    U16(s, 125);  // beats per minute
    s.append(256, '\0');  // order table: pattern 0

    std::string rows;
    for (int r = 0; r < spec.rows; ++r) {
        bool last = r == spec.rows - 1;
        if (r % 2 == 0) {
            U8(rows, 0x80 | 0x01 | 0x02 | (last && spec.speedZeroEnd ? 0x18 : 0));
            U8(rows, spec.note + kArpeggio[(r / 2) % 4]);
            U8(rows, 1);
            if (last && spec.speedZeroEnd) {
                U8(rows, 0x0F);
                U8(rows, 0);
            }
        } else if (last && spec.speedZeroEnd) {
            U8(rows, 0x80 | 0x18);
            U8(rows, 0x0F);
            U8(rows, 0);
        } else {
            U8(rows, 0x80);
        }
        U8(rows, 0x80);  // the second channel is empty
    }
    U32(s, 9);
    U8(s, 0);
    U16(s, static_cast<uint32_t>(spec.rows));
    U16(s, static_cast<uint32_t>(rows.size()));
    s += rows;

    // Instrument with one sample.
    size_t start = s.size();
    U32(s, 263);
    Text(s, "square", 22);
    U8(s, 0);
    U16(s, 1);
    U32(s, 40);           // sample header size
    s.append(96, '\0');   // every note plays sample 0
    s.append(96, '\0');   // volume and panning envelopes
    s.append(16, '\0');   // envelope counts, points and types, vibrato
    U16(s, 0);            // fade-out
    s.append(263 - (s.size() - start), '\0');
    U32(s, kSampleLength);
    U32(s, 0);              // loop start
    U32(s, kSampleLength);  // loop length
    U8(s, 64);              // volume
    U8(s, 0);               // finetune
    U8(s, 1);               // forward loop, 8-bit
    U8(s, 128);             // panning
    U8(s, 0);               // relative note
    U8(s, 0);
    Text(s, "square", 22);
    int prev = 0;
    for (int i = 0; i < kSampleLength; ++i) {  // delta-coded
        U8(s, Square(i) - prev);
        prev = Square(i);
    }
    return s;
}

std::string ItWrite(const TrackerSpec& spec) {
    std::string rows;
    for (int r = 0; r < spec.rows; ++r) {
        if (r % 2 == 0) {
            U8(rows, 0x81);  // channel 1, mask follows
            U8(rows, 0x03);  // note and sample
            U8(rows, spec.note + 11 + kArpeggio[(r / 2) % 4]);  // IT counts C-5 as 60
            U8(rows, 1);
        }
        U8(rows, 0);  // end of row
    }

    std::string s;
    Text(s, "IMPM", 4);
    Text(s, "sndfixture", 26);
    U16(s, 0x1004);  // row highlight
    U16(s, 2);       // orders, with the end marker
    U16(s, 0);       // instruments: sample mode
    U16(s, 1);       // samples
    U16(s, 1);       // patterns
    U16(s, 0x0214);  // made with
    U16(s, 0x0200);  // compatible with
    U16(s, 0x0009);  // stereo, linear slides
    U16(s, 0);       // special
    U8(s, 128);      // global volume
    U8(s, 48);       // mixing volume
    U8(s, 6);        // speed
    U8(s, 125);      // tempo
    U8(s, 128);      // separation
    U8(s, 0);
    U16(s, 0);  // message length
    U32(s, 0);  // message offset
    U32(s, 0);
    for (int c = 0; c < 64; ++c) U8(s, c == 0 ? 32 : 32 | 128);  // only channel 1 is on
    for (int c = 0; c < 64; ++c) U8(s, 64);
    U8(s, 0);    // order 0: pattern 0
    U8(s, 255);  // end of song
    size_t sampleOffsetAt = s.size();
    U32(s, 0);
    size_t patternOffsetAt = s.size();
    U32(s, 0);

    PutU32(s, sampleOffsetAt, static_cast<uint32_t>(s.size()));
    size_t sampleHeader = s.size();
    Text(s, "IMPS", 4);
    Text(s, "square.raw", 12);
    U8(s, 0);
    U8(s, 64);    // global volume
    U8(s, 0x11);  // sample present, looping
    U8(s, 64);    // volume
    Text(s, "square", 26);
    U8(s, 0x01);  // signed samples
    U8(s, 0);     // no default panning
    U32(s, kSampleLength);
    U32(s, 0);
    U32(s, kSampleLength);
    U32(s, 8363);
    U32(s, 0);
    U32(s, 0);
    size_t samplePointerAt = s.size();
    U32(s, 0);
    U32(s, 0);  // vibrato
    (void)sampleHeader;

    PutU32(s, patternOffsetAt, static_cast<uint32_t>(s.size()));
    U16(s, static_cast<uint32_t>(rows.size()));
    U16(s, static_cast<uint32_t>(spec.rows));
    U32(s, 0);
    s += rows;

    PutU32(s, samplePointerAt, static_cast<uint32_t>(s.size()));
    for (int i = 0; i < kSampleLength; ++i) U8(s, Square(i));
    return s;
}

}  // namespace sndfixture
