/*
 * Fills CSLFileMap slots through the platform mapping layer and serves range locks over a mapped
 * file. Each open closes the slot first. It then copies the platform result's descriptor, base and
 * size into the slot even on failure, so a later FileMapClose releases anything partly made.
 */
#include "storage/file_map.h"

#include "platform/file_mapping.h"

namespace sl {

CSLFileMap::~CSLFileMap() { FileMapClose(*this); }

bool FileMapOpen(CSLFileMap& slot, const std::string& path) {
    FileMapClose(slot);
    platform::MappedFile m;
    bool ok = platform::MapFileReadOnly(path, &m);
    slot.fd_ = m.fd;
    slot.base_ = m.base;
    slot.size_ = m.size;
    return ok;
}

bool FileMapOpenBytes(CSLFileMap& slot, std::string_view bytes) {
    FileMapClose(slot);
    platform::MappedFile m;
    bool ok = platform::MapBytesReadOnly(bytes, &m);
    slot.fd_ = m.fd;
    slot.base_ = m.base;
    slot.size_ = m.size;
    return ok;
}

bool FileMapOpenAgain(CSLFileMap& slot, const CSLFileMap& from) {
    FileMapClose(slot);
    platform::MappedFile m;
    bool ok = platform::MapAgainReadOnly(platform::MappedFile{from.fd_, from.base_, from.size_}, &m);
    slot.fd_ = m.fd;
    slot.base_ = m.base;
    slot.size_ = m.size;
    return ok;
}

void FileMapClose(CSLFileMap& slot) {
    platform::MappedFile m{slot.fd_, slot.base_, slot.size_};
    platform::UnmapFile(&m);
    slot.fd_ = -1;
    slot.base_ = nullptr;
    slot.size_ = 0;
}

}  // namespace sl

namespace gl {

const uint8_t* CGLVirtMemFileMap::Lock(size_t offset, size_t length, uintptr_t* cookie) {
    // The cookie is always 1; Unlock ignores it.
    if (cookie) *cookie = 1;
    // The check compares length with FileSize() - offset, which cannot overflow, rather than
    // adding offset and length. Example: in a 100-byte file, offset 90 and length 10 is allowed,
    // while length 11 gives null.
    if (!IsOpen() || offset > FileSize() || length > FileSize() - offset) return nullptr;
    return Base() + offset;
}

}  // namespace gl
