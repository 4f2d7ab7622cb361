/*
 * Reads a RIFF/WAVE sound held in memory and hands it out as interleaved 16-bit samples. WavParse
 * walks the chunks, FormatRead checks the "fmt " chunk, and Open keeps the data range in cur_ and
 * end_. Read converts PCM and float sample by sample and advances cur_. For IMA ADPCM, Read copies
 * frames out of block_, and AdpcmBlockNext refills block_ one block at a time. Open must succeed
 * before Read returns anything; Close, or a failed Open, leaves the reader returning 0.
 */
#include "sound/wav_mem_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/ogg_mem_reader.h"

namespace snd {

namespace {

constexpr uint16_t kTagPcm = 0x0001;
constexpr uint16_t kTagFloat = 0x0003;
constexpr uint16_t kTagImaAdpcm = 0x0011;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The tail every extensible sub-format GUID shares after its first two bytes.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The IMA ADPCM step sizes, indexed 0..88 by a channel's step index.
constexpr int16_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Change to the step index for the nibble's three magnitude bits; the sign bit has no effect here.
constexpr int8_t kImaIndexStep[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Little-endian reads; the caller must have at least 2 or 4 bytes at p.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int16_t Saturate16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// A 24- or 32-bit sample's top 16 bits, rounded to nearest and saturated.
int16_t Narrow(int64_t v, int shift) {
    // Adds half of the dropped range before shifting, so the result rounds to nearest. Example:
    // 0x12348000 with shift 16 becomes 0x12350000 and then 0x1235. 0x7FFF8000 becomes 0x80000000,
    // which is 32768 after the shift and saturates to 32767.
    return Saturate16(static_cast<int32_t>((v + (int64_t{1} << (shift - 1))) >> shift));
}

bool FormatRead(const uint8_t* p, uint32_t len, WavFormat* f) {
    if (len < 16) return false;
    uint16_t tag = U16(p);
    f->channels = U16(p + 2);
    f->rate = U32(p + 4);
    f->blockAlign = U16(p + 12);
    f->bits = U16(p + 14);
    // The extension size only exists when the chunk holds at least 18 bytes.
    const uint16_t extra = len >= 18 ? U16(p + 16) : 0;
    if (len >= 18 && extra > len - 18) return false;  // the extension runs past the chunk
    if (tag == kTagExtensible) {
        // 18 bytes of base format plus a 22-byte extension; the sub-format starts at p + 24.
        if (len < 40 || extra < 22) return false;
        uint16_t valid = U16(p + 18);
        if (valid > f->bits) return false;
        // The sub-format's first two bytes are a plain format tag, checked as one below.
        if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0) return false;
        tag = U16(p + 24);
        if (tag != kTagPcm && tag != kTagFloat) return false;
    }
    if (f->channels != 1 && f->channels != 2) return false;
    if (f->rate < kSoundRateMin || f->rate > kSoundRateMax) return false;
    switch (tag) {
    case kTagPcm:
        f->coding = WavFormat::kPcm;
        if (f->bits != 8 && f->bits != 16 && f->bits != 24 && f->bits != 32) return false;
        // A frame must be exactly blockAlign bytes, because Read steps through the data by
        // blockAlign per frame.
        return f->blockAlign == f->channels * f->bits / 8;
    case kTagFloat:
        f->coding = WavFormat::kFloat;
        if (f->bits != 32 && f->bits != 64) return false;
        return f->blockAlign == f->channels * f->bits / 8;
    case kTagImaAdpcm: {
        f->coding = WavFormat::kImaAdpcm;
        if (f->bits != 4) return false;
        // A block: a 4-byte header per channel, then whole 4-byte groups
        // per channel of 8 samples each.
        const uint32_t header = 4u * f->channels;
        // Example: mono with blockAlign 1024 has a 4-byte header; 1020 is a multiple of 4, so
        // samplesPerBlock = 1020 * 2 / 1 + 1 = 2041.
        if (f->blockAlign <= header || (f->blockAlign - header) % header != 0) return false;
        f->samplesPerBlock = (f->blockAlign - header) * 2u / f->channels + 1u;
        // A samples-per-block value in the extension must agree with the value computed from the
        // block size.
        if (len >= 20 && extra >= 2 && U16(p + 18) != f->samplesPerBlock) return false;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

int16_t ImaNibbleDecode(uint8_t nibble, int32_t* predictor, int32_t* stepIndex) {
    // Precondition: *stepIndex is in 0..88. The clamp below keeps it there after each nibble.
    int32_t step = kImaSteps[*stepIndex];
    // The difference is step/8, plus step, step/2 and step/4 for nibble bits 2, 1 and 0; bit 3
    // makes it negative. Example: step 7 and nibble 5 give 0 + 7 + 1 = 8.
    int32_t diff = step >> 3;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 1) diff += step >> 2;
    *predictor = std::clamp(*predictor + ((nibble & 8) ? -diff : diff), -32768, 32767);
    *stepIndex = std::clamp(*stepIndex + kImaIndexStep[nibble & 7], 0, 88);
    return static_cast<int16_t>(*predictor);
}

bool WavParse(const uint8_t* data, size_t size, WavFormat* format, const uint8_t** pcm,
              size_t* pcmBytes) {
    // The 12 bytes are "RIFF", the size field and "WAVE".
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The RIFF size is often wrong in files from streaming writers; the
    // chunks are walked against the data itself.
    const uint8_t* p = data + 12;
    const uint8_t* end = data + size;
    bool haveFormat = false;
    // Each chunk needs its 8-byte header (tag and length) before it can be read.
    while (end - p >= 8) {
        const uint32_t len = U32(p + 4);
        const uint8_t* body = p + 8;
        const size_t left = static_cast<size_t>(end - body);
        if (std::memcmp(p, "data", 4) == 0) {
            // A data chunk that comes before any "fmt " chunk is refused, because its blocks
            // cannot be sized.
            if (!haveFormat || len > left) return false;
            // Whole blocks only; IMA ADPCM's last block may be short but
            // must hold its headers and whole groups.
            size_t bytes = len;
            if (format->coding == WavFormat::kImaAdpcm) {
                const size_t header = 4u * format->channels;
                // Example: mono with blockAlign 1024 and 2500 data bytes leaves a 452-byte tail.
                // That is at least 8 bytes, and (452 - 4) % 4 = 0, so the whole tail is kept. A
                // 2-byte tail is dropped.
                size_t tail = bytes % format->blockAlign;
                if (tail < header + header) bytes -= tail;  // no sample past the header: drop it
                else bytes -= (tail - header) % header;
            } else {
                // PCM and float data are cut to whole frames.
                bytes -= bytes % format->blockAlign;
            }
            *pcm = body;
            *pcmBytes = bytes;
            return true;
        }
        if (len > left) return false;
        if (std::memcmp(p, "fmt ", 4) == 0) {
            if (haveFormat || !FormatRead(body, len, format)) return false;
            haveFormat = true;
        }
        // Chunks are padded to an even length; the pad of the last chunk
        // may be missing.
        const size_t step = static_cast<size_t>(len) + (len & 1u);
        // When the padded chunk reaches the end of the data, no further chunk header fits; the
        // loop ends without a data chunk and the result is false.
        if (step >= left) break;
        p = body + step;
    }
    return false;
}

bool WavMemReader::Open(const uint8_t* data, size_t size) {
    Close();
    const uint8_t* pcm = nullptr;
    size_t bytes = 0;
    if (!WavParse(data, size, &format_, &pcm, &bytes)) return false;
    cur_ = pcm;
    end_ = pcm + bytes;
    if (format_.coding == WavFormat::kImaAdpcm) {
        // Holds one full block of interleaved frames, so AdpcmBlockNext can write any block
        // without a bounds check.
        block_.assign(static_cast<size_t>(format_.samplesPerBlock) * format_.channels, 0);
        blockFrames_ = blockPos_ = 0;
    }
    open_ = true;
    return true;
}

void WavMemReader::Close() {
    open_ = false;
    cur_ = end_ = nullptr;
    blockFrames_ = blockPos_ = 0;
}

bool WavMemReader::AdpcmBlockNext() {
    const size_t ch = format_.channels;
    const size_t header = 4 * ch;
    // The last block may be shorter than blockAlign; WavParse has trimmed it to a header plus
    // whole groups.
    const size_t have = std::min<size_t>(static_cast<size_t>(end_ - cur_), format_.blockAlign);
    if (have < header) return false;
    int32_t predictor[2], index[2];
    for (size_t c = 0; c < ch; ++c) {
        const uint8_t* h = cur_ + 4 * c;
        // Each channel's header holds a signed 16-bit predictor, then the step index in byte 2.
        predictor[c] = static_cast<int16_t>(U16(h));
        index[c] = h[2];
        if (index[c] > 88) return false;  // damaged block: the sound ends here
        // The header's predictor is also the block's first frame.
        block_[c] = static_cast<int16_t>(predictor[c]);
    }
    // Then groups of 4 bytes per channel in turn, 8 samples per group,
    // low nibble first.
    const size_t groups = (have - header) / header;
    const uint8_t* g = cur_ + header;
    for (size_t k = 0; k < groups; ++k) {
        for (size_t c = 0; c < ch; ++c, g += 4) {
            for (size_t i = 0; i < 8; ++i) {
                // Sample i comes from byte i / 2 of the channel's 4-byte group, the low nibble
                // first.
                uint8_t nibble = static_cast<uint8_t>((g[i / 2] >> ((i & 1) * 4)) & 0x0F);
                // Frames are stored interleaved; frame 0 is the header sample, so group k fills
                // frames 1 + 8k through 8 + 8k.
                block_[(1 + k * 8 + i) * ch + c] = ImaNibbleDecode(nibble, &predictor[c], &index[c]);
            }
        }
    }
    cur_ += have;
    // Example: a full mono block of 1024 bytes has (1024 - 4) / 4 = 255 groups, giving 1 + 2040 =
    // 2041 frames, which matches samplesPerBlock.
    blockFrames_ = 1 + groups * 8;
    blockPos_ = 0;
    return true;
}

uint32_t WavMemReader::Read(uint8_t* dst, uint32_t bytes) {
    if (!open_) return 0;
    const uint32_t ch = format_.channels;
    const uint32_t frameOut = 2 * ch;
    // Each output frame is 2 bytes per channel; a partial frame at the end of the request is not
    // filled.
    uint32_t frames = bytes / frameOut;
    uint32_t written = 0;
    if (format_.coding == WavFormat::kImaAdpcm) {
        while (frames > 0) {
            // Once no block can be decoded, cur_ is set to end_, so later reads find nothing left
            // and return 0.
            if (blockPos_ == blockFrames_ && !AdpcmBlockNext()) {
                cur_ = end_;
                break;
            }
            uint32_t n = static_cast<uint32_t>(std::min<size_t>(frames, blockFrames_ - blockPos_));
            std::memcpy(dst + written, block_.data() + blockPos_ * ch, static_cast<size_t>(n) * frameOut);
            blockPos_ += n;
            written += n * frameOut;
            frames -= n;
        }
        return written;
    }
    const uint32_t frameIn = format_.blockAlign;
    // Limited to the whole frames left between cur_ and end_.
    frames = static_cast<uint32_t>(std::min<size_t>(frames, static_cast<size_t>(end_ - cur_) / frameIn));
    const uint32_t count = frames * ch;
    const uint8_t* in = cur_;
    int16_t s = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Float codings switch on the negative bit count, so 32-bit float and 32-bit PCM reach
        // different cases.
        switch (format_.coding == WavFormat::kFloat ? -format_.bits : format_.bits) {
        case 8:
            // 8-bit samples are unsigned around 128: byte 0 gives -32768, and byte 255 gives
            // 32512.
            s = static_cast<int16_t>((in[0] - 128) * 256);
            break;
        case 16:
            s = static_cast<int16_t>(U16(in));
            break;
        case 24: {
            // The three bytes are placed in the top 24 bits and shifted back down to sign-extend;
            // Narrow then rounds off the low 8 bits.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(in[0]) << 8 | static_cast<uint32_t>(in[1]) << 16 |
                                             static_cast<uint32_t>(in[2]) << 24) >> 8;
            s = Narrow(v, 8);
            break;
        }
        case 32:
            s = Narrow(static_cast<int32_t>(U32(in)), 16);
            break;
        case -32: {
            float f;
            std::memcpy(&f, in, 4);
            s = OggSampleTo16(f);
            break;
        }
        default: {  // -64
            double d;
            std::memcpy(&d, in, 8);
            // Limited first: a double beyond the float range has no float.
            s = d != d ? 0 : OggSampleTo16(static_cast<float>(std::clamp(d, -2.0, 2.0)));
            break;
        }
        }
        std::memcpy(dst + 2 * i, &s, 2);
        in += format_.bits / 8;
    }
    // The input pointer advances by the frames consumed, so the next Read continues from there.
    cur_ = in;
    // The result is the number of bytes written, 2 per sample.
    return count * 2;
}

}  // namespace snd
