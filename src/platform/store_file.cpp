/*
 * Gives the settings store three things: identities of files taken from stat, whole-file reads
 * whose identity comes from the same open descriptor, and a polled exclusive flock. It also cleans
 * up leftover temporaries. Fail turns errno into either kMissing or kFailed and copies it out for
 * the caller. A caller compares a later FileIdentityOf against the identity returned by its read
 * to tell whether the file changed. Acquire pairs with Release or the destructor, and
 * RemoveStaleTemporaries belongs inside that held lock.
 */
#include "platform/store_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/end_requests.h"

namespace platform {

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<uint64_t>(st.st_size);
    // Times become signed nanoseconds, so 2 s and 5 ns give 2000000005.
    id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

// A path whose folder is missing or is a plain file names no file either.
FileStatus Fail(int* error) {
    *error = errno;
    return errno == ENOENT || errno == ENOTDIR ? FileStatus::kMissing : FileStatus::kFailed;
}

}  // namespace

FileStatus FileIdentityOf(const std::string& path, FileIdentity* id, int* error) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file reports its target's identity.
    if (::stat(path.c_str(), &st) != 0) return Fail(error);
    if (!S_ISREG(st.st_mode)) return FileStatus::kNotRegular;
    *id = IdentityOf(st);
    return FileStatus::kOk;
}

FileStatus ReadFileWithIdentity(const std::string& path, std::string* out, FileIdentity* id, int* error) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the fstat check below then
    // rejects it as not regular.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Fail(error);
    struct stat st;
    FileStatus result = FileStatus::kOk;
    if (::fstat(fd, &st) != 0) {
        result = Fail(error);
    } else if (!S_ISREG(st.st_mode)) {
        result = FileStatus::kNotRegular;
    } else {
        *id = IdentityOf(st);
        out->clear();
        // The reservation uses the size seen by fstat, but reading still runs to end of file, so a
        // file that grows meanwhile is read whole.
        out->reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = Fail(error);
                break;
            }
            if (n == 0) break;
            out->append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

bool IsTransientError(int error) {
    return error == EMFILE || error == ENFILE || error == EIO || error == ENOMEM || error == EINTR ||
           error == EAGAIN || error == ENOBUFS || error == ETIMEDOUT;
}

FileLock::~FileLock() { Release(); }

bool FileLock::Acquire(const std::string& path, int* error, int timeoutMs, bool endOnSignal) {
    Release();
    // A missing lock file is created with mode 0644 and is left in place on release.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // Polled rather than blocking, so the wait can end at its deadline or
    // when the process is asked to end (a blocking flock restarts after the
    // signal handler and would keep the process waiting).
    const auto start = std::chrono::steady_clock::now();
    // The pause doubles from 1 ms (1, 2, 4, 8, 16) and then stays at 20 ms.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        int e = errno;
        if (e == EINTR) continue;
        if (e == EWOULDBLOCK) {
            // The signal is checked before the deadline, so it wins when both apply. A timeoutMs
            // of 0 makes one attempt and then fails with ETIMEDOUT.
            if (endOnSignal && TerminationSignal() != 0) {
                e = EINTR;
            } else if (timeoutMs >= 0 &&
                       std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
                e = ETIMEDOUT;
            } else {
                std::this_thread::sleep_for(pause);
                pause = std::min(pause * 2, std::chrono::milliseconds(20));
                continue;
            }
        }
        *error = e;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

void RemoveStaleTemporaries(const std::string& path) {
    size_t slash = path.rfind('/');
    // For example "a.ini" gives ".", "/a.ini" gives "/", and "cfg/a.ini" gives "cfg".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        // The name must be longer than the prefix, so a file named exactly "a.ini.tmp." is kept;
        // failures to unlink are ignored.
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            ::unlinkat(::dirfd(d), e->d_name, 0);
        }
    }
    ::closedir(d);
}

}  // namespace platform
