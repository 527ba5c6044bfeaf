#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "platform/storage/FileSystem.h"

namespace Platform {

// The stores' files in the browser: one localStorage key per file, named by the file's path, holding the
// file's text. The stores write through AtomicFile (write a temporary file, then rename it over the
// real one); here the temporary file is kept in memory, and the rename is the one storage write of the
// whole new text, so a tab closed at any moment keeps either the old text or the new one. Directories
// do not exist as such (making one always works) and flushing has nothing to do.
//
// A storage that is full (QuotaExceededError) fails the write with ENOSPC (the store then makes room,
// PreferencesStore::SetRoomMaker, and tries again); a storage the browser blocks (no
// localStorage, SecurityError), or one the page has closed to this tab (another tab keeps the record),
// fails every call with EACCES. Neither is ever answered from memory: a write either is in the storage
// or fails. Only under node, which has no localStorage, do the files live in memory for the process.
class LocalStorageFileSystem final : public FileSystem {
public:
    // The text of a file written during play (the record, the best run's recording as Base64) that
    // writing it allocates nothing up to, from the first write on.
    static constexpr std::size_t ReservedTextBytes = 768 * 1024;
    static constexpr std::size_t ReservedPathBytes = 256;

    LocalStorageFileSystem();
    static LocalStorageFileSystem& Shared();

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

private:
    // A file written but not yet renamed into the storage. Kept (with their capacity) after use, so a
    // warm save allocates nothing here.
    struct Pending {
        std::string Path;
        std::string Text;
        bool InUse = false;
        bool Open = false;
    };
    Pending* Find(const std::string& path);
    Pending* Slot(int handle);
    // Stores text under key: 0 or an errno value.
    static int Store(const std::string& key, const char* text, int length);

    std::array<Pending, 4> _pending{};
};

} // namespace Platform
