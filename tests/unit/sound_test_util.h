// Helpers shared by the sound tests: fixture files, a reference decode
// through libvorbisfile, and a capture device opened for one test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// The bytes of a file written by sndfixture at build time.
std::string Fixture(const std::string& name);

// Decodes `ogg` with libvorbisfile (floats) and converts each sample as the
// engine promises: x * 32767 rounded to even, saturated. `channels` gets the
// channel count; `overRange` counts samples beyond +-1.0 full scale.
std::vector<int16_t> ReferenceDecode(const std::string& ogg, int* channels = nullptr,
                                     int* overRange = nullptr);

// The pages of `ogg` up to (not including) the first audio page.
std::string HeaderPagesOnly(const std::string& ogg);

// A tone's frequency from the rising zero crossings of channel 0 of `s`
// (interleaved, `channels` a frame) between frames `from` and `to`.
double Frequency(const std::vector<int16_t>& s, int channels, size_t from, size_t to, double rate);

// Samples of a little-endian 16-bit byte block.
std::vector<int16_t> Samples(const std::string& bytes);

}  // namespace soundtest
