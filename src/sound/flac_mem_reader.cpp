/*
 * Feeds a FLAC stream held in memory to libFLAC's stream decoder and hands its audio out as
 * interleaved 16-bit samples. Open checks the stream marker, binds the static Callbacks to this
 * reader as client data and decodes the metadata, whose STREAMINFO fixes channels, rate and bits.
 * Read then drives the decoder one frame at a time: Callbacks::Read feeds it bytes from cur_, and
 * Callbacks::Write converts each decoded frame into frames_, which Read copies out from framePos_.
 * Close finishes the decoder but keeps it for the next Open.
 */
#include "sound/flac_mem_reader.h"

#include <algorithm>
#include <cstring>

#include <FLAC/stream_decoder.h>

namespace snd {

namespace {

// The header keeps the decoder as void*; this restores its libFLAC type.
FLAC__StreamDecoder* Dec(void* p) { return static_cast<FLAC__StreamDecoder*>(p); }

// A sample of `bits` bits as 16 bits: rounded to nearest when narrowed,
// shifted up when wider is wanted.
int16_t To16(FLAC__int32 v, uint32_t bits) {
    if (bits == 16) return static_cast<int16_t>(v);
    // Narrower samples move up to the top bits: 8-bit -128 becomes -32768.
    if (bits < 16) return static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(v) << (16 - bits)));
    const int shift = static_cast<int>(bits - 16);
    // Adds half the dropped range before the arithmetic shift, so 24-bit 8388607 gives (8388607 +
    // 128) >> 8 = 32768, which the clamp brings to 32767.
    int64_t r = (static_cast<int64_t>(v) + (int64_t{1} << (shift - 1))) >> shift;
    return static_cast<int16_t>(std::clamp<int64_t>(r, -32768, 32767));
}

}  // namespace

struct FlacMemReader::Callbacks {
    static FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                              void* ctx) {
        auto* r = static_cast<FlacMemReader*>(ctx);
        // Hands out at most what the decoder asked for and what lies between cur_ and end_;
        // reaching end_ reports end of stream with zero bytes.
        const size_t n = std::min(*bytes, static_cast<size_t>(r->end_ - r->cur_));
        if (n == 0) {
            *bytes = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        }
        std::memcpy(buffer, r->cur_, n);
        r->cur_ += n;
        *bytes = n;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* ctx) {
        auto* r = static_cast<FlacMemReader*>(ctx);
        // A frame that disagrees with the stream information (channels,
        // bits) is dropped rather than read with the wrong layout.
        if (!r->haveInfo_ || frame->header.channels != static_cast<uint32_t>(r->channels_) ||
            (frame->header.bits_per_sample != 0 && frame->header.bits_per_sample != r->bits_)) {
            // CONTINUE keeps decoding; the frame's samples are simply not stored. A header bit
            // depth of 0 is taken as matching.
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        const size_t n = frame->header.blocksize;
        const size_t ch = static_cast<size_t>(r->channels_);
        // Frames are handed out before the next is decoded: what is left
        // moves to the front.
        r->frames_.erase(r->frames_.begin(), r->frames_.begin() + static_cast<ptrdiff_t>(r->framePos_));
        r->framePos_ = 0;
        const size_t at = r->frames_.size();
        // A stereo frame with blocksize 4096 appends 8192 samples, left and right interleaved.
        r->frames_.resize(at + n * ch);
        int16_t* out = r->frames_.data() + at;
        for (size_t i = 0; i < n; ++i) {
            for (size_t c = 0; c < ch; ++c) *out++ = To16(buffer[c][i], r->bits_);
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* ctx) {
        auto* r = static_cast<FlacMemReader*>(ctx);
        // Only the first STREAMINFO is taken, so the layout Write relies on cannot change
        // mid-stream.
        if (m->type != FLAC__METADATA_TYPE_STREAMINFO || r->haveInfo_) return;
        r->channels_ = static_cast<int>(m->data.stream_info.channels);
        r->rate_ = m->data.stream_info.sample_rate;
        r->bits_ = m->data.stream_info.bits_per_sample;
        r->haveInfo_ = true;
    }

    static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* ctx) {
        // Lost sync, bad headers and checksum mismatches are resynchronised
        // by libFLAC; anything else ends the sound.
        if (status != FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC &&
            status != FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER &&
            status != FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH) {
            // Read stops at its next decoder step once failed_ is set; during the metadata pass it
            // makes Open refuse the stream.
            static_cast<FlacMemReader*>(ctx)->failed_ = true;
        }
    }
};

