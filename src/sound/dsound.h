// Sound effects and streamed music from Ogg Vorbis, WAV and FLAC entries of
// the storages, at any rate (resampled to the device rate): sample buffers
// decoded whole and played through overlapping voices, and streams decoded
// piece by piece from the mapped entry while they play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/snd_device.h"
#include "sound/sound_decoder.h"
#include "storage/storage.h"

namespace snd {

// The most voices one sample buffer may have.
constexpr uint32_t kMaxVoices = 1024;

// The extensions tried after the bare name, in this order.
constexpr const char* kSoundExtensions[] = {".ogg", ".wav", ".flac"};

// Finds the entry `name`, else "`name`.ogg", "`name`.wav", "`name`.flac"
// (localized variants first for each name). The format is told by the
// entry's first bytes, not by its name.
bool SoundEntryFind(const std::string& name, gl::CGLFileStorage2Entry& entry);

// The frequency for a playback speed: 0 (the own rate) for exactly 1.0,
// else speed times the device rate, truncated toward zero.
int32_t SpeedToFrequency(float speed);
// Gains above 128 (compared unsigned, so negative gains too) become 128.
inline uint32_t GainLimit(uint32_t g) { return g > 128 ? 128 : g; }
// level * factor in single precision: rounded to even (for PlayPanF) and
// limited, or truncated toward zero (for streams), as an unsigned gain.
uint32_t GainRoundLimit(int32_t level, float factor);
uint32_t GainTruncate(int32_t level, float factor);

class SoundBuff {
public:
    SoundBuff() = default;
    ~SoundBuff() { Free(); }
    SoundBuff(const SoundBuff&) = delete;
    SoundBuff& operator=(const SoundBuff&) = delete;

    // Decodes the sound `name` and makes `voiceCount` voices. With sound off
    // it succeeds at once with no voices. `volType` is 0 or 1.
    bool Make(const std::string& name, uint32_t voiceCount, int volType);
    void Free();
    bool HasVoices() const { return voices_ != nullptr; }
    uint32_t VoiceCount() const { return count_; }
    SndVoice* Voices() { return voices_.get(); }
    int VolType() const { return volType_; }

    // At the level of the buffer's volume type, centred.
    void Play(float speed, uint32_t policy);
    void PlayPan(uint32_t left, uint32_t right, float speed, uint32_t policy);
    // Gains are the effects level times each factor.
    void PlayPanF(float left, float right, float speed, uint32_t policy);

private:
    void Start(uint32_t left, uint32_t right, float speed, uint32_t policy);

    std::unique_ptr<SndVoice[]> voices_;
    uint32_t count_ = 0;
    int volType_ = kVolTypeSnd;
};

class SoundStream {
public:
    SoundStream() = default;
    ~SoundStream() { Free(); }
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Opens the entry of the sound `name`; with sound off it succeeds at
    // once and stays silent. An undecodable entry is not noticed here.
    bool Make(const std::string& name, int volType);
    // Starts from the beginning, looping or not, with both gains the level
    // of the stream's volume type times `factor`.
    void Play(bool loop, float factor);
    void Stop();
    void Free();

    SndStream& Device() { return stream_; }
    int VolType() const { return volType_; }

private:
    static bool Produce(uint8_t* dst, uint32_t* bytes, void* context);

    enum : uint8_t { kMade = 1, kLoop = 2 };
    SndStream stream_;
    gl::CGLFileStorage2Entry entry_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    SoundSource reader_;
    uint8_t volType_ = kVolTypeMus;
    uint8_t flags_ = 0;
    // Set when the sound was reopened to loop; a second reopen before any
    // sample was decoded ends the stream instead of looping over nothing.
    bool reopened_ = false;
};

}  // namespace snd
