#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace Platform {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

// App information and control. The backend raises the pause, focus and quit notifications; the engine
// forwards them to every script (OnApplicationPause, OnApplicationFocus, OnApplicationQuit).
class Application {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);  // the desktop build reports LinuxPlayer; tests may change it
    static const std::string& Identifier();              // bundle identifier
    static const std::string& Version();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);  // <= 0: unpaced
    static bool IsPlaying();                              // true while the frame loop runs
    static void SetPlaying(bool playing);

    // Opens an http or https address in the browser; any other scheme is refused and logged.
    // Returns whether the address was handed on.
    static bool OpenURL(std::string_view url);
    // Where accepted addresses go; the default is the platform's browser (SystemBrowser::Open).
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    static void Quit();
    // SIGINT, SIGTERM and SIGHUP become a quit request, so the frame loop ends the way a closed window
    // does (the record is saved on quit).
    static void InstallQuitSignals();
    static bool IsQuitRequested();
    static void ClearQuitRequest();

    static EventSource<bool>& OnPause();  // true: the app went to the background
    static EventSource<bool>& OnFocus();  // true: the app has focus
    static EventSource<>& OnQuit();
    // What the platform's backends and frame loop report of the app; each raises its event above.
    static void ReportPause(bool paused);
    static void ReportFocus(bool focused);
    static void ReportQuit();
};

} // namespace Platform