FlacMemReader::~FlacMemReader() {
    Close();
    if (decoder_) FLAC__stream_decoder_delete(Dec(decoder_));
}

bool FlacMemReader::Open(const uint8_t* data, size_t size) {
    Close();
    if (!data || size < 4 || std::memcmp(data, "fLaC", 4) != 0) return false;
    if (!decoder_) {
        // Created once and reused by every later Open; Close only finishes it.
        decoder_ = FLAC__stream_decoder_new();
        if (!decoder_) return false;
    }
    cur_ = data;
    end_ = data + size;
    haveInfo_ = failed_ = false;
    frames_.clear();
    framePos_ = 0;
    FLAC__stream_decoder_set_md5_checking(Dec(decoder_), false);
    // No seek, tell, length or eof callbacks are given; `this` is the client data each callback
    // casts back.
    if (FLAC__stream_decoder_init_stream(Dec(decoder_), Callbacks::Read, nullptr, nullptr, nullptr, nullptr,
                                         Callbacks::Write, Callbacks::Metadata, Callbacks::Error,
                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return false;
    }
    // Set before the metadata pass so the Close on failure below finishes the initialised decoder.
    open_ = true;
    if (!FLAC__stream_decoder_process_until_end_of_metadata(Dec(decoder_)) || failed_ || !haveInfo_ ||
        (channels_ != 1 && channels_ != 2) || rate_ < kSoundRateMin || rate_ > kSoundRateMax || bits_ < 4 ||
        bits_ > 32) {
        Close();
        return false;
    }
    return true;
}

void FlacMemReader::Close() {
    if (open_) FLAC__stream_decoder_finish(Dec(decoder_));
    open_ = false;
    haveInfo_ = false;
    channels_ = 0;
    rate_ = 0;
    cur_ = end_ = nullptr;
    frames_.clear();
    framePos_ = 0;
}

uint32_t FlacMemReader::Read(uint8_t* dst, uint32_t bytes) {
    if (!open_) return 0;
    const size_t ch = static_cast<size_t>(channels_);
    // Whole frames only: 10 bytes of stereo give 10 / 4 = 2 frames, so 4 samples and 8 bytes; the
    // last 2 bytes stay unwritten.
    size_t want = bytes / (2 * ch) * ch;  // samples of whole frames
    uint32_t written = 0;
    int idle = 0;  // decoder steps in a row that neither read nor decoded anything
    while (want > 0) {
        if (framePos_ < frames_.size()) {
            size_t n = std::min(want, frames_.size() - framePos_);
            std::memcpy(dst + written, frames_.data() + framePos_, n * 2);
            framePos_ += n;
            written += static_cast<uint32_t>(n * 2);
            want -= n;
            idle = 0;
            continue;
        }
        // Stops after a fatal error or after 65 decoder steps in a row that consumed no input and
        // stored no samples.
        if (failed_ || idle > 64) break;
        FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(Dec(decoder_));
        // End of stream and every state from OGG_ERROR on in libFLAC's state order end the read.
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state >= FLAC__STREAM_DECODER_OGG_ERROR) break;
        const uint8_t* before = cur_;
        if (!FLAC__stream_decoder_process_single(Dec(decoder_))) break;
        idle = cur_ == before && framePos_ == frames_.size() ? idle + 1 : 0;
    }
    // Fewer bytes than asked mean the stream ended or failed.
    return written;
}

}  // namespace snd
