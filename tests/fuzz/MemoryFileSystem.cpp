/*
 * Keeps file texts in a map by path and open files in a second map from handle to path.
 * OpenForWrite hands out a handle, Write follows it to the path and appends there, and Close
 * forgets it. Results are 0 or an errno value: ENOENT for an unknown path, EBADF for a handle that
 * is not open.
 */
#include "MemoryFileSystem.h"

#include <cerrno>

namespace Fuzzing {

int MemoryFileSystem::CreateDirectories(const std::string& path) {
    _directories.insert(path);
    return 0;
}

int MemoryFileSystem::Exists(const std::string& path) {
    return files.count(path) != 0 || _directories.count(path) != 0 ? 0 : ENOENT;
}

int MemoryFileSystem::ReadFile(const std::string& path, std::string& content) {
    const auto it = files.find(path);
    if (it == files.end()) return ENOENT;
    content = it->second;
    return 0;
}

int MemoryFileSystem::OpenForWrite(const std::string& path, int& handle) {
    // Indexing creates a missing file and clear empties an existing one, so the old text is gone
    // before the first Write.
    files[path].clear();
    handle = _nextHandle++;
    _open[handle] = path;
    return 0;
}

int MemoryFileSystem::Write(int handle, std::string_view data) {
    const auto it = _open.find(handle);
    if (it == _open.end()) return EBADF;
    files[it->second].append(data);
    return 0;
}

int MemoryFileSystem::Fsync(int handle) { return _open.count(handle) != 0 ? 0 : EBADF; }

int MemoryFileSystem::Close(int handle) { return _open.erase(handle) != 0 ? 0 : EBADF; }

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    const auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    // Taking the text out and erasing the old entry before writing the target lets a rename onto
    // the same path keep its text.
    std::string content = std::move(it->second);
    files.erase(it);
    files[to] = std::move(content);
    return 0;
}

int MemoryFileSystem::FsyncDirectory(const std::string&) { return 0; }

int MemoryFileSystem::Remove(const std::string& path) { return files.erase(path) != 0 ? 0 : ENOENT; }

} // namespace Fuzzing
