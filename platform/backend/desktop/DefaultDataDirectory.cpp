/*
 * Finds the data directory of the current user. An absolute XDG_DATA_HOME wins, then comes
 * .local/share under the home directory, which is HOME or else the password database's entry. An
 * empty string means that no home was found.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/storage/PreferencesStore.h"

namespace Platform {
namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it names no limit. The strings of entry lie in this buffer.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    return {};
}

} // namespace

std::string PreferencesStore::DefaultDataDirectory() {
    const std::string xdg = EnvironmentValue("XDG_DATA_HOME");
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/skarn";
    const std::string home = HomeDirectory();
    if (home.empty()) return {};
    return home + "/.local/share/skarn";
}

} // namespace Platform
