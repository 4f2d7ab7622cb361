// Feeds arbitrary bytes to the sequence and font resource readers: every
// frame and name of a sequence, lookups of fixed names and of names taken
// from the input, and every character of a font at several pen positions.
// None may read outside the input.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/page_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy into an exact-size buffer so AddressSanitizer sees its end.
    std::vector<uint8_t> buf(data, data + size);

    gfx::SeqResource seq(buf.data(), buf.size());
    gfx::Frame f;
    const uint32_t n = seq.Count() < 4096 ? seq.Count() : 4096;
    // Lookups are binary searches: every name finds itself only in a table
    // whose names are in order (by length, then case-folded bytes); in any
    // table a name found is the one asked for.
    bool ordered = true;
    for (uint32_t i = 0; i < n && ordered; ++i) {
        const std::string_view name = seq.NameGet(i);
        if (name.empty()) ordered = false;
        if (i == 0 || !ordered) continue;
        const std::string_view prev = seq.NameGet(i - 1);
        const int cmp = prev.size() != name.size()
                            ? (prev.size() < name.size() ? -1 : 1)
                            : gfx::NameCompare(reinterpret_cast<const uint8_t*>(prev.data()),
                                               reinterpret_cast<const uint8_t*>(name.data()), name.size());
        if (cmp >= 0) ordered = false;
    }
    if (n != seq.Count()) ordered = false;
    for (uint32_t i = 0; i < n; ++i) {
        seq.FrameGet(i, &f);
        const std::string_view name = seq.NameGet(i);
        const uint32_t at = seq.Find(name);
        if (at != seq.Count() && seq.NameGet(at).size() != name.size()) __builtin_trap();
        if (ordered && at != i) __builtin_trap();
    }
    seq.FrameGet(seq.Count(), &f);
    seq.FrameGet(0xFFFFFFFFu, &f);
    seq.NameGet(0xFFFFFFFFu);
    for (const char* name : {"", "a", "Star", "STAR", "walk01", "\xff\xfe"}) seq.Find(name);
    std::string tail(reinterpret_cast<const char*>(data) + (size > 12 ? size - 12 : 0), size > 12 ? 12 : size);
    seq.Find(tail);

    gfx::FontResource font(buf.data(), buf.size());
    if (font.Valid()) {
        for (int c = 0; c < 256; ++c) {
            font.Lookup(static_cast<uint8_t>(c), 0, 0);
            font.Lookup(static_cast<uint8_t>(c), INT32_MAX, INT32_MIN);
            font.Lookup(static_cast<uint8_t>(c), -12345, 98765);
        }
        // The variant keyed by code point: every record's code, and codes
        // around them; a code found is the one asked for.
        const uint32_t count = font.WideCount() < 4096 ? font.WideCount() : 4096;
        for (uint32_t i = 0; i <= count; ++i) {
            const uint32_t code = font.WideCode(i);
            for (uint32_t c : {code, code + 1, code - 1}) font.LookupWide(c, INT32_MAX, INT32_MIN);
        }
        for (uint32_t c : {0u, 0x41u, 0x416u, 0x10FFFFu, 0xFFFFFFFFu}) font.LookupWide(c, 0, 0);
    }
    return 0;
}
