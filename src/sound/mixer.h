// The engine's software mixer: secondary buffers that behave like the
// DirectSound buffers the sound device is written against, mixed into one
// 16-bit stereo output at 44100 Hz (another output rate may be given).
//
// A buffer holds 16-bit PCM (mono or stereo) and has a play cursor, a
// volume in hundredths of a decibel (0 = full, -10000 = silent; linear gain
// 10^(volume/2000)), a pan (positive attenuates the left channel by that many
// hundredths of a decibel, negative the right one) and a frequency (0 = the
// buffer's own rate; other rates are resampled with linear interpolation).
// Duplicates share the sample data of their original and keep their own
// cursor and settings. Every operation is safe to call from any thread while
// an output mixes: the buffer state is guarded by the mixer's one lock, and a
// locked region is written into a staging copy that `Unlock` puts in place,
// so a writer never races the mixing thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace snd {

constexpr uint32_t kMixRate = 44100;
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;

// GetStatus bits.
enum BufferStatus : uint32_t {
    kStatusPlaying = 1u << 0,
    kStatusLooping = 1u << 2,
};

// 16-bit PCM with 1 or 2 channels.
struct BufferFormat {
    uint16_t channels = 2;
    uint32_t rate = kMixRate;
    uint32_t BlockAlign() const { return 2u * channels; }
};

struct MixerCore;

class MixBuffer {
public:
    ~MixBuffer();
    MixBuffer(const MixBuffer&) = delete;
    MixBuffer& operator=(const MixBuffer&) = delete;

    uint32_t Size() const { return bytes_; }
    const BufferFormat& Format() const { return format_; }

    // Starts playing from the current position; on a playing buffer only
    // the looping flag changes.
    bool Play(bool looping);
    // Halts the buffer; the position is kept.
    bool Stop();
    // Byte offset of the next frame to play (rounded down to a frame);
    // false when it lies outside the buffer.
    bool SetCurrentPosition(uint32_t byteOffset);
    // Play cursor in bytes; the write cursor equals it (the mixer reads the
    // data at the moment it mixes, so everything from the cursor on is
    // still to be heard).
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    bool GetStatus(uint32_t* status) const;
    // Out-of-range values are refused and leave the setting unchanged.
    bool SetVolume(int32_t volume);
    bool SetPan(int32_t pan);
    bool SetFrequency(uint32_t hz);  // 0 = the buffer's own rate
    int32_t Volume() const;
    int32_t Pan() const;
    uint32_t Frequency() const;  // the rate in use

    // Locks `bytes` bytes from `offset` (modulo the size): the first part
    // runs to the end of the buffer at most, the second (null when there is
    // none) continues at its start. `entire` locks the whole buffer. One
    // lock at a time; the region reads the current data.
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
              uint32_t* bytes2, bool entire = false);
    // Puts the written region in place.
    bool Unlock();

private:
    friend class Mixer;
    friend struct MixerCore;
    MixBuffer(std::shared_ptr<MixerCore> core, const BufferFormat& format, uint32_t bytes,
              std::shared_ptr<std::vector<int16_t>> data);
    void GainsUpdate();     // under the lock
    void StepUpdate();      // under the lock
    void Detach();          // under the lock
    bool MixInto(int32_t* acc, uint32_t frames);  // under the lock; false when it stopped
    bool Advance(uint32_t frames);                // under the lock; false when it stopped

    std::shared_ptr<MixerCore> core_;
    BufferFormat format_;
    uint32_t bytes_;
    uint32_t frames_;
    std::shared_ptr<std::vector<int16_t>> data_;
    uint64_t pos_ = 0;  // frames, 32.32 fixed point
    uint64_t step_ = 1ull << 32;
    bool playing_ = false;
    bool looping_ = false;
    int32_t volume_ = 0;
    int32_t pan_ = 0;
    uint32_t frequency_ = 0;
    int32_t gainLeft_ = 65536;  // Q16
    int32_t gainRight_ = 65536;
    // The locked region.
    bool locked_ = false;
    uint32_t lockOffset_ = 0;
    std::vector<uint8_t> staging_;
};

class Mixer {
public:
    // Mixes `rate` output frames a second (0 stands for kMixRate).
    explicit Mixer(uint32_t rate = kMixRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A silent buffer of `bytes` bytes (at least one frame), or null.
    std::unique_ptr<MixBuffer> CreateBuffer(const BufferFormat& format, uint32_t bytes);
    // A new voice of this mixer sharing `original`'s data, stopped at
    // position 0 with full volume, centred, at the own rate. `original` may
    // belong to another mixer.
    std::unique_ptr<MixBuffer> Duplicate(const MixBuffer& original);
    // True when `buffer` was made by this mixer.
    bool Owns(const MixBuffer& buffer) const;

    // Mixes the next `frames` stereo frames into `out` (interleaved left,
    // right), saturating to 16 bits, and advances every playing buffer.
    // A null `out` only advances the cursors.
    void Mix(int16_t* out, uint32_t frames);
    size_t PlayingCount() const;
    uint32_t Rate() const;

private:
    std::shared_ptr<MixerCore> core_;
};

// Linear gain of a level in hundredths of a decibel, as a Q16 factor;
// 0 at or below kVolumeMin.
int32_t GainQ16(int32_t hundredthsDb);

}  // namespace snd
