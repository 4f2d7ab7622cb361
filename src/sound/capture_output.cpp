/*
 * CaptureOutput pulls mixed audio from the Mixer only when Render or Step is called, and can
 * mirror every rendered block into a 16-bit stereo PCM WAV file at kMixRate. Start opens the file
 * and writes a header with a size of zero. Each Render appends the samples, rewrites the header
 * with the new size and flushes, so the file can be read after any call. Stop writes the header
 * once more and closes the file.
 */
#include <cstdio>
#include <cstring>

#include "sound/audio_output.h"
#include "sound/mixer.h"

namespace snd {

namespace {

// The low byte is written first, so header fields and samples are little-endian on any host.
void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

}  // namespace

CaptureOutput::CaptureOutput(std::string wavPath) : wavPath_(std::move(wavPath)) {}

CaptureOutput::~CaptureOutput() { Stop(); }

bool CaptureOutput::Start(Mixer* mixer, std::string* why) {
    mixer_ = mixer;
    if (!wavPath_.empty()) {
        wav_ = std::fopen(wavPath_.c_str(), "wb");
        if (!wav_) {
            // The capture still runs; only the copy on disk is missing.
            std::fprintf(stderr, "brackenfold: cannot write the capture file %s\n", wavPath_.c_str());
        } else {
            // "wb" has truncated the file, so the byte count starts again from zero.
            wavBytes_ = 0;
            WavHeaderWrite();
        }
    }
    (void)why;
    return true;
}

void CaptureOutput::Stop() {
    mixer_ = nullptr;
    if (wav_) {
        WavHeaderWrite();
        std::fclose(wav_);
        wav_ = nullptr;
    }
}

void CaptureOutput::WavHeaderWrite() {
    // RIFF sizes are 32-bit; a longer capture keeps the largest size.
    uint32_t data = wavBytes_ > 0xFFFFFFD3u ? 0xFFFFFFD3u : static_cast<uint32_t>(wavBytes_);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    PutU32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);  // PCM
    PutU16(h + 22, 2);
    PutU32(h + 24, kMixRate);
    // The byte rate is the rate times 4: two channels of two bytes each. For example, a rate of
    // 48000 gives 192000, with a block align of 4.
    PutU32(h + 28, kMixRate * 4);
    PutU16(h + 32, 4);
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, data);
    // The header is overwritten at the front, then the position goes back to the end so the next
    // samples are appended.
    std::fseek(wav_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, wav_);
    std::fseek(wav_, 0, SEEK_END);
}

void CaptureOutput::Step(uint32_t frames) {
    scratch_.clear();
    Render(frames, &scratch_);
}

void CaptureOutput::Render(uint32_t frames, std::vector<int16_t>* out) {
    // Render appends to out rather than replacing it. Step clears its scratch buffer first, so
    // that buffer does not grow.
    size_t at = out->size();
    out->resize(at + static_cast<size_t>(frames) * 2);
    int16_t* dst = out->data() + at;
    // Before Start or after Stop there is no mixer, and the appended samples keep the zeros that
    // resize gave them.
    if (mixer_) mixer_->Mix(dst, frames);
    if (wav_) {
        // Samples go out little-endian whatever the host order.
        std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 4);
        for (size_t k = 0; k < static_cast<size_t>(frames) * 2; ++k) {
            PutU16(&bytes[2 * k], static_cast<uint16_t>(dst[k]));
        }
        std::fwrite(bytes.data(), 1, bytes.size(), wav_);
        wavBytes_ += bytes.size();
        WavHeaderWrite();
        std::fflush(wav_);
    }
}

}  // namespace snd
