/*
 * Makes a temporary directory, fills it with a recording's stored texts under the file names the
 * stores use, and removes it on destruction. The directory is remembered before anything is
 * written, so it is also removed after a failed write. Errors travel as text, empty for success,
 * and the first one ends the preparation.
 */
#include "app/ReplayWorkspace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/replay/Recording.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/RemoteSettings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PreferencesStore.h"

namespace Skarn::App {
namespace {
std::string WriteFile(const std::string& directory, std::string_view name, const std::string& text) {
    const std::string path = directory + "/" + std::string(name);
    const Platform::AtomicFile::Result result = Platform::AtomicFile::Write(
        ReplayWorkspace::Files(), directory, path, path + std::string(Platform::AtomicFile::TemporarySuffix), text);
    if (!result.replaced) return "cannot write " + path + " (" + result.step + ": " + std::strerror(result.error) + ")";
    return {};
}
} // namespace

ReplayWorkspace::~ReplayWorkspace() {
    if (_directory.empty()) return;
    // The overload with an error code reports failure without throwing, as a destructor must; a
    // directory that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(_directory, ignored);
}

std::string ReplayWorkspace::Prepare(const Platform::Recording& recording) {
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used: unset, empty or relative (say "build") falls back to /tmp.
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/skarn-replay-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return "cannot make a directory to replay in: " + std::string(std::strerror(errno));
    _directory = name.data();
    if (!recording.StoreText.empty()) {
        if (std::string error = WriteFile(_directory, Platform::PreferencesStore::FileName, recording.StoreText); !error.empty()) return error;
    }
    if (!recording.ServicesText.empty()) {
        if (std::string error = WriteFile(_directory, Platform::LocalGameServices::FileName, recording.ServicesText); !error.empty()) return error;
    }
    // This text has its own flag, so an empty one is still written as a file, unlike the two
    // above.
    if (recording.HasRemoteSettings) {
        if (std::string error = WriteFile(_directory, Platform::RemoteSettings::FileName, recording.RemoteSettingsText); !error.empty()) return error;
    }
    return {};
}

Platform::FileSystem& ReplayWorkspace::Files() { return Platform::FileSystem::ProgramFiles(); }

std::string ReplayWorkspace::RemoteSettingsPath() const {
    // Only builds the name; the file exists just when the recording had remote settings.
    return _directory + "/" + std::string(Platform::RemoteSettings::FileName);
}

} // namespace Skarn::App
