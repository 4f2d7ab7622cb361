// Visiting every record of a storage with full consistency checks: every
// offset, count and record size inside the file, every name hash correct
// and in the bucket it selects, no directory reached twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gl {

struct WalkItem {
    std::string path;        // components joined with '/'
    bool isDir = false;
    const uint8_t* data = nullptr;  // files only
    uint32_t size = 0;
};

// Calls `visit` for every entry, parents before children. Returns false with
// a one-line reason in `err` at the first inconsistency.
bool StorageWalk(const uint8_t* base, size_t size,
                 const std::function<void(const WalkItem&)>& visit, std::string* err);

}  // namespace gl
