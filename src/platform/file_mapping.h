// Read-only whole-file mappings (mmap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct MappedFile {
    int fd = -1;
    const uint8_t* base = nullptr;
    size_t size = 0;
};

// Opens `path` for reading and maps all of it read-only with the random-access
// hint. The mapping is guarded (end_requests.h): a read of a part cut off
// the file on disk later finds zeros and notes the file as lost. An empty file opens with a null base and fails. What was made stays in
// `out` either way so that UnmapFile releases it.
bool MapFileReadOnly(const std::string& path, MappedFile* out);
// Copies `bytes` into an anonymous in-memory file and maps it read-only, so
// content built at run time is read exactly like a mapped file. Empty bytes
// fail.
bool MapBytesReadOnly(std::string_view bytes, MappedFile* out);
// Maps the in-memory file of `from` (made by MapBytesReadOnly, sealed
// against changes) a second time: the same pages, not a copy.
bool MapAgainReadOnly(const MappedFile& from, MappedFile* out);
void UnmapFile(MappedFile* m);

}  // namespace platform
