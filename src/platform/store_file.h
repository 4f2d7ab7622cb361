// File operations of the settings store: reading a file together with its
// identity (so a reader can tell whether it changed), an exclusive lock on a
// side file, and removing the temporary files that killed writers left.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What identifies one version of a file: a replacement by rename gets a new
// inode, an edit in place a new size or modification time.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The outcome of looking at or reading a file; `error` is the errno of a
// failure.
enum class FileStatus { kOk, kMissing, kNotRegular, kFailed };

// The identity of the file now at `path`.
FileStatus FileIdentityOf(const std::string& path, FileIdentity* id, int* error);

// Reads the whole file with the identity of what was read (the same open
// file). EINTR during a read is retried.
FileStatus ReadFileWithIdentity(const std::string& path, std::string* out, FileIdentity* id, int* error);

// True for errors that say nothing about the file itself: descriptors or
// memory used up, an I/O error, an interrupted call, a lock held too long. Trying again later may
// succeed, so the file must not be treated as damaged.
bool IsTransientError(int error);

// An exclusive advisory lock (flock) on `path`, created when missing, held
// until the object goes.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // False with the errno in `error` when the lock file cannot be opened or
    // locked. While another process holds the lock this waits, without end
    // when `timeoutMs` is negative, else for that long (then ETIMEDOUT).
    // With `endOnSignal` a termination signal (see end_requests.h) ends the
    // wait with EINTR.
    bool Acquire(const std::string& path, int* error, int timeoutMs = -1, bool endOnSignal = false);
    void Release();

private:
    int fd_ = -1;
};

// Removes "<path>.tmp.*" files beside `path`: temporary files of atomic
// writes that were killed before their rename. Only call this while holding
// the lock every writer of `path` takes.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace platform
