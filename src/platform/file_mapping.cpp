#include "platform/file_mapping.h"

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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    ::madvise(p, static_cast<size_t>(st.st_size), MADV_RANDOM);
    out->base = static_cast<const uint8_t*>(p);
    out->size = static_cast<size_t>(st.st_size);
    return true;
}

void UnmapFile(MappedFile* m) {
    if (m->base) ::munmap(const_cast<uint8_t*>(m->base), m->size);
    if (m->fd >= 0) ::close(m->fd);
    *m = MappedFile{};
}

}  // namespace platform
