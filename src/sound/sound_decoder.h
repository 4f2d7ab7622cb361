// Decoders of sounds that lie whole in memory (mapped storage entries):
// Ogg Vorbis, WAV and FLAC, told apart by their first bytes. Every decoder
// writes interleaved signed 16-bit samples, mono or stereo, at the sound's
// own rate; `SoundSource` puts one behind a resampler so that a sound of
// any rate comes out at the device rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace snd {

// The rates a sound may have; outside them a file is taken as damaged.
constexpr uint32_t kSoundRateMin = 1000;
constexpr uint32_t kSoundRateMax = 768000;

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    // Reads the headers of the sound in `data`, which must stay valid until
    // Close. False (and closed) when the data is not a sound of this kind
    // the engine decodes: damaged headers, other than 1 or 2 channels, a
    // rate outside kSoundRateMin..kSoundRateMax.
    virtual bool Open(const uint8_t* data, size_t size) = 0;
    virtual bool IsOpen() const = 0;
    virtual int Channels() const = 0;
    virtual uint32_t Rate() const = 0;
    // Writes at most `bytes` bytes of whole frames to `dst`; 0 at the end of
    // the data (or when closed, or when `bytes` holds no whole frame).
    virtual uint32_t Read(uint8_t* dst, uint32_t bytes) = 0;
    // Releases the decoder state; closing a closed decoder does nothing.
    virtual void Close() = 0;
};

enum class SoundFormat : uint8_t { kUnknown, kOgg, kWav, kFlac };

// The format of `data` by its first bytes ("OggS", "RIFF....WAVE", "fLaC").
SoundFormat SoundFormatDetect(const uint8_t* data, size_t size);
// A closed decoder for `format`, or null for kUnknown.
std::unique_ptr<SoundDecoder> SoundDecoderNew(SoundFormat format);
// "Ogg Vorbis", "WAV", "FLAC" or "unknown".
const char* SoundFormatName(SoundFormat format);

// Converts a sound of one rate to another with libsamplerate's sinc
// converter, pulling its input from a decoder as it goes.
class SoundResampler {
public:
    SoundResampler() = default;
    ~SoundResampler() { Free(); }
    SoundResampler(const SoundResampler&) = delete;
    SoundResampler& operator=(const SoundResampler&) = delete;

    // Prepares a conversion of `channels` channels from `inRate` to
    // `outRate`, reusing the converter when only its history must go.
    bool Init(int channels, uint32_t inRate, uint32_t outRate);
    // Up to `bytes` bytes of whole converted frames; 0 once the source has
    // ended and the converter's tail has been written.
    uint32_t Read(SoundDecoder& source, uint8_t* dst, uint32_t bytes);
    void Free();

private:
    static constexpr uint32_t kPieceFrames = 1024;
    void* state_ = nullptr;  // SRC_STATE
    int channels_ = 0;
    double ratio_ = 1.0;
    std::vector<int16_t> inShort_;
    std::vector<float> in_;
    std::vector<float> out_;
    uint32_t inPos_ = 0;  // frames of in_ used
    uint32_t inLen_ = 0;  // frames in in_
    bool sourceEnded_ = false;
    bool done_ = false;
};

// One sound opened for output at a given rate: its decoder, and the
// resampler when the sound's own rate differs.
class SoundSource {
public:
    SoundSource() = default;
    ~SoundSource() { Close(); }
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    // Opens the sound in `data` (which must stay valid until Close) to be
    // read at `outRate`. Reopening the same kind of sound keeps the decoder
    // and converter objects, so a looping stream allocates little.
    bool Open(const uint8_t* data, size_t size, uint32_t outRate);
    bool IsOpen() const { return decoder_ && decoder_->IsOpen(); }
    int Channels() const { return IsOpen() ? decoder_->Channels() : 0; }
    // The sound's own rate (0 when closed).
    uint32_t Rate() const { return IsOpen() ? decoder_->Rate() : 0; }
    SoundFormat Format() const { return format_; }
    // Interleaved 16-bit frames at the output rate; 0 at the end.
    uint32_t Read(uint8_t* dst, uint32_t bytes);
    void Close();

private:
    std::unique_ptr<SoundDecoder> decoder_;
    SoundFormat format_ = SoundFormat::kUnknown;
    SoundResampler resampler_;
    bool resample_ = false;
};

// Decodes a whole sound at `outRate` into one block that starts at 65536
// bytes and grows by half (at least to 16384 bytes past the data) whenever
// less than 16384 bytes are free. False when the sound cannot be opened or
// decodes to more than 4 GB.
bool SoundDecodeAll(const uint8_t* data, size_t size, uint32_t outRate, std::vector<uint8_t>* pcm,
                    bool* stereo);

}  // namespace snd
