#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <string_view>

#include "platform/core/Event.h"

namespace Platform {

class FileSystem;

// The desktop stand-in of the remote settings service: string values by key, downloaded from a local
// JSON file (one object of strings). The service answers as the real one does with the network up: the
// game ships the published settings, which are delivered unless a file of the player's own stands in
// for them.
//
// The one download of a run begins when the first completion handler is connected (the game asks for the
// settings by listening for them). The file is read on the service's own thread once the latency has
// passed; the values and the completion notification reach the main thread through MainThreadQueue.
// FilePath is read; only when it does not exist is FallbackPath read instead. No file at all, an
// unreadable or malformed one (logged, saying what is wrong) or an offline run: the service never
// completes, and the values stay empty, exactly as a phone without a network sees it.
class RemoteSettings {
public:
    static constexpr std::string_view FileName = "remote-settings.json";
    static constexpr double DefaultLatencySeconds = 0.25;

    struct Settings {
        std::string FilePath;  // empty: no source but the fallback
        double LatencySeconds = DefaultLatencySeconds;
        bool Offline = false;
        // Read when FilePath is empty or does not exist (not when it exists but cannot be used); empty:
        // no fallback, the service never completes then.
        std::string FallbackPath;
        // The medium FilePath is read from; null: the stores' (FileSystem::Default). Not owned; it must
        // outlive the service. The fallback is always on the POSIX file system, among the content.
        FileSystem* Files = nullptr;
    };
    // Before the first handler is connected. The app sets the path from the command line or the data
    // directory, and the fallback to the published settings among the game's content.
    static void Configure(Settings settings);

    // The completion notification: (updated from server, settings changed, server response code).
    // Connecting the first handler begins the download; the handler stays for as long as the connection.
    template <class T>
    [[nodiscard]] static Connection ConnectCompletedHandler(T* target, void (T::*method)(bool, bool, int)) {
        Connection connection = CompletedEvent().Connect(target, method);
        BeginDownload();
        return connection;
    }

    // The value under key, or the empty text when the key has no value (also before completion). Main thread.
    static std::string GetString(std::string_view key);
    static bool HasCompleted();

    // Back to a fresh run: no values, no download, default settings, no handlers. Main thread.
    static void Reset();
    // Tests: the values as if a download had delivered them (no completion is raised).
    static void SetValuesForTests(std::initializer_list<std::pair<const std::string, std::string>> values);
    // Runs the due work of the service thread at real time now (tests drive it without the pump).
    static void RunDueForTests(double now);

private:
    static Event<bool, bool, int>& CompletedEvent();
    static void BeginDownload();
};

} // namespace Platform
