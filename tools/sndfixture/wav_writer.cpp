// The WAV and FLAC writers of sndfixture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <FLAC/stream_encoder.h>

#include "fixtures.h"
#include "sound/wav_mem_reader.h"

namespace sndfixture {

namespace {

// Writes the low 16 bits of v little-endian, low byte first, so 0x1234 becomes the bytes 0x34
// 0x12; higher bits are dropped.
void Put16(std::string* o, uint32_t v) {
    o->push_back(static_cast<char>(v & 0xFF));
    o->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string* o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

// Bounds every WAV and FLAC request. The channel limit of 8 also matches the fixed 8-entry
// predictor and index arrays in Adpcm. A length of 0 seconds passes and yields zero frames.
bool Checked(const OggSpec& s, std::string* why) {
    if (s.channels < 1 || s.channels > 8 || s.rate < 1000 || s.rate > 768000 || s.seconds < 0 ||
        s.seconds > 600) {
        *why = "bad channel count, rate or length";
        return false;
    }
    return true;
}

// Rounds to the nearest frame: 0.5 s at 44100 Hz gives 22050 frames, and 0.00001 s gives 0.441,
// which rounds to 0.
long FrameCount(const OggSpec& s) { return std::lround(s.seconds * static_cast<double>(s.rate)); }

// The signal as integers of `bits` bits, rounded and saturated.
int32_t Quantized(const OggSpec& s, int c, long i, int bits) {
    // With 16 bits, scale is 32768 and the multiplier is 32767, so 1.0 maps to 32767 and -1.0 to
    // -32767. Any value beyond ±1 is saturated to the range -32768..32767.
    const double scale = std::ldexp(1.0, bits - 1);
    double v = std::nearbyint(static_cast<double>(Sample(s, c, i)) * (scale - 1));
    return static_cast<int32_t>(std::clamp(v, -scale, scale - 1));
}

// IMA ADPCM, blocks of 256 bytes per channel (505 frames); the last block
// holds whole groups of 8 frames, the missing ones repeating the last.
std::string Adpcm(const OggSpec& s, long frames, uint16_t* blockAlign, uint32_t* perBlock) {
    // Each channel's 256-byte block holds a 4-byte header with one exact sample. The other 252
    // bytes carry 504 nibbles, which gives 505 frames per block.
    const int ch = s.channels;
    *blockAlign = static_cast<uint16_t>(256 * ch);
    *perBlock = (256u - 4u) * 2u + 1u;
    std::string out;
    // The step index carries over from block to block and is not reset. Each header records its
    // current value, so a block can still be decoded on its own. The predictor, by contrast,
    // restarts at each block from the exact header sample.
    int32_t index[8] = {};
    for (long start = 0; start < frames; start += *perBlock) {
        const long n = std::min<long>(*perBlock, frames - start);
        // Counts the frames after the header in groups of 8, rounding up. A full block gives 504/8
        // = 63 groups, which is 252 bytes per channel. A last block of n = 10 gives 2 groups, and
        // n = 1 gives none, only the header.
        const long groups = (n - 1 + 7) / 8;
        int32_t predictor[8];
        for (int c = 0; c < ch; ++c) {
            // The header carries frame `start` itself at 16 bits, so the nibbles begin at start +
            // 1.
            predictor[c] = Quantized(s, c, start, 16);
            Put16(&out, static_cast<uint16_t>(predictor[c]));
            out.push_back(static_cast<char>(index[c]));
            // The fourth header byte is reserved and written as zero.
            out.push_back(0);
        }
        for (long g = 0; g < groups; ++g) {
            // Within each group every channel writes 4 bytes in turn (8 nibbles for channel 0,
            // then 8 for channel 1), which is the interleaving an IMA WAV decoder expects.
            for (int c = 0; c < ch; ++c) {
                uint8_t bytes[4] = {};
                for (int k = 0; k < 8; ++k) {
                    const long i = start + 1 + g * 8 + k;
                    // Padding frames past the end of the last block reuse the final frame, so they
                    // repeat the last sample.
                    const int32_t want = Quantized(s, c, std::min(i, start + n - 1), 16);
                    // The nibble whose decoding comes closest to the sample.
                    int best = 0;
                    int32_t bestErr = INT32_MAX;
                    // Tries all 16 nibbles on copies of the state and keeps the one with the
                    // smallest error. Because the comparison is strict, a tie keeps the lower
                    // nibble.
                    for (int nib = 0; nib < 16; ++nib) {
                        int32_t p = predictor[c], x = index[c];
                        int32_t got = snd::ImaNibbleDecode(static_cast<uint8_t>(nib), &p, &x);
                        int32_t err = std::abs(got - want);
                        if (err < bestErr) {
                            bestErr = err;
                            best = nib;
                        }
                    }
                    // Decodes the chosen nibble into the real state, so the encoder follows
                    // exactly what a decoder will reconstruct and errors do not drift.
                    snd::ImaNibbleDecode(static_cast<uint8_t>(best), &predictor[c], &index[c]);
                    // Even k fills the low nibble of a byte and odd k the high one: k = 0 uses
                    // bits 0–3 of bytes[0], and k = 1 uses bits 4–7.
                    bytes[k / 2] = static_cast<uint8_t>(bytes[k / 2] | best << ((k & 1) * 4));
                }
                out.append(reinterpret_cast<const char*>(bytes), 4);
            }
        }
    }
    return out;
}

// libFLAC write callback. It appends each encoded chunk to the string passed as client data, which
// is `out` in FlacWrite.
FLAC__StreamEncoderWriteStatus FlacOut(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                       uint32_t, uint32_t, void* ctx) {
    static_cast<std::string*>(ctx)->append(reinterpret_cast<const char*>(buffer), bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

}  // namespace

bool WavWrite(const OggSpec& s, std::string* out, std::string* why) {
    if (!Checked(s, why)) return false;
    const long frames = FrameCount(s);
    const int ch = s.channels;
    uint16_t tag = 1, bits = 16, blockAlign = 0;
    uint32_t perBlock = 0;
    bool extensible = false;
    const std::string& c = s.wavCoding;
    if (c == "pcm8") bits = 8;
    else if (c == "pcm16") bits = 16;
    else if (c == "pcm24") bits = 24;
    else if (c == "pcm32") bits = 32;
    else if (c == "ext24") bits = 24, extensible = true;
    else if (c == "float32") tag = 3, bits = 32;
    else if (c == "float64") tag = 3, bits = 64;
    else if (c == "adpcm") tag = 0x11, bits = 4;
    else {
        *why = "unknown WAV coding " + c;
        return false;
    }
    std::string data;
    if (tag == 0x11) {
        data = Adpcm(s, frames, &blockAlign, &perBlock);
    } else {
        // Bytes per frame across all channels: stereo pcm24 gives 2 * 24 / 8 = 6.
        blockAlign = static_cast<uint16_t>(ch * bits / 8);
        for (long i = 0; i < frames; ++i) {
            for (int k = 0; k < ch; ++k) {
                // Floats are bit-copied and written little-endian as they stand, without
                // quantizing.
                if (tag == 3 && bits == 32) {
                    float f = Sample(s, k, i);
                    uint32_t u;
                    std::memcpy(&u, &f, 4);
                    Put32(&data, u);
                } else if (tag == 3) {
                    double d = Sample(s, k, i);
                    uint64_t u;
                    std::memcpy(&u, &d, 8);
                    // Low 32 bits first, so the 64-bit double is little-endian overall.
                    Put32(&data, static_cast<uint32_t>(u));
                    Put32(&data, static_cast<uint32_t>(u >> 32));
                } else {
                    const uint32_t v = static_cast<uint32_t>(Quantized(s, k, i, bits));
                    // 8-bit WAV samples are unsigned, so the offset of 128 maps -128..127 to
                    // 0..255; -128 becomes 0 and 0 becomes 128.
                    if (bits == 8) data.push_back(static_cast<char>((v + 128) & 0xFF));
                    // Wider codings store the low bits/8 bytes of the two's-complement value, low
                    // byte first. For 8 bits the condition skips this loop.
                    for (int b = 0; bits > 8 && b < bits / 8; ++b) data.push_back(static_cast<char>(v >> (8 * b)));
                }
            }
        }
    }
    std::string fmt;
    Put16(&fmt, extensible ? 0xFFFE : tag);
    Put16(&fmt, static_cast<uint32_t>(ch));
    Put32(&fmt, static_cast<uint32_t>(s.rate));
    // For ADPCM the byte rate is derived from blocks: mono at 22050 Hz gives 22050 * 256 / 505 =
    // 11177 after integer division.
    Put32(&fmt, static_cast<uint32_t>(s.rate) * blockAlign / (tag == 0x11 ? perBlock : 1));
    Put16(&fmt, blockAlign);
    Put16(&fmt, bits);
    // The ADPCM format extension has 2 extra bytes, holding the frames per block.
    if (tag == 0x11) {
        Put16(&fmt, 2);
        Put16(&fmt, perBlock);
    } else if (extensible) {
        Put16(&fmt, 22);
        Put16(&fmt, bits);
        Put32(&fmt, ch == 2 ? 3 : 4);  // front left and right, or front centre
        static const uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.append(reinterpret_cast<const char*>(kPcmGuid), 16);
    }
    out->clear();
    out->append("RIFF");
    // Placeholder for the RIFF size, patched once the whole file is built.
    Put32(out, 0);  // filled in below
    out->append("WAVEfmt ");
    Put32(out, static_cast<uint32_t>(fmt.size()));
    out->append(fmt);
    // An odd-length chunk a reader must skip with its pad byte.
    out->append("bfnt");
    Put32(out, 5);
    out->append("hello");
    // Pad byte after the 5-byte chunk body. It is not counted in the chunk size, but the RIFF size
    // includes it.
    out->push_back('\0');
    // ADPCM needs a fact chunk with the real frame count, because the last block may be padded and
    // the data size alone does not give the frame count.
    if (tag == 0x11) {
        out->append("fact");
        Put32(out, 4);
        Put32(out, static_cast<uint32_t>(frames));
    }
    out->append("data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out->append(data);
    // An odd data size (for example pcm8 mono with an odd frame count) gets a pad byte outside the
    // data size.
    if (data.size() & 1) out->push_back('\0');
    // The RIFF size excludes the 8 bytes of "RIFF" and the size field itself.
    const uint32_t riff = static_cast<uint32_t>(out->size() - 8);
    for (int b = 0; b < 4; ++b) (*out)[4 + b] = static_cast<char>(riff >> (8 * b));
    return true;
}

bool FlacWrite(const OggSpec& s, std::string* out, std::string* why) {
    if (!Checked(s, why)) return false;
    if (s.flacBits != 16 && s.flacBits != 24) {
        *why = "FLAC bits must be 16 or 24";
        return false;
    }
    const long frames = FrameCount(s);
    FLAC__StreamEncoder* enc = FLAC__stream_encoder_new();
    if (!enc) {
        *why = "out of memory";
        return false;
    }
    FLAC__stream_encoder_set_channels(enc, static_cast<uint32_t>(s.channels));
    FLAC__stream_encoder_set_bits_per_sample(enc, static_cast<uint32_t>(s.flacBits));
    FLAC__stream_encoder_set_sample_rate(enc, static_cast<uint32_t>(s.rate));
    // Level 5 is a fixed middle setting, so identical input yields identical bytes run after run.
    FLAC__stream_encoder_set_compression_level(enc, 5);
    // With no seek callback the encoder cannot go back and patch the stream header, so the frame
    // count is given before encoding.
    FLAC__stream_encoder_set_total_samples_estimate(enc, static_cast<FLAC__uint64>(frames));
    out->clear();
    // `out` is cleared first because FlacOut only appends to it.
    bool ok = FLAC__stream_encoder_init_stream(enc, FlacOut, nullptr, nullptr, nullptr, out) ==
              FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::vector<FLAC__int32> buf;
    // Feeds at most 1024 frames per call and stops at the first failure. Zero frames skips the
    // loop and still produces a header-only stream.
    for (long at = 0; ok && at < frames; at += 1024) {
        const long n = std::min(1024L, frames - at);
        buf.clear();
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < s.channels; ++c) buf.push_back(Quantized(s, c, at + i, s.flacBits));
        }
        // The count passed is frames per channel; buf holds n * channels interleaved values.
        ok = FLAC__stream_encoder_process_interleaved(enc, buf.data(), static_cast<uint32_t>(n));
    }
    // Finish runs even after a failure, so the encoder is always finalised before delete. A finish
    // failure also fails the write.
    ok = FLAC__stream_encoder_finish(enc) && ok;
    FLAC__stream_encoder_delete(enc);
    if (!ok) *why = "the FLAC encoder failed";
    return ok;
}

}  // namespace sndfixture
