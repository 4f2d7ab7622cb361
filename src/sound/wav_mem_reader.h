// Decodes a RIFF/WAVE sound that lies whole in memory: PCM of 8, 16, 24 or
// 32 bits, IEEE float of 32 or 64 bits and IMA ADPCM, mono or stereo, at
// any rate in kSoundRateMin..kSoundRateMax, plain or in the extensible
// format. Every chunk length is checked against the data: a chunk that
// runs past the end, a missing "fmt " or "data" chunk, or a format whose
// sizes do not agree refuses the whole file.
#pragma once

#include "sound/sound_decoder.h"

namespace snd {

// What the "fmt " chunk of a WAV file says, once checked.
struct WavFormat {
    enum Coding : uint8_t { kPcm, kFloat, kImaAdpcm };
    Coding coding = kPcm;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;            // bits per sample (4 for IMA ADPCM)
    uint32_t samplesPerBlock = 0; // IMA ADPCM: frames in a full block
};

// Finds and checks the "fmt " and "data" chunks. On success `format` is
// filled and the data chunk is [*pcm, *pcm + *pcmBytes), cut to whole
// blocks. A data chunk longer than the file is refused; only its odd pad
// byte may be missing at the very end.
bool WavParse(const uint8_t* data, size_t size, WavFormat* format, const uint8_t** pcm,
              size_t* pcmBytes);

class WavMemReader final : public SoundDecoder {
public:
    WavMemReader() = default;
    ~WavMemReader() override { Close(); }
    WavMemReader(const WavMemReader&) = delete;
    WavMemReader& operator=(const WavMemReader&) = delete;

    bool Open(const uint8_t* data, size_t size) override;
    bool IsOpen() const override { return open_; }
    int Channels() const override { return open_ ? format_.channels : 0; }
    uint32_t Rate() const override { return open_ ? format_.rate : 0; }
    uint32_t Read(uint8_t* dst, uint32_t bytes) override;
    void Close() override;
    const WavFormat& Format() const { return format_; }

private:
    // Decodes the next IMA ADPCM block into block_; false at the end.
    bool AdpcmBlockNext();

    WavFormat format_;
    const uint8_t* cur_ = nullptr;
    const uint8_t* end_ = nullptr;
    bool open_ = false;
    // IMA ADPCM: the decoded frames of the current block and the next one
    // to hand out.
    std::vector<int16_t> block_;
    size_t blockFrames_ = 0;
    size_t blockPos_ = 0;
};

// One IMA ADPCM nibble applied to a channel's predictor and step index.
int16_t ImaNibbleDecode(uint8_t nibble, int32_t* predictor, int32_t* stepIndex);

}  // namespace snd
