#pragma once
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The file-system calls of the preferences store, behind one seam so that tests can make any step fail
// or stop. Every call returns 0 on success or an errno value describing the failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The media a platform offers (backend/desktop/DefaultFileSystem, backend/web/DefaultFileSystem); the
    // code above chooses by what a file is, never by platform.
    //
    // The player's record: the stores' files of the data directory (the preferences store, the
    // game-services account, a remote-settings file there). It lasts across sessions: the POSIX file system
    // on the desktop, the page's localStorage in the browser.
    static FileSystem& Default();
    // The binary files kept beside the record (the best run's recording), in the record's medium: as they
    // are on the desktop, as the Base64 text of their bytes in the browser (storage/Base64FileSystem), whose
    // storage keeps text only.
    static FileSystem& BinaryDefault();
    // The program's own files: the content it ships with and the files it makes for itself (a replay's
    // workspace, a recording named on the command line or kept for a fault). Never a place the record is
    // looked for where the platform keeps it elsewhere: the POSIX file system on the desktop (where it is
    // the record's medium too), the module's memory file system in the browser, which lasts as long as the
    // page.
    static FileSystem& ProgramFiles();

    // mkdir -p with owner-only permissions for the directories it makes.
    virtual int CreateDirectories(const std::string& path) = 0;
    // Whether anything exists at path (0 = yes, ENOENT = no, other = could not tell).
    virtual int Exists(const std::string& path) = 0;
    // The whole content of the regular file at path. Anything else there (a FIFO, a device, a socket)
    // is not read and gives NotRegularFile; a directory gives EISDIR.
    virtual int ReadFile(const std::string& path, std::string& content) = 0;
    // ReadFile for a file of at most maxBytes: EFBIG when it is larger, without reading it then (a file
    // named by someone else, a recording). Media that hold only bounded files of their own (the page's
    // storage, tests') read the file whole and then check its size.
    virtual int ReadBoundedFile(const std::string& path, std::string& content, std::size_t maxBytes) {
        if (const int error = ReadFile(path, content); error != 0) return error;
        if (content.size() <= maxBytes) return 0;
        content.clear();
        return EFBIG;
    }

    // The error ReadFile gives for what is not a regular file: an errno value that no file call of
    // the platform gives for a regular file, so Describe can name it.
    static constexpr int NotRegularFile = EMEDIUMTYPE;
    // The reason of an error of these calls, in words (strerror, but NotRegularFile says what it is).
    static std::string Describe(int error);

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
};

} // namespace Platform
