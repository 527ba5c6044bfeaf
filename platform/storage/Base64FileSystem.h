#pragma once
#include <cstddef>
#include <string>

#include "platform/storage/FileSystem.h"

namespace Platform {

// Binary files in a medium that keeps text only (the page's localStorage, whose values are strings): each
// file is held in the inner medium as the Base64 text of its bytes, written at once when the file is
// flushed or closed and decoded when read. A stored text that is not Base64 reads as EILSEQ. One file is
// open for writing at a time (EMFILE otherwise), which is how AtomicFile writes. The buffers are kept, so
// writing a file of a size written before allocates nothing. Not thread-safe.
class Base64FileSystem final : public FileSystem {
public:
    // reservedBytes: the size of file that writing allocates nothing up to, from the first write on (the
    // buffers are reserved for it and its text).
    explicit Base64FileSystem(FileSystem& inner, std::size_t reservedBytes = 0);

    int CreateDirectories(const std::string& path) override { return _inner.CreateDirectories(path); }
    int Exists(const std::string& path) override { return _inner.Exists(path); }
    int ReadFile(const std::string& path, std::string& content) override;
    int OpenForWrite(const std::string& path, int& handle) override;
    int Write(int handle, std::string_view data) override;
    int Fsync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override { return _inner.Rename(from, to); }
    int FsyncDirectory(const std::string& path) override { return _inner.FsyncDirectory(path); }
    int Remove(const std::string& path) override { return _inner.Remove(path); }

private:
    // The bytes written so far to the open file go to the inner medium as one text.
    int Flush();

    FileSystem& _inner;
    int _handle = -1;  // the inner medium's, while a file is open
    bool _flushed = false;
    std::string _bytes;
    std::string _text;
};

} // namespace Platform
