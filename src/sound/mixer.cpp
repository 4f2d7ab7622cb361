/*
 * Mixes 16-bit PCM buffers into one interleaved stereo stream, each buffer with a 32.32
 * fixed-point play cursor. Mixer and every MixBuffer it makes share one MixerCore through
 * shared_ptr; its mutex guards buffer settings and the list of playing buffers, and a buffer may
 * outlive its mixer. Play adds a buffer to that list; Mix walks it under the lock, calling
 * MixInto, or Advance when no output is wanted, and drops buffers that report they stopped. Sample
 * data is shared too, so Duplicate voices hear what Unlock writes into the original.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace snd {

struct MixerCore {
    uint32_t rate = kMixRate;  // output frames a second
    std::mutex mutex;
    std::vector<MixBuffer*> playing;
    // The 32-bit sums of one Mix call, two per output frame; kept here so its storage is reused.
    std::vector<int32_t> acc;
};

int32_t GainQ16(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeMin) return 0;
    if (hundredthsDb >= 0) return 65536;
    // -600 gives 65536 * 10^-0.3, about 32846 (half amplitude); -2000 gives 6554.
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

MixBuffer::MixBuffer(std::shared_ptr<MixerCore> core, const BufferFormat& format, uint32_t bytes,
                     std::shared_ptr<std::vector<int16_t>> data)
    : core_(std::move(core)), format_(format), bytes_(bytes),
      frames_(bytes / format.BlockAlign()), data_(std::move(data)) {
    StepUpdate();
}

MixBuffer::~MixBuffer() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    Detach();
}

void MixBuffer::Detach() {
    auto& v = core_->playing;
    // The caller holds the lock; the destructor uses this so Mix no longer reaches a destroyed
    // buffer.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    playing_ = false;
}

void MixBuffer::GainsUpdate() {
    // Pan lowers only one side: volume -500 with pan 1000 gives the left GainQ16(-1500) and the
    // right GainQ16(-500); a negative pan lowers the right instead.
    gainLeft_ = GainQ16(volume_ - std::max(pan_, 0));
    gainRight_ = GainQ16(volume_ + std::min(pan_, 0));
}

void MixBuffer::StepUpdate() {
    uint64_t rate = frequency_ ? frequency_ : format_.rate;
    // Source frames per output frame in 32.32: 22050 Hz into 44100 gives 0x80000000, half a frame.
    step_ = (rate << 32) / core_->rate;
}

bool MixBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    looping_ = looping;
    if (!playing_) {
        playing_ = true;
        core_->playing.push_back(this);
    }
    return true;
}

bool MixBuffer::Stop() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    Detach();
    return true;
}

bool MixBuffer::SetCurrentPosition(uint32_t byteOffset) {
    if (byteOffset >= bytes_) return false;
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Whole frames only, fraction cleared: byte 7 of a stereo buffer is frame 1.
    pos_ = static_cast<uint64_t>(byteOffset / format_.BlockAlign()) << 32;
    return true;
}

bool MixBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    uint32_t at = static_cast<uint32_t>(pos_ >> 32) * format_.BlockAlign();
    if (play) *play = at;
    if (write) *write = at;
    return true;
}

bool MixBuffer::GetStatus(uint32_t* status) const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    *status = (playing_ ? kStatusPlaying : 0u) | (playing_ && looping_ ? kStatusLooping : 0u);
    return true;
}

bool MixBuffer::SetVolume(int32_t volume) {
    if (volume < kVolumeMin || volume > kVolumeMax) return false;
    std::lock_guard<std::mutex> lock(core_->mutex);
    volume_ = volume;
    GainsUpdate();
    return true;
}

bool MixBuffer::SetPan(int32_t pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    std::lock_guard<std::mutex> lock(core_->mutex);
    pan_ = pan;
    GainsUpdate();
    return true;
}

bool MixBuffer::SetFrequency(uint32_t hz) {
    // 0 is accepted and switches back to the format's rate.
    if (hz != 0 && (hz < kFrequencyMin || hz > kFrequencyMax)) return false;
    std::lock_guard<std::mutex> lock(core_->mutex);
    frequency_ = hz;
    StepUpdate();
    return true;
}

int32_t MixBuffer::Volume() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return volume_;
}

int32_t MixBuffer::Pan() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return pan_;
}

uint32_t MixBuffer::Frequency() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return frequency_ ? frequency_ : format_.rate;
}

bool MixBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                     uint32_t* bytes2, bool entire) {
    if (entire) {
        offset = 0;
        bytes = bytes_;
    }
    if (locked_ || bytes == 0 || bytes > bytes_ || offset >= bytes_) return false;
    staging_.resize(bytes);
    // Splits at the buffer's end: size 1000, offset 900, 300 bytes give 100 bytes from 900 and 200
    // from the start, both in one staging block.
    uint32_t first = std::min(bytes, bytes_ - offset);
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        const uint8_t* src = reinterpret_cast<const uint8_t*>(data_->data());
        std::memcpy(staging_.data(), src + offset, first);
        std::memcpy(staging_.data() + first, src, bytes - first);
    }
    locked_ = true;
    lockOffset_ = offset;
    *part1 = staging_.data();
    *bytes1 = first;
    if (part2) *part2 = bytes > first ? staging_.data() + first : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return true;
}

bool MixBuffer::Unlock() {
    if (!locked_) return false;
    uint32_t bytes = static_cast<uint32_t>(staging_.size());
    // Recomputes Lock's split from the staging size and saved offset; both parts go back under one
    // lock, so Mix sees the whole update at once.
    uint32_t first = std::min(bytes, bytes_ - lockOffset_);
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        uint8_t* dst = reinterpret_cast<uint8_t*>(data_->data());
        std::memcpy(dst + lockOffset_, staging_.data(), first);
        std::memcpy(dst, staging_.data() + first, bytes - first);
    }
    locked_ = false;
    return true;
}

bool MixBuffer::Advance(uint32_t frames) {
    // Moves the cursor as MixInto would, without reading samples.
    pos_ += step_ * frames;
    uint64_t end = static_cast<uint64_t>(frames_) << 32;
    if (pos_ < end) return true;
    if (!looping_) {
        pos_ = 0;
        playing_ = false;
        return false;
    }
    // Looping wraps by the remainder: with 10 frames, a cursor at 12.5 becomes 2.5.
    pos_ %= end;
    return true;
}

bool MixBuffer::MixInto(int32_t* acc, uint32_t frames) {
    if (frames_ == 0) {
        playing_ = false;
        return false;
    }
    const int16_t* s = data_->data();
    const uint32_t channels = format_.channels;
    const uint64_t end = static_cast<uint64_t>(frames_) << 32;
    const int64_t gl = gainLeft_;
    const int64_t gr = gainRight_;
    uint32_t i = 0;
    while (i < frames) {
        uint32_t idx = static_cast<uint32_t>(pos_ >> 32);
        uint32_t frac = static_cast<uint32_t>(pos_);
        // Step exactly 1.0 with no fraction: samples are summed directly until the output or the
        // buffer ends.
        if (step_ == (1ull << 32) && frac == 0) {
            // Own rate, on a frame: copy a run without interpolation.
            uint32_t run = std::min(frames - i, frames_ - idx);
            if (channels == 1) {
                for (uint32_t k = 0; k < run; ++k) {
                    int64_t v = s[idx + k];
                    // Mono feeds both sides with their own gains; (v * g + 0x8000) >> 16 rounds
                    // the Q16 product, so 1000 at gain 32846 gives 501.
                    acc[2 * (i + k)] += static_cast<int32_t>((v * gl + 0x8000) >> 16);
                    acc[2 * (i + k) + 1] += static_cast<int32_t>((v * gr + 0x8000) >> 16);
                }
            } else {
                const int16_t* p = s + 2 * static_cast<size_t>(idx);
                for (uint32_t k = 0; k < run; ++k) {
                    acc[2 * (i + k)] += static_cast<int32_t>((p[2 * k] * gl + 0x8000) >> 16);
                    acc[2 * (i + k) + 1] += static_cast<int32_t>((p[2 * k + 1] * gr + 0x8000) >> 16);
                }
            }
            i += run;
            pos_ += static_cast<uint64_t>(run) << 32;
        } else {
            // The interpolation neighbour wraps to frame 0 when looping; otherwise the last frame
            // is held.
            uint32_t next = idx + 1 < frames_ ? idx + 1 : (looping_ ? 0 : idx);
            for (uint32_t c = 0; c < 2; ++c) {
                uint32_t ch = channels == 1 ? 0 : c;
                int64_t s0 = s[static_cast<size_t>(idx) * channels + ch];
                int64_t s1 = s[static_cast<size_t>(next) * channels + ch];
                // frac is the cursor fraction in units of 2^-32: s0 100, s1 200, frac 0x40000000
                // give 125.
                int64_t v = s0 + (((s1 - s0) * frac + 0x80000000ll) >> 32);
                acc[2 * i + c] += static_cast<int32_t>((v * (c ? gr : gl) + 0x8000) >> 16);
            }
            ++i;
            pos_ += step_;
        }
        // Checked after every run or frame, so a non-looping buffer stops mid-call and adds
        // nothing further.
        if (pos_ >= end) {
            if (!looping_) {
                pos_ = 0;
                playing_ = false;
                return false;
            }
            pos_ %= end;
        }
    }
    return true;
}

Mixer::Mixer(uint32_t rate) : core_(std::make_shared<MixerCore>()) { core_->rate = rate ? rate : kMixRate; }

uint32_t Mixer::Rate() const { return core_->rate; }

Mixer::~Mixer() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Buffers are only unlisted and marked stopped; each keeps the core alive through its own
    // shared_ptr.
    for (MixBuffer* b : core_->playing) b->playing_ = false;
    core_->playing.clear();
}

std::unique_ptr<MixBuffer> Mixer::CreateBuffer(const BufferFormat& format, uint32_t bytes) {
    if ((format.channels != 1 && format.channels != 2) || format.rate == 0) return nullptr;
    if (bytes < format.BlockAlign()) return nullptr;
    // Rounded up to whole 16-bit samples (7 bytes take 4) and zeroed, which is silence.
    auto data = std::make_shared<std::vector<int16_t>>((bytes + 1) / 2, 0);
    return std::unique_ptr<MixBuffer>(new MixBuffer(core_, format, bytes, std::move(data)));
}

std::unique_ptr<MixBuffer> Mixer::Duplicate(const MixBuffer& original) {
    return std::unique_ptr<MixBuffer>(
        new MixBuffer(core_, original.format_, original.bytes_, original.data_));
}

// Compares the shared core, so a duplicate made here counts even when its original came from
// another mixer.
bool Mixer::Owns(const MixBuffer& buffer) const { return buffer.core_ == core_; }

void Mixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    auto& playing = core_->playing;
    if (!out) {
        // No output: cursors move by frames and finished buffers leave the list as in mixing.
        playing.erase(std::remove_if(playing.begin(), playing.end(),
                                     [&](MixBuffer* b) { return !b->Advance(frames); }),
                      playing.end());
        return;
    }
    auto& acc = core_->acc;
    acc.assign(static_cast<size_t>(frames) * 2, 0);
    playing.erase(std::remove_if(playing.begin(), playing.end(),
                                 [&](MixBuffer* b) { return !b->MixInto(acc.data(), frames); }),
                  playing.end());
    for (size_t k = 0; k < acc.size(); ++k) {
        // Saturates: two full-gain samples of 30000 sum to 60000 and come out as 32767.
        out[k] = static_cast<int16_t>(std::clamp(acc[k], -32768, 32767));
    }
}

size_t Mixer::PlayingCount() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->playing.size();
}

}  // namespace snd
