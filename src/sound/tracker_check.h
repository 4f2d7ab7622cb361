// Checks made before a tracker module reaches DUMB, for damage that DUMB
// does not survive: it would end the process instead of refusing the module.
// A module that fails them is refused like any other damaged module.
#pragma once

#include <cstddef>
#include <cstdint>

namespace snd {

// DUMB divides by the song's initial tempo without checking it: a module
// whose header says 0 would end the process with SIGFPE. The formats allow
// 32..255 (XM) and 31..255 (IT), so such a module is damaged.
inline bool TrackerTempoValid(const uint8_t* data, size_t size, bool it) {
    if (it) return size <= 0x33 || data[0x33] != 0;  // initial tempo
    // XM: the default BPM, a little-endian word at 0x4E after the 60-byte
    // ID block and the header size, song length, restart, channels,
    // patterns, instruments, flags and default tempo (speed).
    return size <= 0x4F || (data[0x4E] | data[0x4F] << 8) != 0;
}

// The IT samples and patterns DUMB's IT reader cannot take:
// - a present sample both stereo and compressed: the reader calls exit(37)
//   as soon as it meets one;
// - two events for one channel in one pattern row: the reader appends a
//   report of them to "dupentry.txt" in the current directory, and calls
//   abort() when it cannot open that file;
// - a present sample whose data runs past the end of the file: the reader
//   goes through the whole length the header gives (minutes and gigabytes
//   for a damaged one) before it fails.
// Impulse Tracker writes none of them (it has no stereo samples and one
// cell per channel and row). A module DUMB refuses at once (no IT header,
// counts out of range, tables past the end) passes: the reader stops before
// any of them.
bool TrackerItStructureSafe(const uint8_t* data, size_t size);

// Everything checked before the bytes go to DUMB's XM or IT reader.
inline bool TrackerDumbSafe(const uint8_t* data, size_t size, bool it) {
    return TrackerTempoValid(data, size, it) && (!it || TrackerItStructureSafe(data, size));
}

}  // namespace snd
