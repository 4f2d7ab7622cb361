/*
 * WriteFileAtomic writes the data to a uniquely named temporary file beside the target, syncs and
 * closes it, renames it over the target and then syncs the directory, unlinking the temporary file
 * on any failure up to the rename; ReadWholeFile copies a file's bytes unchanged.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {
bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* err, int* error) {
    // mkstemp replaces the Xs with a unique suffix; the file sits in the target's directory, so
    // the rename stays on one file system.
    std::string tmpl = path + ".tmp.XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        if (error) *error = errno;
        if (err) *err = "cannot create \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // The errno of a failed write or sync is saved before close can change it.
    int saved = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        if (error) *error = saved;
        if (err) *err = "cannot write \"" + path + "\": " + std::strerror(saved);
        return false;
    }
    // Make the rename itself durable.
    size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/", "x/y/a.txt" gives "x/y".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened or synced does not fail the call; the file is already in
    // place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    *out = ss.str();
    return true;
}

}  // namespace platform
