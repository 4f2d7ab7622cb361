// Feeds arbitrary bytes to the FLAC reader as a sound entry: opening,
// decoding in odd-sized reads to the end and reopening. It must never read
// outside the input nor loop without end.
#include <cstdint>
#include <vector>

#include "sound/flac_mem_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy into an exact-size buffer so AddressSanitizer sees its end.
    std::vector<uint8_t> buf(data, data + size);
    uint8_t out[3000];
    snd::FlacMemReader reader;
    for (int pass = 0; pass < 2; ++pass) {
        if (!reader.Open(buf.data(), buf.size())) return 0;
        uint32_t piece = pass ? 6 : sizeof out;
        while (reader.Read(out, piece) != 0) {
        }
    }
    reader.Close();
    return 0;
}
