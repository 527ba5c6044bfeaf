#include "platform/storage/FileSystem.h"
#include "platform/storage/PosixFileSystem.h"

namespace Platform {

// The desktop keeps the stores' files on the POSIX file system.
FileSystem& FileSystem::Default() { return PosixFileSystem::Default(); }
FileSystem& FileSystem::BinaryDefault() { return PosixFileSystem::Default(); }

} // namespace Platform
