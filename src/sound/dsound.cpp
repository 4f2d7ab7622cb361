/*
 * Finds sound entries in the storage set, turns speed and gain factors into device values, and
 * implements SoundBuff and SoundStream. SoundBuff decodes an entry whole to PCM at the device rate
 * and hands it to the device voices through a copy callback. SoundStream keeps the entry's data
 * and a SoundSource reader. While the stream plays, the device pulls decoded bytes from Produce,
 * which reopens the reader to loop. With sound off, both Make calls succeed without touching the
 * storage, and Play does nothing.
 */
#include "sound/dsound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "storage/storage_set.h"

namespace snd {

namespace {

constexpr size_t kNameMax = 260;

// This is the copy callback for SndBuffMake. source is the decoded PCM, and the callback copies
// `bytes` bytes from `sourceOffset`.
void CopyBytes(void* dst, uint32_t sourceOffset, uint32_t bytes, const void* source) {
    std::memcpy(dst, static_cast<const uint8_t*>(source) + sourceOffset, bytes);
}

}  // namespace

bool SoundEntryFind(const std::string& name, gl::CGLFileStorage2Entry& entry) {
    gl::StorageSet& set = gl::TheStorageSet();
    if (set.EntryOpen(entry, name.c_str(), true)) return true;
    for (const char* ext : kSoundExtensions) {
        // The name with its extension must fit the 260-character name limit.
        std::string withExt = name + ext;
        // The extensions are tried in order of non-decreasing length, so once one is too long the
        // rest are too. For example, a 256-character name plus ".ogg" is 260 characters and ends
        // the search.
        if (withExt.size() >= kNameMax) return false;
        if (set.EntryOpen(entry, withExt.c_str(), true)) return true;
    }
    return false;
}

int32_t SpeedToFrequency(float speed) {
    // Exactly 1.0 means the sound's own rate. Otherwise the value is the device rate times speed:
    // 0.5 at a device rate of 44100 gives 22050. A NaN speed fails the range test and gives
    // INT32_MIN.
    if (speed == 1.0f) return 0;
    float f = speed * static_cast<float>(SndSampleRate());
    if (!(f > -2147483648.0f && f < 2147483648.0f)) return f > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(f);
}

uint32_t GainRoundLimit(int32_t level, float factor) {
    // nearbyint in the default rounding mode rounds halves to even. With a level of 5 and a factor
    // of 0.5, 2.5 becomes 2; with a level of 3, 1.5 becomes 2. A NaN result also ends as 128.
    float g = std::nearbyint(static_cast<float>(level) * factor);
    // Negative and out-of-range results count as above 128, as an unsigned
    // comparison of the converted value would have it.
    if (!(g >= 0.0f && g <= 128.0f)) return 128;
    return static_cast<uint32_t>(g);
}

uint32_t GainTruncate(int32_t level, float factor) {
    // A NaN gives 0. Values in range pass through int64_t, so negative ones wrap: -1 becomes
    // 0xFFFFFFFF. The result is not capped at 128.
    float g = std::trunc(static_cast<float>(level) * factor);
    if (g != g) return 0;
    if (g >= 4294967296.0f) return UINT32_MAX;
    if (g <= -2147483648.0f) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int64_t>(g));
}

// ---- sample buffers

bool SoundBuff::Make(const std::string& name, uint32_t voiceCount, int volType) {
    // The old voices are freed first, so a failed Make leaves no voices but keeps the new volType
    // and count.
    Free();
    volType_ = volType;
    count_ = voiceCount;
    // With sound off, count_ records the requested number, but voices_ stays null and every play
    // call returns at once.
    if (!SndIsOn()) return true;
    gl::CGLFileStorage2Entry entry;
    if (!SoundEntryFind(name, entry)) return false;
    std::vector<uint8_t> pcm;
    bool stereo = false;
    if (!SoundDecodeAll(entry.data, entry.size, SndSampleRate(), &pcm, &stereo)) return false;
    if (pcm.size() > UINT32_MAX) return false;
    voices_ = std::make_unique<SndVoice[]>(voiceCount);
    if (!SndBuffMake(voices_.get(), voiceCount, stereo, static_cast<uint32_t>(pcm.size()), CopyBytes,
                     pcm.data())) {
        // When the device refuses the buffer, the voice array is dropped and HasVoices reports
        // false.
        voices_.reset();
        return false;
    }
    return true;
}

