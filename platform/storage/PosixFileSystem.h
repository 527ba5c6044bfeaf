#pragma once
#include "platform/storage/FileSystem.h"

namespace Platform {

// The store's file-system calls on POSIX (open, write, fsync, rename, fsync of the directory).
class PosixFileSystem final : public FileSystem {
public:
    static PosixFileSystem& Default();

    int CreateDirectories(const std::string& path) override;
    int Exists(const std::string& path) override;
    int ReadFile(const std::string& path, std::string& content) override;
    // Checks the size before reading (and reads no more than one byte past it, should the file grow).
    int ReadBoundedFile(const std::string& path, std::string& content, std::size_t maxBytes) override;
    int OpenForWrite(const std::string& path, int& handle) override;
    int Write(int handle, std::string_view data) override;
    int Fsync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int FsyncDirectory(const std::string& path) override;
    int Remove(const std::string& path) override;
};

} // namespace Platform
