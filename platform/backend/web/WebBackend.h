#pragma once
#include <emscripten/html5.h>

#include <array>
#include <cstddef>
#include <string>

#include "platform/loop/Backend.h"
#include "platform/loop/FrameClock.h"
#include "platform/backend/web/WebAudioDevice.h"
#include "platform/backend/web/WebTextInput.h"
#include "platform/core/Input.h"
#include "platform/core/StickKeys.h"
#include "platform/core/TouchSlots.h"

namespace Platform {

// The browser's window: the page's canvas (id "canvas") with a WebGL 2 context (OpenGL ES 3.0), on
// emscripten's HTML5 event API.
//
// The canvas's drawing buffer is its size on the page times the device's pixel ratio, measured again
// after every resize, turn of a phone and fullscreen change. The browser's events come between animation
// frames: the callbacks queue them (a fixed ring: nothing is allocated per event) and PollEvents turns
// them into Input. Touches are pointers, each finger its own id from 1 while it is down (the mouse
// events a browser makes up from a touch are ignored); the mouse's left button is Input::MouseId. Keys as on the
// desktop (held keys do not repeat); F11 and Alt+Enter toggle fullscreen, and on a phone (a coarse
// pointer) the first tap asks for it. Gamepads with the standard mapping press keys as the desktop's
// do (d-pad and left stick steer, A and Start are Enter, B and Back are Escape). The page hidden (another
// tab, the browser minimised, the phone's screen off) reports a pause (Application::ReportPause(true)) at
// once (a hidden page gets no more animation frames, and may be closed), shown again the end of it at the
// next frame; the window's focus is reported with Application::ReportFocus. The browser shows the frame when the
// animation frame's callback returns, so Present and Pace have nothing to do.
//
// With WindowOptions::FixedFrameDelta, frames last that time, the drawing buffer keeps the options' size
// (the page scales it), and only about one frame per animation frame is drawn (WantsDrawing; and the
// frames asked for with DrawNextFrame), so a fixed run steps many game frames per frame shown.
class WebBackend final : public Backend {
public:
    explicit WebBackend(WindowOptions options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    std::string Init() override;
    void PollEvents() override;
    float NextFrameDelta() override;
    void Present() override {}
    void Pace(int /*targetFrameRate*/) override {}
    bool TakeRedrawRequest() override;
    bool WantsDrawing() override;
    void DrawNextFrame() override { _drawNext = true; }
    bool CanRender() const override { return _context != 0; }
    int Width() const override { return _drawableWidth; }
    int Height() const override { return _drawableHeight; }
    bool SaveScreenshot(const std::string& path) override;
    AudioDevice& Audio() override { return _audio; }

    // The browser's callbacks (static trampolines with this backend as their user data).
    static EM_BOOL OnKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnResize(int eventType, const EmscriptenUiEvent* event, void* self);
    static EM_BOOL OnOrientation(int eventType, const EmscriptenOrientationChangeEvent* event, void* self);
    static EM_BOOL OnFullscreen(int eventType, const EmscriptenFullscreenChangeEvent* event, void* self);
    static EM_BOOL OnVisibility(int eventType, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL OnFocusChange(int eventType, const EmscriptenFocusEvent* event, void* self);

private:
    enum class EventKind { KeyDown, PointerDown, PointerUp, PointerMove, Resumed, FocusGained, FocusLost };
    struct QueuedEvent {
        EventKind Kind = EventKind::KeyDown;
        Key KeyValue = Key::Other;
        float X = 0.0f;  // CSS pixels from the canvas's top left
        float Y = 0.0f;
        int Id = 0;
    };
    static constexpr std::size_t QueueCapacity = 256;

    void Queue(const QueuedEvent& event);
    void UpdateSize();
    void ToggleFullscreen();
    void PollGamepads();

    WindowOptions _options;
    FrameClock _frameClock;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    bool _callbacksSet = false;
    int _drawableWidth = 1;
    int _drawableHeight = 1;
    double _cssWidth = 1.0;
    double _cssHeight = 1.0;
    bool _sizeChanged = true;
    bool _redrawRequested = false;
    bool _paused = false;
    bool _fullscreenAsked = false;
    std::array<QueuedEvent, QueueCapacity> _queue{};
    std::size_t _queued = 0;
    TouchSlots _touches;
    static constexpr int MaxGamepads = 4;
    static constexpr int GamepadButtons = 17;
    std::array<std::array<bool, GamepadButtons>, MaxGamepads> _buttonsHeld{};
    std::array<StickKeys, MaxGamepads> _sticks{};
    double _lastDrawnMilliseconds = -1.0e9;
    double _lastTouchMilliseconds = -1.0e9;
    bool _drawNext = false;
    WebAudioDevice _audio;
    WebTextInput _textInput;
};

} // namespace Platform
