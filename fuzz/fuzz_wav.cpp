// Feeds arbitrary bytes to the WAV reader as a sound entry: opening,
// decoding in odd-sized reads to the end, reopening, and the same through
// the sound source that resamples other rates to the device rate. It must
// never read outside the input nor loop without end.
#include <cstdint>
#include <vector>

#include "sound/sound_decoder.h"
#include "sound/wav_mem_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy into an exact-size buffer so AddressSanitizer sees its end.
    std::vector<uint8_t> buf(data, data + size);
    uint8_t out[3000];
    snd::WavMemReader reader;
    for (int pass = 0; pass < 2; ++pass) {
        if (!reader.Open(buf.data(), buf.size())) return 0;
        uint32_t piece = pass ? 6 : sizeof out;
        // Every read returns data or ends the loop: the input is finite.
        while (reader.Read(out, piece) != 0) {
        }
    }
    reader.Close();
    // Long sounds at low rates grow a lot when converted; a bounded amount
    // of output is enough to exercise the converter.
    snd::SoundSource source;
    if (!source.Open(buf.data(), buf.size(), 44100)) return 0;
    for (int i = 0; i < 400 && source.Read(out, sizeof out) != 0; ++i) {
    }
    return 0;
}
