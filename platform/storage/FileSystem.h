#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The file-system calls of the preferences store, behind one seam so that tests can make any step fail
// or stop. Every call returns 0 on success or an errno value describing the failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Where this platform keeps the stores' files: the POSIX file system on the desktop, the page's
    // localStorage in the browser (platform/backend/web/LocalStorageFileSystem).
    static FileSystem& Default();
    // Where this platform keeps the binary files of the data directory (the best run's recording) beside
    // the stores': the POSIX file system on the desktop; in the browser the page's localStorage too, each
    // file as the Base64 text of its bytes (storage/Base64FileSystem), as the storage keeps text only.
    static FileSystem& BinaryDefault();

    // mkdir -p with owner-only permissions for the directories it makes.
    virtual int CreateDirectories(const std::string& path) = 0;
    // Whether anything exists at path (0 = yes, ENOENT = no, other = could not tell).
    virtual int Exists(const std::string& path) = 0;
    // The whole content of the file at path.
    virtual int ReadFile(const std::string& path, std::string& content) = 0;

    // Creates or truncates path for writing; on success handle is set.
    virtual int OpenForWrite(const std::string& path, int& handle) = 0;
    // Writes all of data (retrying short writes).
    virtual int Write(int handle, std::string_view data) = 0;
    // Flushes the file's data and metadata to the device.
    virtual int Fsync(int handle) = 0;
    virtual int Close(int handle) = 0;
    // Atomically replaces to by from (both in one directory).
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Flushes the directory entry changes (a rename) of the directory at path to the device.
    virtual int FsyncDirectory(const std::string& path) = 0;
    virtual int Remove(const std::string& path) = 0;

    // A file that gives way when the medium is out of room: the medium may remove it so that a write of
    // another file succeeds (the best run's recording before the record). Media whose room is not
    // counted out to them (a disk) ignore it.
    virtual void MarkExpendable(const std::string& /*path*/) {}
};

} // namespace Platform
