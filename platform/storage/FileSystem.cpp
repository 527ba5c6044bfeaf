/*
 * Puts errors of the file-system calls into words; NotRegularFile borrows an errno value whose
 * strerror text would mislead.
 */
#include "platform/storage/FileSystem.h"

#include <cstring>

namespace Platform {

std::string FileSystem::Describe(int error) {
    if (error == NotRegularFile) return "it is not a regular file (a FIFO, a device or a socket), so it is not read";
    return std::strerror(error);
}

} // namespace Platform
