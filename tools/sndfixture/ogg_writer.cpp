/*
 * Generates the test signal sample by sample and encodes it as an Ogg Vorbis stream held in
 * memory. Sample computes each channel's value from the spec's shape, rate, frequency and
 * amplitude. OggWrite sets up a VBR encoder and writes the three header packets onto their own
 * pages. It then feeds the signal in blocks of at most 1024 frames, drains each finished packet
 * into Ogg pages, and flushes the rest once the end of input has been signalled.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <vorbis/vorbisenc.h>

#include "fixtures.h"

// libvorbisenc 1.3.7 keeps one residue setup block that vorbis_info_clear
// never frees (xiph/vorbis issue 91); the leak checker of sanitizer builds
// is told about that one allocation and still checks everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }

namespace sndfixture {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

float Sample(const OggSpec& s, int channel, long i) {
    double t = static_cast<double>(i) / static_cast<double>(s.rate);
    double f = channel == 0 ? s.freq : s.freq * 1.5;
    if (s.shape == "click") {
        // The burst decays with a 15 ms time constant, so after 15 ms it is down to amp/e.
        return static_cast<float>(s.amp * std::sin(2 * kPi * f * t) * std::exp(-t / 0.015));
    }
    if (s.shape == "chord") {
        double total = s.seconds;
        // A 50 ms linear fade in and out, capped at 1: with t = 0.01 the factor is 0.2.
        double fade = std::min({1.0, t / 0.05, (total - t) / 0.05});
        // Three partials divided by 3 keep the sum within amp, since the fade and the 0.5 Hz
        // tremolo (0.5 to 1.0) never exceed 1.
        double v = std::sin(2 * kPi * f * t) + std::sin(2 * kPi * f * 1.25 * t) +
                   std::sin(2 * kPi * f * (channel ? 1.5 : 2.0) * t);
        double tremolo = 0.75 + 0.25 * std::sin(2 * kPi * 0.5 * t);
        return static_cast<float>(s.amp * fade * tremolo * v / 3.0);
    }
    if (s.shape == "sweep") {
        // A logarithmic sweep from 20 Hz to `freq` over the whole length.
        const double k = std::log(f / 20.0) / std::max(s.seconds, 1e-3);
        return static_cast<float>(s.amp * std::sin(2 * kPi * 20.0 * (std::exp(k * t) - 1.0) / k));
    }
    return static_cast<float>(s.amp * std::sin(2 * kPi * f * t));
}

namespace {

// pageout emits only full pages, while flush also forces out a partly filled page; header then
// body gives the bytes as they appear in the file.
void PagesAppend(ogg_stream_state* os, std::string* out, bool flush) {
    ogg_page og;
    while (flush ? ogg_stream_flush(os, &og) : ogg_stream_pageout(os, &og)) {
        out->append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out->append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    }
}

}  // namespace

bool OggWrite(const OggSpec& spec, std::string* out, std::string* why) {
    if (spec.channels < 1 || spec.channels > 8 || spec.rate < 8000 || spec.seconds < 0) {
        *why = "bad channel count, rate or length";
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, spec.channels, spec.rate, spec.quality) != 0) {
        vorbis_info_clear(&vi);
        *why = "the encoder refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "sndfixture");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(spec.serial));

    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    out->clear();
    // The flush makes the headers end their own page before any audio packet.
    PagesAppend(&os, out, true);

    // For 0.5 s at 44100 this is 22050 frames: 21 blocks of 1024, then one of 546.
    const long total = std::lround(spec.seconds * static_cast<double>(spec.rate));
    long done = 0;
    bool ended = false;
    while (!ended) {
        long n = std::min(1024L, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int c = 0; c < spec.channels; ++c) {
                for (long i = 0; i < n; ++i) buf[c][i] = Sample(spec, c, done + i);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero frames marks the end of input, so the encoder emits its last blocks;
            // the inner loop still drains them on this final pass.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                PagesAppend(&os, out, false);
            }
        }
    }
    // Writes out the last partly filled page.
    PagesAppend(&os, out, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

}  // namespace sndfixture
