#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/storage/FileSystem.h"

namespace Fuzzing {

// Files in memory, so that a fuzz input costs no disk work and leaves nothing behind. Writes land when
// they are made (fsync and close do nothing more); a rename replaces its target.
class MemoryFileSystem final : public Platform::FileSystem {
public:
    int CreateDirectories(const std::string& path) override;
    int Exists(const std::string& path) override;
    int ReadFile(const std::string& path, std::string& content) override;
    int OpenForWrite(const std::string& path, int& handle) override;
    int Write(int handle, std::string_view data) override;
    int Fsync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int FsyncDirectory(const std::string& path) override;
    int Remove(const std::string& path) override;

    std::map<std::string, std::string> files;

private:
    std::set<std::string> _directories;
    std::map<int, std::string> _open;
    int _nextHandle = 3;
};

} // namespace Fuzzing
