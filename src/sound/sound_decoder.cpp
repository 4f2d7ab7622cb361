/*
 * Decodes sounds held in memory to 16-bit PCM at a requested rate. SoundFormatDetect picks a
 * format from the leading bytes, SoundDecoderNew makes the matching reader, and SoundSource opens
 * it, refuses rates outside the allowed range, and adds a SoundResampler only when the sound's
 * rate differs from the output rate. The resampler pulls pieces of up to kPieceFrames frames from
 * the decoder, turns them into floats for libsamplerate and turns the result back into 16-bit
 * samples. SoundDecodeAll drives one SoundSource to its end into a single growing vector.
 */
#include "sound/sound_decoder.h"

#include <algorithm>
#include <cstring>

#include <samplerate.h>

#include "sound/flac_mem_reader.h"
#include "sound/ogg_mem_reader.h"
#include "sound/wav_mem_reader.h"

namespace snd {

namespace {

// These two sizes, in bytes, set the starting size of SoundDecodeAll's block and the free space
// below which the block grows.
constexpr size_t kDecodeStart = 65536;
constexpr size_t kDecodeRoom = 16384;
// libsamplerate's medium sinc converter: 90 % of the band kept, images
// and aliases well below hearing (see the sweep test).
constexpr int kConverter = SRC_SINC_MEDIUM_QUALITY;

SRC_STATE* Src(void* p) { return static_cast<SRC_STATE*>(p); }

}  // namespace

SoundFormat SoundFormatDetect(const uint8_t* data, size_t size) {
    // Fewer than four bytes cannot hold a tag. WAV needs 12 bytes: the RIFF tag, then WAVE at
    // offset 8.
    if (!data || size < 4) return SoundFormat::kUnknown;
    if (std::memcmp(data, "OggS", 4) == 0) return SoundFormat::kOgg;
    if (std::memcmp(data, "fLaC", 4) == 0) return SoundFormat::kFlac;
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
        return SoundFormat::kWav;
    }
    return SoundFormat::kUnknown;
}

std::unique_ptr<SoundDecoder> SoundDecoderNew(SoundFormat format) {
    switch (format) {
    case SoundFormat::kOgg:
        return std::make_unique<OggMemReader>();
    case SoundFormat::kWav:
        return std::make_unique<WavMemReader>();
    case SoundFormat::kFlac:
        return std::make_unique<FlacMemReader>();
    default:
        return nullptr;
    }
}

const char* SoundFormatName(SoundFormat format) {
    switch (format) {
    case SoundFormat::kOgg:
        return "Ogg Vorbis";
    case SoundFormat::kWav:
        return "WAV";
    case SoundFormat::kFlac:
        return "FLAC";
    default:
        return "unknown";
    }
}

// ---- resampler

bool SoundResampler::Init(int channels, uint32_t inRate, uint32_t outRate) {
    // The ratio is output over input, so 22050 in and 44100 out gives 2.0. libsamplerate's own
    // check then bounds the ratio.
    if (channels < 1 || channels > 2 || inRate == 0 || outRate == 0) return false;
    const double ratio = static_cast<double>(outRate) / static_cast<double>(inRate);
    if (!src_is_valid_ratio(ratio)) return false;
    // With the same channel count the converter is kept and only its history is cleared. Otherwise
    // a new converter is made, with buffers of kPieceFrames*2 samples, which is room for one
    // stereo piece.
    if (state_ && channels == channels_) {
        src_reset(Src(state_));
    } else {
        Free();
        int error = 0;
        state_ = src_new(kConverter, channels, &error);
        if (!state_) return false;
        channels_ = channels;
        inShort_.resize(kPieceFrames * 2);
        in_.resize(kPieceFrames * 2);
        out_.resize(kPieceFrames * 2);
    }
    ratio_ = ratio;
    inPos_ = inLen_ = 0;
    sourceEnded_ = done_ = false;
    return true;
}

void SoundResampler::Free() {
    if (state_) src_delete(Src(state_));
    state_ = nullptr;
    channels_ = 0;
}

