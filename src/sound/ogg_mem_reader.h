// Decodes an Ogg Vorbis stream that lies whole in memory (a mapped storage
// entry) into interleaved signed 16-bit samples, with the page, packet and
// synthesis primitives of libogg and libvorbis. Only the first logical
// stream is decoded; mono and stereo streams are supported.
#pragma once

#include <cstddef>
#include <cstdint>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "sound/sound_decoder.h"

namespace snd {

class OggMemReader final : public SoundDecoder {
public:
    // Data is handed to the Ogg layer in pieces of at most this many bytes.
    static constexpr size_t kFeedPiece = 4096;

    OggMemReader() = default;
    ~OggMemReader() override { Close(); }
    OggMemReader(const OggMemReader&) = delete;
    OggMemReader& operator=(const OggMemReader&) = delete;

    // Reads the three header packets of the stream in `data`, which must
    // stay valid until Close. False (and closed) when they are not there or
    // the stream has other than 1 or 2 channels.
    bool Open(const uint8_t* data, size_t size) override;
    bool IsOpen() const override { return open_; }
    int Channels() const override { return channels_; }
    uint32_t Rate() const override {
        return open_ && info_.rate > 0 && info_.rate <= 0x7FFFFFFF ? static_cast<uint32_t>(info_.rate) : 0;
    }
    // Writes at most `bytes` bytes of whole frames to `dst`; 0 at the end of
    // the data (or when closed, or when `bytes` holds no whole frame).
    uint32_t Read(uint8_t* dst, uint32_t bytes) override;
    // Releases the decoder state; closing a closed reader does nothing.
    void Close() override;

private:
    // The next page of the data, feeding pieces as needed; false at the end.
    bool PageNext(ogg_page* page);
    bool HeadersRead();

    const uint8_t* cur_ = nullptr;
    const uint8_t* end_ = nullptr;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool open_ = false;
    bool streamInit_ = false;
    bool dspInit_ = false;
    bool endOfData_ = false;
    bool streamEnded_ = false;  // its last page has been read
    int channels_ = 0;
    int maxStep_ = 0;  // frames converted per step: 4096 / channels
};

// One decoded sample (full scale +-1.0) as a 16-bit sample: x * 32767
// rounded to the nearest integer, ties to even, saturated.
int16_t OggSampleTo16(float x);

}  // namespace snd
