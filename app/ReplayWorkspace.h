#pragma once
#include <string>

namespace Platform {
class FileSystem;
class Recording;
} // namespace Platform

namespace Skarn::App {

// The data directory a replay plays in (or a session on a scratch record, from an empty recording): a
// fresh temporary directory holding the record the recording started from (the preferences store, the game-services account and the remote settings), so a replay
// never reads or changes the player's own record. Removed, with whatever the replay wrote, when the
// workspace goes. It is among the program's own files (Files(): Platform::FileSystem::ProgramFiles), which
// the replay's stores must use too: the record's own medium may hold the player's record under the same
// names.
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
    // The medium the workspace's files are in, for the replay's stores.
    static Platform::FileSystem& Files();

private:
    std::string _directory;
};

} // namespace Skarn::App
