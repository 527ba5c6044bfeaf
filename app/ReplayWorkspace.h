#pragma once
#include <string>

namespace Platform {
class Recording;
}

namespace Skarn::App {

// The data directory a replay plays in: a fresh temporary directory holding the record the recording
// started from (the preferences store, the game-services account and the remote settings), so a replay
// never reads or changes the player's own record. Removed, with whatever the replay wrote, when the
// workspace goes.
class ReplayWorkspace {
public:
    ReplayWorkspace() = default;
    ~ReplayWorkspace();
    ReplayWorkspace(const ReplayWorkspace&) = delete;
    ReplayWorkspace& operator=(const ReplayWorkspace&) = delete;

    // Empty on success, else what failed.
    std::string Prepare(const Platform::Recording& recording);
    const std::string& Directory() const { return _directory; }
    std::string RemoteSettingsPath() const;

private:
    std::string _directory;
};

} // namespace Skarn::App
