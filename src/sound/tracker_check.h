// Header checks made before a tracker module reaches DUMB. DUMB divides by
// the song's initial tempo without checking it: a module whose header says
// 0 would end the process with SIGFPE. The formats allow 32..255 (XM) and
// 31..255 (IT), so such a module is damaged and is refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace snd {

inline bool TrackerTempoValid(const uint8_t* data, size_t size, bool it) {
    if (it) return size <= 0x33 || data[0x33] != 0;  // initial tempo
    // XM: the default BPM, a little-endian word at 0x4E after the 60-byte
    // ID block and the header size, song length, restart, channels,
    // patterns, instruments, flags and default tempo (speed).
    return size <= 0x4F || (data[0x4E] | data[0x4F] << 8) != 0;
}

}  // namespace snd
