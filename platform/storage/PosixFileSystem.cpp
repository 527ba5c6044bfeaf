/*
 * Implements the file-system calls directly on POSIX descriptors, turning each failure into an
 * errno value. The handle given out by OpenForWrite is the descriptor itself, which Write, Fsync
 * and Close take back; the object holds no state of its own. Both read methods open without
 * blocking and check the file's type on the open descriptor, so what was checked is what is read.
 * Calls interrupted by a signal are retried in the read and write loops.
 */
#include "platform/storage/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace Platform {
namespace {

// Callers take 0 for success, so a failed call that left errno at 0 is reported as EIO.
int Errno() { return errno != 0 ? errno : EIO; }

} // namespace

PosixFileSystem& PosixFileSystem::Default() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

int PosixFileSystem::CreateDirectories(const std::string& path) {
    if (path.empty()) return ENOENT;
    // Each prefix ending before a '/' (and the whole path) in turn.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end != path.size() && path[end] != '/') continue;
        const std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return Errno();
    }
    // mkdir gives EEXIST for a plain file too, so only this check tells whether the path really is
    // a directory.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Errno();
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int PosixFileSystem::Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow a link, so a link whose target is missing still counts as something at
    // path.
    return ::lstat(path.c_str(), &info) == 0 ? 0 : Errno();
}

int PosixFileSystem::ReadFile(const std::string& path, std::string& content) {
    // O_NONBLOCK: opening a FIFO waits for a writer otherwise; the type is checked before any read, so
    // a FIFO or a device (a link to /dev/zero, say) is refused instead of blocking or never ending.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Errno();
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : NotRegularFile;
        ::close(fd);
        return error;
    }
    // Cleared only now: when the open or the type check fails, the caller's content is left as it
    // was.
    content.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before close, which may change errno.
            const int error = Errno();
            ::close(fd);
            return error;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

int PosixFileSystem::ReadBoundedFile(const std::string& path, std::string& content, std::size_t maxBytes) {
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Errno();
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = Errno();
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        error = NotRegularFile;
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = EFBIG;
    }
    // The file may grow while it is read: never more than one byte past the bound.
    char buffer[16384];
    while (error == 0) {
        // With maxBytes 10 the first read asks for at most 11 bytes; getting 11 proves the file
        // too large. After exactly 10 bytes room is 1, and a read of 0 then confirms that the file
        // fits.
        const std::size_t room = maxBytes - std::min(maxBytes, content.size()) + 1;
        const ssize_t n = ::read(fd, buffer, std::min(room, sizeof buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno();
        } else if (n == 0) {
            break;
        } else {
            content.append(buffer, static_cast<std::size_t>(n));
            if (content.size() > maxBytes) error = EFBIG;
        }
    }
    ::close(fd);
    // A caller never gets part of a file: after any error content is empty.
    if (error != 0) content.clear();
    return error;
}

int PosixFileSystem::OpenForWrite(const std::string& path, int& handle) {
    // An existing file is emptied at once and keeps its permissions; 0600 applies only to a file
    // created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Errno();
    handle = fd;
    return 0;
}

int PosixFileSystem::Write(int handle, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(handle, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Errno();
        }
        // No progress and no error: without this return the loop could run forever.
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int PosixFileSystem::Fsync(int handle) { return ::fsync(handle) == 0 ? 0 : Errno(); }

int PosixFileSystem::Close(int handle) { return ::close(handle) == 0 ? 0 : Errno(); }

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
}

int PosixFileSystem::FsyncDirectory(const std::string& path) {
    // fsync needs a descriptor, and a directory can only be opened for reading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno();
    const int result = ::fsync(fd) == 0 ? 0 : Errno();
    ::close(fd);
    return result;
}

int PosixFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : Errno(); }

} // namespace Platform
