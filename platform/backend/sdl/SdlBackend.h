#pragma once
#include <chrono>
#include <string>

#include "platform/backend/Backend.h"

namespace Platform {

// A resizable window with an OpenGL 3.3 core context (SDL2, functions loaded by libepoxy), vsync when
// the driver allows it. Mouse buttons and touches are pointers (touches arrive in normalised coordinates
// and are turned into drawable pixels; the mouse events SDL makes up from touches are ignored so a tap
// counts once). Key repeats are ignored. Focus changes raise Application::OnFocus; minimising (or the app
// going to the background) raises Application::OnPause(true), restoring raises OnPause(false); closing the
// window asks the app to quit.
class SdlBackend final : public Backend {
public:
    explicit SdlBackend(WindowOptions options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::string Init() override;
    void PollEvents() override;
    float NextFrameDelta() override;
    void Present() override;
    void Pace(int targetFrameRate) override;
    bool CanRender() const override { return _context != nullptr; }
    int Width() const override { return _drawableWidth; }
    int Height() const override { return _drawableHeight; }
    bool SaveScreenshot(const std::string& path) override;
    void SetWindowIcon(const Texture& icon) override;

private:
    using Clock = std::chrono::steady_clock;
    void UpdateSize();
    void SetPaused(bool paused);

    WindowOptions _options;
    bool _sdlStarted = false;
    void* _window = nullptr;   // SDL_Window*
    void* _context = nullptr;  // SDL_GLContext
    int _windowWidth = 0;
    int _windowHeight = 0;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    bool _paused = false;
    bool _hasFrameTime = false;
    Clock::time_point _lastFrame{};
    Clock::time_point _lastPace{};
};

} // namespace Platform