uint32_t SoundResampler::Read(SoundDecoder& source, uint8_t* dst, uint32_t bytes) {
    if (!state_ || done_) return 0;
    const uint32_t ch = static_cast<uint32_t>(channels_);
    // Room counts whole frames. For example, 4096 bytes of stereo give 1024 frames, and a trailing
    // partial frame is left unwritten.
    uint32_t room = bytes / (2 * ch);
    uint32_t written = 0;
    int stalls = 0;
    while (room > 0 && !done_) {
        // The decoder is read only once the current piece is used up. A read that yields no frames
        // marks the source ended. That flag then goes to the converter as end of input, so the
        // converter flushes its tail.
        if (inPos_ == inLen_ && !sourceEnded_) {
            uint32_t got = source.Read(reinterpret_cast<uint8_t*>(inShort_.data()), kPieceFrames * 2 * ch);
            inLen_ = got / (2 * ch);
            inPos_ = 0;
            if (inLen_ == 0) sourceEnded_ = true;
            src_short_to_float_array(inShort_.data(), in_.data(), static_cast<int>(inLen_ * ch));
        }
        SRC_DATA d{};
        d.data_in = in_.data() + static_cast<size_t>(inPos_) * ch;
        d.input_frames = static_cast<long>(inLen_ - inPos_);
        d.data_out = out_.data();
        // Output is capped at one piece so that it fits in out_.
        d.output_frames = static_cast<long>(std::min(room, kPieceFrames));
        d.end_of_input = sourceEnded_ ? 1 : 0;
        d.src_ratio = ratio_;
        // A converter error ends this resampler for good, and the bytes already written are still
        // returned.
        if (src_process(Src(state_), &d) != 0) {
            done_ = true;
            break;
        }
        inPos_ += static_cast<uint32_t>(d.input_frames_used);
        const uint32_t gen = static_cast<uint32_t>(d.output_frames_gen);
        src_float_to_short_array(out_.data(), reinterpret_cast<short*>(dst + written), static_cast<int>(gen * ch));
        written += gen * 2 * ch;
        room -= gen;
        if (gen == 0 && d.input_frames_used == 0) {
            // At the end with nothing left in the converter, or a converter
            // that takes no input: stop rather than spin.
            if (sourceEnded_ || ++stalls > 4) done_ = true;
        } else {
            stalls = 0;
        }
    }
    return written;
}

// ---- source

bool SoundSource::Open(const uint8_t* data, size_t size, uint32_t outRate) {
    // Any previous sound is closed first. The decoder object is kept when the new sound has the
    // same format.
    if (decoder_) decoder_->Close();
    const SoundFormat format = SoundFormatDetect(data, size);
    if (format == SoundFormat::kUnknown) return false;
    if (!decoder_ || format != format_) {
        decoder_ = SoundDecoderNew(format);
        format_ = format;
    }
    if (!decoder_->Open(data, size)) return false;
    // The rate range is checked here as well as in the decoder, so a decoder that lets an odd rate
    // through is still refused.
    if (decoder_->Rate() < kSoundRateMin || decoder_->Rate() > kSoundRateMax) {
        decoder_->Close();
        return false;
    }
    // When the rates are equal, reads go straight to the decoder and no conversion happens.
    resample_ = decoder_->Rate() != outRate;
    if (resample_ && !resampler_.Init(decoder_->Channels(), decoder_->Rate(), outRate)) {
        decoder_->Close();
        return false;
    }
    return true;
}

uint32_t SoundSource::Read(uint8_t* dst, uint32_t bytes) {
    if (!IsOpen()) return 0;
    return resample_ ? resampler_.Read(*decoder_, dst, bytes) : decoder_->Read(dst, bytes);
}

void SoundSource::Close() {
    if (decoder_) decoder_->Close();
}

bool SoundDecodeAll(const uint8_t* data, size_t size, uint32_t outRate, std::vector<uint8_t>* pcm,
                    bool* stereo) {
    SoundSource source;
    if (!source.Open(data, size, outRate)) return false;
    *stereo = source.Channels() == 2;
    std::vector<uint8_t>& out = *pcm;
    out.resize(kDecodeStart);
    size_t len = 0;
    for (;;) {
        // Growth example: the block starts at 65536 bytes. Once fewer than 16384 bytes are free,
        // it grows by half to 98304, or to 16384 bytes past the data if that is larger.
        if (out.size() - len < kDecodeRoom) {
            out.resize(std::max(out.size() + out.size() / 2, len + kDecodeRoom));
        }
        // Read takes a 32-bit count, so room is capped at UINT32_MAX.
        size_t room = std::min<size_t>(out.size() - len, UINT32_MAX);
        uint32_t got = source.Read(out.data() + len, static_cast<uint32_t>(room));
        if (got == 0) break;
        len += got;
        // A sample buffer holds at most 4 GB: a longer sound (a long file at
        // a low rate grows when converted) is refused before memory runs out.
        if (len > UINT32_MAX) return false;
    }
    source.Close();
    // The block is cut down to the bytes actually decoded.
    out.resize(len);
    return true;
}

}  // namespace snd