void SoundBuff::Free() {
    if (!voices_) return;
    SndBuffFree(voices_.get(), count_);
    voices_.reset();
}

void SoundBuff::Start(uint32_t left, uint32_t right, float speed, uint32_t policy) {
    if (!SndIsOn() || !voices_) return;
    // Any policy number above kReUseNone is replaced by SndDefaultPolicy() before the voices are
    // asked.
    if (policy > kReUseNone) policy = SndDefaultPolicy();
    SndBuffPlay(voices_.get(), count_, GainLimit(left), GainLimit(right), policy,
                SpeedToFrequency(speed));
}

void SoundBuff::Play(float speed, uint32_t policy) {
    // GainLimit in Start caps the level at 128.
    uint32_t level = static_cast<uint32_t>(SndVolLevel(volType_));
    Start(level, level, speed, policy);
}

void SoundBuff::PlayPan(uint32_t left, uint32_t right, float speed, uint32_t policy) {
    Start(left, right, speed, policy);
}

void SoundBuff::PlayPanF(float left, float right, float speed, uint32_t policy) {
    int32_t level = SndVolLevel(kVolTypeSnd);
    // The gains always use the effects level, whatever the buffer's volType_. For example, a level
    // of 100 with a left factor of 0.5 gives a left gain of 50.
    Start(GainRoundLimit(level, left), GainRoundLimit(level, right), speed, policy);
}

// ---- streams

bool SoundStream::Make(const std::string& name, int volType) {
    Free();
    volType_ = static_cast<uint8_t>(volType);
    if (!SndIsOn()) return true;
    if (!SoundEntryFind(name, entry_)) return false;
    data_ = entry_.data;
    size_ = entry_.size;
    return true;
}

void SoundStream::Play(bool loop, float factor) {
    if (!SndIsOn()) return;
    // A second Play restarts the sound: the device stream stops and the reader closes before it
    // reopens at the start.
    if (flags_ & kMade) {
        SndStreamStop(stream_);
        reader_.Close();
    }
    // Damaged data leaves the stream silent.
    if (!data_ || !reader_.Open(data_, size_, SndSampleRate())) return;
    // The device stream is made only once. Its channel count comes from the first successful open,
    // and later Plays reuse it.
    if (!(flags_ & kMade)) {
        stream_.Reset();
        if (!SndStreamMake(stream_, reader_.Channels() == 2)) return;
        flags_ |= kMade;
    }
    flags_ = static_cast<uint8_t>(loop ? (flags_ | kLoop) : (flags_ & ~kLoop));
    reopened_ = false;
    // The same truncated gain goes to both sides. For example, a level of 100 with a factor of
    // 0.75 gives 75.
    uint32_t gain = GainTruncate(SndVolLevel(volType_), factor);
    SndStreamStart(stream_, &SoundStream::Produce, this, gain, gain, 0);
}

// The device calls this with the room it has in *bytes and gets back the number of bytes written.
// After a reopen it returns true with zero bytes, and the following call reads from the beginning.
bool SoundStream::Produce(uint8_t* dst, uint32_t* bytes, void* context) {
    auto* self = static_cast<SoundStream*>(context);
    uint32_t n = self->reader_.Read(dst, *bytes);
    *bytes = n;
    if (n != 0) {
        self->reopened_ = false;
        return true;
    }
    // An entry that decodes no samples stops after one reopen instead of reopening on every call.
    if (!(self->flags_ & kLoop) || self->reopened_) return false;
    // Back to the start of the sound: the next offer goes on without a gap.
    self->reader_.Close();
    if (!self->reader_.Open(self->data_, self->size_, SndSampleRate())) return false;
    self->reopened_ = true;
    return true;
}

void SoundStream::Stop() {
    if (flags_ & kMade) SndStreamStop(stream_);
}

void SoundStream::Free() {
    if (flags_ & kMade) {
        // With sound off there is no device stream to release, so only the local state is reset.
        if (SndIsOn()) SndStreamFree(stream_);
        stream_.Reset();
        reader_.Close();
        flags_ &= static_cast<uint8_t>(~kMade);
    }
    reader_.Close();
    // Clearing the entry means the old data pointer may no longer be valid, so data_ and size_ are
    // reset with it.
    entry_.Clear();
    data_ = nullptr;
    size_ = 0;
}

}  // namespace snd
