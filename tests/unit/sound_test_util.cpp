/*
 * Test helpers that load fixture files, decode Ogg Vorbis through libvorbisfile as a reference,
 * cut a stream down to its header pages, and measure a tone's frequency. ReferenceDecode feeds
 * libvorbisfile from memory through read-only callbacks, so the data is read front to back with no
 * seeking. Samples are converted with the same scale, rounding and saturation the engine's reader
 * is held to.
 */
#include "sound_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <vorbis/vorbisfile.h>

namespace soundtest {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(BF_SOUND_FIXTURES) + "/" + name, std::ios::binary);
    // A missing file records a test failure but still returns, with an empty string.
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

struct Memory {
    const std::string* data;
    size_t at = 0;
};

// libvorbisfile read callback: copies at most what remains after `at` and returns the number of
// whole items; a zero item size returns 0.
size_t MemRead(void* dst, size_t size, size_t count, void* src) {
    auto* m = static_cast<Memory*>(src);
    size_t n = std::min(size * count, m->data->size() - m->at);
    std::memcpy(dst, m->data->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int16_t To16(float x) {
    float f = x * 32767.0f;
    if (f >= 32767.0f) return 32767;
    if (f <= -32768.0f) return -32768;
    // std::nearbyint uses the current rounding mode, which by default rounds halves to even.
    return static_cast<int16_t>(std::nearbyint(f));
}

}  // namespace

std::vector<int16_t> ReferenceDecode(const std::string& ogg, int* channels, int* overRange) {
    Memory m{&ogg};
    // With no seek, close or tell callbacks, libvorbisfile treats the input as a stream it cannot
    // seek.
    ov_callbacks cb{MemRead, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    std::vector<int16_t> out;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) {
        ADD_FAILURE() << "vorbisfile cannot open the data";
        return out;
    }
    const int ch = ov_info(&vf, -1)->channels;
    if (channels) *channels = ch;
    if (overRange) *overRange = 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A hole marks a gap or damage in the data; decoding skips it and goes on.
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < ch; ++c) {
                if (overRange && std::fabs(pcm[c][i]) > 1.0f) ++*overRange;
                // Samples are appended frame by frame, interleaving the channels.
                out.push_back(To16(pcm[c][i]));
            }
        }
    }
    ov_clear(&vf);
    return out;
}

std::string HeaderPagesOnly(const std::string& ogg) {
    std::string out;
    size_t at = 0;
    // Walks Ogg pages: a 27-byte header with the granule position at offset 6, the segment count
    // at offset 26, then one lacing byte per segment whose sum is the body length.
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        int64_t granule = 0;
        std::memcpy(&granule, ogg.data() + at + 6, 8);
        size_t segments = static_cast<uint8_t>(ogg[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += static_cast<uint8_t>(ogg[at + 27 + i]);
        size_t len = 27 + segments + body;
        // The first page with a nonzero granule position ends the copy; only the pages before it
        // are kept.
        if (granule != 0) break;
        out += ogg.substr(at, len);
        at += len;
    }
    return out;
}

std::vector<int16_t> Samples(const std::string& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    // A trailing odd byte is dropped.
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

double Frequency(const std::vector<int16_t>& s, int channels, size_t from, size_t to, double rate) {
    size_t first = 0, last = 0, count = 0;
    to = std::min(to, s.size() / static_cast<size_t>(channels));
    for (size_t i = from + 1; i < to; ++i) {
        if (s[(i - 1) * channels] < 0 && s[i * channels] >= 0) {
            if (count == 0) first = i;
            last = i;
            ++count;
        }
    }
    // Frequency = (count - 1) cycles over (last - first) frames; crossings at frames 10, 110 and
    // 210 at 44100 give 2 * 44100 / 200 = 441. Fewer than two crossings give 0.
    return count < 2 ? 0 : static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}

}  // namespace soundtest
