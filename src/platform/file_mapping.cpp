/*
 * Sets up read-only mappings in a MappedFile from a file on disk, from bytes copied into a sealed
 * in-memory file, or a second time from an existing in-memory file. Each maker first resets `out`,
 * then stores the descriptor and the mapping as soon as it has them, so after a failure UnmapFile
 * still closes whatever was opened. Only file mappings are registered with the SIGBUS guard, and
 * UnmapFile takes the range off it before unmapping.
 */
#include "platform/file_mapping.h"

#include "platform/end_requests.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool MapFileReadOnly(const std::string& path, MappedFile* out) {
    *out = MappedFile{};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out->fd = fd;
    struct stat st;
    // A directory, a device or an empty file fails here with the descriptor kept in `out` and base
    // still null.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    ::madvise(p, static_cast<size_t>(st.st_size), MADV_RANDOM);
    out->base = static_cast<const uint8_t*>(p);
    out->size = static_cast<size_t>(st.st_size);
    // The file may be cut short behind the mapping; reads there must not
    // end the process.
    MappingGuard(out->base, out->size, path.c_str());
    return true;
}

bool MapBytesReadOnly(std::string_view bytes, MappedFile* out) {
    *out = MappedFile{};
    if (bytes.empty()) return false;
    int fd = ::memfd_create("brackenfold-storage", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    out->fd = fd;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 bytes would loop forever, so it counts as a failure like any
        // other error.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    // Nobody may change the content behind the mapping.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    void* p = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    out->base = static_cast<const uint8_t*>(p);
    out->size = bytes.size();
    return true;
}

bool MapAgainReadOnly(const MappedFile& from, MappedFile* out) {
    *out = MappedFile{};
    if (from.fd < 0 || from.size == 0) return false;
    const int fd = ::fcntl(from.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return false;
    out->fd = fd;
    void* p = ::mmap(nullptr, from.size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    out->base = static_cast<const uint8_t*>(p);
    out->size = from.size;
    return true;
}

void UnmapFile(MappedFile* m) {
    // Unguarded before munmap, so the bus-error handler no longer matches this range once its
    // addresses can be reused.
    MappingUnguard(m->base);
    if (m->base) ::munmap(const_cast<uint8_t*>(m->base), m->size);
    if (m->fd >= 0) ::close(m->fd);
    *m = MappedFile{};
}

}  // namespace platform
