#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/loop/Backend.h"

namespace Platform {
class FileSystem;
class FrameLoop;
class Renderer;
} // namespace Platform

namespace Skarn::App {

struct BootOptions {
    bool Headless = true;
    bool Rendering = false;  // headless only: an offscreen OpenGL context (screenshots, render benchmarks)
    bool FixedFrames = false;  // the window's frames last HeadlessFrameTime each, unpaced
    int Width = 540;
    int Height = 960;
    float HeadlessFrameTime = 1.0f / 60.0f;
    unsigned Seed = 0;
    std::string DataDir;       // empty: the user's data directory
    // The medium of the data directory's files (the record, the game-services account, the remote
    // settings read from there or from RemoteSettingsFile); null: the platform's (FileSystem::Default).
    // Not owned; it must outlive the boot.
    Platform::FileSystem* StoreFiles = nullptr;
    std::string ContentDir;    // empty: $SKARN_CONTENT_DIR, else the installed or the source content
    std::string PathLogFile;   // empty: no path log
    std::string FirstScene;    // empty: the game's first scene
    // Outside services (the desktop stand-ins).
    // Empty: remote-settings.json in the data directory, else the published one beside game.json.
    std::string RemoteSettingsFile;
    bool Offline = false;            // remote settings never arrive, ad loads and sign-in fail
    double AdFillRate = 1.0;         // the share of ad loads that fill
    long long ClockOffsetSeconds = 0;  // added to the UTC clock the game reads
    // The screen the game lays itself out for, in pixels, asked at every frame, whatever the size of the
    // window or frame (a replay: the recorded session's screen at that frame, so that every tap meets
    // what it met then); its frames are drawn fitted into the window, centred. Empty: the window's own
    // size. It must not allocate (it is called every frame).
    std::function<void(int& width, int& height)> LayoutSize;
};

// The one way the game starts, for the app, the whole-game tests and the benchmarks: the record's
// cipher settings, the content (game.json and everything built from it), the preferences store, the
// scenes, the backend and renderer, then the frame loop with the first scene loaded. Stopping (Shutdown,
// or the destructor) runs the quit callbacks (the record is saved), stops the worker threads, frees the
// engine, the renderer and the backend, and closes the store: a second boot in the same process starts
// from scratch.
class GameBoot {
public:
    GameBoot();
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    // Empty on success; otherwise the one message of a failed start (the caller exits with code 1).
    // window: a backend kept from an earlier boot (ShutdownKeepingBackend), used as it is (already
    // open; its size and kind win over the options'); null: a new one as the options say.
    std::string Start(const BootOptions& options, std::unique_ptr<Platform::Backend> window = nullptr);
    void Shutdown();
    // Shutdown, but the backend (the window and its OpenGL context) is handed back instead of closed,
    // for the next boot in this process: one session follows another in the same window.
    std::unique_ptr<Platform::Backend> ShutdownKeepingBackend();

    Platform::FrameLoop& Loop() { return *_loop; }
    Platform::Renderer* Renderer() { return _renderer.get(); }  // null when nothing is drawn
    // A point of the window's drawable pixels in the pixels of the screen the game is laid out for
    // (where the laid-out frame is fitted into the window; the same point when they are one).
    void WindowToLayout(float x, float y, float& layoutX, float& layoutY) const;

private:
    // The screen the game is laid out for this frame (BootOptions::LayoutSize, or the backend's).
    void LayoutSize(int& width, int& height) const;
    // Fits the laid-out screen into the backend's frame for the renderer.
    void PlaceFrame(int layoutWidth, int layoutHeight);

    std::function<void(int& width, int& height)> _layoutSize;
    std::unique_ptr<Platform::Backend> _backend;
    bool _keepBackend = false;
    std::unique_ptr<Platform::Backend> _keptBackend;
    std::unique_ptr<Platform::Renderer> _renderer;
    std::unique_ptr<Platform::FrameLoop> _loop;
    bool _storeOpen = false;
};

} // namespace Skarn::App
