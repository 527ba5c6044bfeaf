#include "platform/storage/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/FileSystem.h"
#include "platform/storage/PosixFileSystem.h"

namespace Platform {

DataDirectoryLock::~DataDirectoryLock() { Release(); }

DataDirectoryLock::Outcome DataDirectoryLock::Acquire(const std::string& directory) {
    Release();
    _problem.clear();
    if (const int error = PosixFileSystem::Default().CreateDirectories(directory); error != 0) {
        _problem = "cannot make the data directory " + directory + ": " + FileSystem::Describe(error);
        return Outcome::Unavailable;
    }
    const std::string path = directory + "/" + std::string(FileName);
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A directory the player may read but not write still takes a lock on a file that is already there.
    if (descriptor < 0 && (errno == EACCES || errno == EROFS)) descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        _problem = "cannot open " + path + ": " + FileSystem::Describe(errno);
        return Outcome::Unavailable;
    }
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
        _problem = "cannot lock " + path + ": " + FileSystem::Describe(error);
        return Outcome::Unavailable;
    }
    _descriptor = descriptor;
    return Outcome::Held;
}

void DataDirectoryLock::Release() {
    if (_descriptor < 0) return;
    ::close(_descriptor);  // closing the only descriptor of the open file drops its lock
    _descriptor = -1;
}

} // namespace Platform
