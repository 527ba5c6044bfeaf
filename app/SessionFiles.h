#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace Platform {
class FileSystem;
class Recording;
} // namespace Platform

namespace Skarn::App {

// The files around recorded sessions: the data directory they are kept in, the start of a session as a
// recording's header holds it (the content's hash, the seed, the service settings, and the record the
// session starts from, read from the files before the game opens them), and writing and reading
// recordings (written whole and atomically, like the preferences store).
class SessionFiles {
public:
    static constexpr const char* BestRunFileName = "best-run.skr";
    static constexpr const char* ReplayExtension = ".skr";

    // --data-dir, else the user's data directory (empty when there is no home).
    static std::string DataDirectory(const AppOptions& options);
    // Where the remote settings are read from for these options, as the boot chooses: the named file (may
    // not exist), else the data directory's when it exists, else the published ones beside the content.
    static std::string RemoteSettingsPath(const AppOptions& options);
    // game.json's bytes hashed; 0 when it cannot be read (the boot then fails with its own message).
    static std::uint64_t ContentHash(const AppOptions& options);

    // The header of a session about to start with these options and seed.
    static void FillHeader(const AppOptions& options, unsigned seed, Platform::Recording& header);

    // The seed the game's random generator starts from: the session's seed with the player's id mixed in
    // (the seed itself without one, as recordings made before ids were). Live and replayed sessions both
    // start from it, so a recording whose player id was changed does not replay to its recorded state.
    static unsigned SessionSeed(unsigned seed, std::string_view playerId);

    // Empty on success, else what failed.
    static std::string Write(const Platform::Recording& recording, const std::string& path);
    // Empty on success, else one sentence naming the file and what is wrong with it. files: the medium the
    // file is in; null: the program's own files (a file named on the command line). The best run is in
    // Platform::FileSystem::BinaryDefault(). readError (if given) is set to the errno value of the read,
    // 0 when the file was read (whether or not it could be played), so a caller can tell a missing file.
    static std::string Read(const std::string& path, Platform::Recording& recording, Platform::FileSystem* files = nullptr,
                            int* readError = nullptr);
};

} // namespace Skarn::App
