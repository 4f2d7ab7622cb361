// Decodes a native FLAC stream that lies whole in memory with libFLAC's
// stream decoder: mono or stereo, 4 to 32 bits a sample, any rate in
// kSoundRateMin..kSoundRateMax. Frames that fail their checks are skipped
// as libFLAC resynchronises; damaged metadata refuses the file.
#pragma once

#include "sound/sound_decoder.h"

namespace snd {

class FlacMemReader final : public SoundDecoder {
public:
    FlacMemReader() = default;
    ~FlacMemReader() override;
    FlacMemReader(const FlacMemReader&) = delete;
    FlacMemReader& operator=(const FlacMemReader&) = delete;

    bool Open(const uint8_t* data, size_t size) override;
    bool IsOpen() const override { return open_; }
    int Channels() const override { return open_ ? channels_ : 0; }
    uint32_t Rate() const override { return open_ ? rate_ : 0; }
    uint32_t Read(uint8_t* dst, uint32_t bytes) override;
    void Close() override;

    // libFLAC's callbacks (they need the reader's state).
    struct Callbacks;

private:
    void* decoder_ = nullptr;  // FLAC__StreamDecoder
    const uint8_t* cur_ = nullptr;
    const uint8_t* end_ = nullptr;
    bool open_ = false;
    bool haveInfo_ = false;
    bool failed_ = false;  // a fatal decoder error: the sound ends
    int channels_ = 0;
    uint32_t rate_ = 0;
    uint32_t bits_ = 0;
    // The decoded frames of the last FLAC frame not handed out yet.
    std::vector<int16_t> frames_;
    size_t framePos_ = 0;  // samples of frames_ handed out
};

}  // namespace snd
