#pragma once
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/storage/PosixFileSystem.h"

namespace Testing {

// The POSIX file system whose writes fail with failErrno while failWrites is set: a full disk, or the
// page's storage over its quota or blocked, as its medium reports them.
class FailingWritesFileSystem final : public Platform::FileSystem {
public:
    bool failWrites = false;
    int failErrno = ENOSPC;

    int CreateDirectories(const std::string& path) override { return _posix.CreateDirectories(path); }
    int Exists(const std::string& path) override { return _posix.Exists(path); }
    int ReadFile(const std::string& path, std::string& content) override { return _posix.ReadFile(path, content); }
    int OpenForWrite(const std::string& path, int& handle) override { return _posix.OpenForWrite(path, handle); }
    int Write(int handle, std::string_view data) override { return failWrites ? failErrno : _posix.Write(handle, data); }
    int Fsync(int handle) override { return _posix.Fsync(handle); }
    int Close(int handle) override { return _posix.Close(handle); }
    int Rename(const std::string& from, const std::string& to) override { return _posix.Rename(from, to); }
    int FsyncDirectory(const std::string& path) override { return _posix.FsyncDirectory(path); }
    int Remove(const std::string& path) override { return _posix.Remove(path); }

private:
    Platform::PosixFileSystem _posix;
};

} // namespace Testing
