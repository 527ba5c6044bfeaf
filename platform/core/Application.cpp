/*
 * Keeps the process-wide application state in file-level statics behind static methods. A quit is
 * only recorded, by Quit or by a signal, and takes effect when a caller polls IsQuitRequested;
 * ReportQuit raises its event separately. Addresses pass a check in OpenURL before they reach the
 * replaceable opener.
 */
#include "platform/core/Application.h"

#include <csignal>

#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/SystemBrowser.h"

namespace Platform {
namespace {
RuntimePlatform s_platform = RuntimePlatform::LinuxPlayer;
int s_targetFrameRate = -1;
bool s_playing = false;
bool s_quitRequested = false;
// Set from a signal handler: only a lock-free atomic may be touched there.
volatile std::sig_atomic_t s_quitSignal = 0;
void OnQuitSignal(int) { s_quitSignal = 1; }

// Built on first use, so it does not depend on the order in which files initialise their statics.
// The reference lets SetUrlOpener replace the default.
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener = SystemBrowser::Open;
    return opener;
}

bool HasWebScheme(std::string_view url) {
    auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}
} // namespace

RuntimePlatform Application::Platform() { return s_platform; }
void Application::SetPlatform(RuntimePlatform platform) { s_platform = platform; }
const std::string& Application::Identifier() {
    static const std::string identifier = "com.velk.skarn";
    return identifier;
}
const std::string& Application::Version() {
    static const std::string version = SKARN_VERSION;
    return version;
}
int Application::TargetFrameRate() { return s_targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { s_targetFrameRate = framesPerSecond; }
bool Application::IsPlaying() { return s_playing; }
void Application::SetPlaying(bool playing) { s_playing = playing; }

bool Application::OpenURL(std::string_view url) {
    bool controlCharacter = false;
    // iscntrl covers tabs and line breaks but not the space, hence the second test.
    for (char c : url) controlCharacter |= std::iscntrl(static_cast<unsigned char>(c)) != 0 || c == ' ';
    if (!HasWebScheme(url) || controlCharacter) {
        Log::Warning("Application: refused to open an address that is not a plain http or https address");
        return false;
    }
    return Opener()(std::string(url));
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

void Application::Quit() { s_quitRequested = true; }
bool Application::IsQuitRequested() { return s_quitRequested || s_quitSignal != 0; }
// Both flags have to go, or an earlier signal would keep IsQuitRequested true.
void Application::ClearQuitRequest() {
    s_quitRequested = false;
    s_quitSignal = 0;
}

// Replaces the default action of these signals, which would end the process at once, with setting
// a flag.
void Application::InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

namespace {
Event<bool>& PauseEvent() {
    static Event<bool> event;
    return event;
}
Event<bool>& FocusEvent() {
    static Event<bool> event;
    return event;
}
Event<>& QuitEvent() {
    static Event<> event;
    return event;
}
} // namespace

// Listeners get the same object that the matching Report method raises, seen as an EventSource.
EventSource<bool>& Application::OnPause() { return PauseEvent(); }
EventSource<bool>& Application::OnFocus() { return FocusEvent(); }
EventSource<>& Application::OnQuit() { return QuitEvent(); }
void Application::ReportPause(bool paused) { PauseEvent().Raise(paused); }
void Application::ReportFocus(bool focused) { FocusEvent().Raise(focused); }
void Application::ReportQuit() { QuitEvent().Raise(); }

} // namespace Platform
