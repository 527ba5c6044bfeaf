#include "platform/storage/FileSystem.h"
#include "platform/storage/PosixFileSystem.h"

namespace Platform {

// The desktop keeps everything on the POSIX file system.
FileSystem& FileSystem::Default() { return PosixFileSystem::Default(); }
FileSystem& FileSystem::BinaryDefault() { return PosixFileSystem::Default(); }
FileSystem& FileSystem::ProgramFiles() { return PosixFileSystem::Default(); }

} // namespace Platform
