#pragma once
#include <array>
#include <chrono>
#include <string>

#include "platform/loop/Backend.h"
#include "platform/loop/FrameClock.h"
#include "platform/backend/desktop/sdl/SdlAudioDevice.h"
#include "platform/backend/desktop/sdl/SdlTextInput.h"
#include "platform/core/Input.h"
#include "platform/core/StickKeys.h"
#include "platform/core/TouchSlots.h"

namespace Platform {

// A resizable, HiDPI-aware window with an OpenGL 3.3 core context (SDL2, functions loaded by libepoxy),
// vsync when the driver allows it. Mouse buttons and touches are pointers in drawable pixels (the mouse is
// Input::MouseId, each finger its own id from 1 while it is down; the mouse events SDL makes up from
// touches are ignored so a tap counts once). Key repeats are ignored; F11 and Alt+Enter toggle fullscreen.
// Gamepads (hot-plugged, SDL's game-controller API) press keys: the d-pad and the left stick steer, A and
// Start are Enter, B and Back are Escape. Focus changes raise Application::OnFocus; minimising or hiding
// the window (or the app going to the background) raises Application::OnPause(true), restoring or
// showing it raises OnPause(false); closing the window asks the app to quit. While a text field has the
// focus (TextInput), typed text, Backspace, Enter and Escape are its edits and no key reaches Input.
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
    AudioDevice& Audio() override { return _audio; }
    bool TakeRedrawRequest() override;
    void WaitForEvents(int timeoutMilliseconds) override;
    void SetWindowIcon(const Texture& icon) override;

private:
    using Clock = std::chrono::steady_clock;
    void UpdateSize();
    void SetPaused(bool paused);
    void ToggleFullscreen();
    // The small id of a finger (1 and up), given a new one when starting.
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);

    WindowOptions _options;
    FrameClock _frameClock;
    bool _sdlStarted = false;
    void* _window = nullptr;   // SDL_Window*
    void* _context = nullptr;  // SDL_GLContext
    int _windowWidth = 0;
    int _windowHeight = 0;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    bool _paused = false;
    bool _redrawRequested = false;
    TouchSlots _touches;
    std::array<void*, 4> _controllers{};  // SDL_GameController*
    StickKeys _stick;
    Clock::time_point _lastPace{};
    SdlAudioDevice _audio;
    SdlTextInput _textInput;
};

} // namespace Platform
