/*
 * Decodes an Ogg Vorbis stream held in memory into interleaved 16-bit frames, feeding the bytes to
 * libogg piece by piece. Open sets up the sync, info and comment state, and HeadersRead pulls
 * pages through PageNext until the three headers are in. Only after that is the synthesis state
 * created. Read cycles between draining decoded PCM, pulling packets and pulling pages, and stops
 * when the caller's buffer has no room for another whole frame or the data is spent. Close
 * releases only what the flags say was initialised, so it also serves every failure path of Open.
 */
#include "sound/ogg_mem_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace snd {

// The value is scaled first and clamped after. For example, 1.0 gives 32767, and -1.1 gives
// -36043.7, which saturates to -32768. A NaN fails the self-comparison and becomes silence.
int16_t OggSampleTo16(float x) {
    float f = x * 32767.0f;
    if (f != f) return 0;  // NaN
    if (f >= 32767.0f) return 32767;
    if (f <= -32768.0f) return -32768;
    return static_cast<int16_t>(std::lrintf(f));
}

// ogg_sync_pageout returns 1 for a page, 0 when it needs more bytes and a negative value after
// skipping garbage. Only the 0 case feeds another piece, so a 10000-byte stream goes in as 4096,
// 4096 and 1808 bytes.
bool OggMemReader::PageNext(ogg_page* page) {
    for (;;) {
        int r = ogg_sync_pageout(&sync_, page);
        if (r == 1) return true;
        if (r < 0) continue;  // bytes skipped to resynchronise
        if (cur_ >= end_) return false;
        size_t n = std::min(kFeedPiece, static_cast<size_t>(end_ - cur_));
        char* buf = ogg_sync_buffer(&sync_, static_cast<long>(n));
        if (!buf) return false;
        std::memcpy(buf, cur_, n);
        ogg_sync_wrote(&sync_, static_cast<long>(n));
        cur_ += n;
    }
}

// The first page chooses the logical stream by its serial number, and the identification header
// must be its first packet. The comment and setup headers may span further pages. streamInit_ is
// set before pagein so that Close clears the stream on any later failure.
bool OggMemReader::HeadersRead() {
    ogg_page page;
    if (!PageNext(&page)) return false;
    ogg_stream_init(&stream_, ogg_page_serialno(&page));
    streamInit_ = true;
    if (ogg_stream_pagein(&stream_, &page) != 0) return false;
    ogg_packet packet;
    if (ogg_stream_packetout(&stream_, &packet) != 1) return false;
    if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) return false;
    int got = 0;
    while (got < 2) {
        int r = ogg_stream_packetout(&stream_, &packet);
        if (r < 0) return false;  // a hole inside the headers
        if (r == 1) {
            if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) return false;
            ++got;
            continue;
        }
        if (!PageNext(&page)) return false;
        ogg_stream_pagein(&stream_, &page);  // pages of other streams are refused
    }
    return true;
}

bool OggMemReader::Open(const uint8_t* data, size_t size) {
    Close();
    cur_ = data;
    end_ = data + size;
    endOfData_ = false;
    streamEnded_ = false;
    ogg_sync_init(&sync_);
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    open_ = true;
    // Close undoes the inits above on any failure here. dspInit_ is still false at that point, so
    // Close skips the synthesis state that was never made.
    if (!data || !HeadersRead() || (info_.channels != 1 && info_.channels != 2) ||
        vorbis_synthesis_init(&dsp_, &info_) != 0) {
        Close();
        return false;
    }
    dspInit_ = true;
    vorbis_block_init(&dsp_, &block_);
    channels_ = info_.channels;
    // Each conversion step takes at most 4096 samples: 4096 frames for mono, 2048 for stereo.
    maxStep_ = 4096 / channels_;
    return true;
}

void OggMemReader::Close() {
    if (!open_) return;
    if (dspInit_) {
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        dspInit_ = false;
    }
    if (streamInit_) {
        ogg_stream_clear(&stream_);
        streamInit_ = false;
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    ogg_sync_clear(&sync_);
    open_ = false;
    channels_ = 0;
    maxStep_ = 0;
    cur_ = end_ = nullptr;
}

// Only whole frames are written. For stereo, 4 bytes per frame, a request of 4099 bytes gets at
// most 4096 and a request of 3 bytes gets nothing.
uint32_t OggMemReader::Read(uint8_t* dst, uint32_t bytes) {
    if (!open_) return 0;
    const uint32_t frameBytes = 2u * static_cast<uint32_t>(channels_);
    uint32_t written = 0;
    for (;;) {
        uint32_t roomFrames = (bytes - written) / frameBytes;
        if (roomFrames == 0) break;
        float** pcm = nullptr;
        int avail = vorbis_synthesis_pcmout(&dsp_, &pcm);
        if (avail > 0) {
            // The chunk is bounded by the decoded frames waiting, by maxStep_ and by the room
            // left. The room is capped at 2^30 before the int cast so that a large count cannot
            // turn negative.
            int frames = std::min({avail, maxStep_, static_cast<int>(std::min<uint32_t>(roomFrames, 1u << 30))});
            int16_t sample;
            uint8_t* out = dst + written;
            for (int i = 0; i < frames; ++i) {
                for (int c = 0; c < channels_; ++c) {
                    sample = OggSampleTo16(pcm[c][i]);
                    std::memcpy(out, &sample, 2);
                    out += 2;
                }
            }
            // Only the frames converted are marked as consumed; the rest stay for the next pass.
            vorbis_synthesis_read(&dsp_, frames);
            written += static_cast<uint32_t>(frames) * frameBytes;
            continue;
        }
        if (endOfData_) break;
        ogg_packet packet;
        int r = ogg_stream_packetout(&stream_, &packet);
        if (r == 1) {
            // A packet that fails to synthesise is dropped, and the loop pulls the next one.
            if (vorbis_synthesis(&block_, &packet) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
            continue;
        }
        if (r < 0) continue;  // a hole in the data: go on with the next packet
        // The logical stream ends with its last page, whatever follows it.
        ogg_page page;
        // Once the end-of-stream page is in, no further pages are fed. endOfData_ then lets the
        // PCM still waiting drain before Read ends.
        if (!streamEnded_ && PageNext(&page)) {
            if (ogg_stream_pagein(&stream_, &page) == 0 && ogg_page_eos(&page)) streamEnded_ = true;
        } else {
            endOfData_ = true;
        }
    }
    return written;
}

}  // namespace snd
