#include "platform/core/SystemBrowser.h"

#include <spawn.h>

#include "platform/core/Log.h"

extern char** environ;

namespace Platform {

bool SystemBrowser::Open(const std::string& url) {
    // Arguments go to xdg-open as they are: no shell sees the address.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Application: could not start xdg-open to open an address");
        return false;
    }
    return true;
}

} // namespace Platform
