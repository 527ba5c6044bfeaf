#include "platform/backend/web/LocalStorageFileSystem.h"
#include "platform/storage/Base64FileSystem.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PosixFileSystem.h"

namespace Platform {

// The browser keeps the record in the page's localStorage, which outlives the page; the POSIX calls reach
// the module's memory file system (the preloaded content, and what the program writes for itself).
FileSystem& FileSystem::Default() { return LocalStorageFileSystem::Shared(); }

FileSystem& FileSystem::BinaryDefault() {
    // The best run's recording is written during play: its bytes and their text are reserved.
    static Base64FileSystem fileSystem(LocalStorageFileSystem::Shared(), LocalStorageFileSystem::ReservedTextBytes / 4 * 3);
    return fileSystem;
}

FileSystem& FileSystem::ProgramFiles() { return PosixFileSystem::Default(); }

} // namespace Platform
