// Writers of the small sound files used by the tests and the demo game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sndfixture {

struct OggSpec {
    int channels = 2;
    long rate = 44100;
    double seconds = 0.5;
    double freq = 440.0;   // the right channel sounds a fifth higher
    double amp = 0.5;      // of full scale
    float quality = 0.3f;  // vorbisenc VBR quality, -0.1 .. 1.0
    // "sine": a steady tone; "click": a short decaying burst; "chord": a
    // slow three-note pad for background music; "sweep": a logarithmic
    // sweep from 20 Hz up to freq (the right channel to 1.5 freq).
    std::string shape = "sine";
    long serial = 0x42464E44;  // fixed, so the output is reproducible
    // WAV: pcm8, pcm16, pcm24, pcm32, float32, float64, adpcm (IMA) or
    // ext24 (24-bit PCM in the extensible format).
    std::string wavCoding = "pcm16";
    int flacBits = 16;  // FLAC: 16 or 24
};

// Sample `i` of `channel` of the described signal, full scale +-1.0.
float Sample(const OggSpec& spec, int channel, long i);

// Encodes the described signal as Ogg Vorbis. False with a reason.
bool OggWrite(const OggSpec& spec, std::string* out, std::string* why);
// Writes it as a RIFF/WAVE file with an odd-length chunk (and its pad byte)
// between "fmt " and "data". False with a reason.
bool WavWrite(const OggSpec& spec, std::string* out, std::string* why);
// Encodes it as native FLAC with libFLAC. False with a reason.
bool FlacWrite(const OggSpec& spec, std::string* out, std::string* why);

struct TrackerSpec {
    int rows = 16;          // rows of the one pattern
    bool speedZeroEnd = false;  // the last row sets speed 0 (XM only)
    int note = 49;          // XM note of the melody's first row (49 = C-4)
};

// A one-channel module with one looping square-wave sample and one pattern
// that plays a short arpeggio; the order list plays that pattern once.
std::string XmWrite(const TrackerSpec& spec);
std::string ItWrite(const TrackerSpec& spec);

}  // namespace sndfixture
