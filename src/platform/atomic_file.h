// Replacing a file so that readers see either the old or the new content,
// never a part: write a temporary file beside it, flush it to disk, rename.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// False with a one-line reason in `err` (and its errno in `error` when
// given); the old file (if any) is untouched and no temporary file is left
// behind.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* err, int* error = nullptr);

// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out);

}  // namespace platform
