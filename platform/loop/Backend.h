#pragma once
#include <memory>
#include <string>

namespace Platform {

class AudioDevice;
class Texture;

// What the frame loop (platform/loop/FrameLoop) needs of the machine: events, time, a place to draw and a
// way to show it. The loop calls PollEvents first in every pass, NextFrameDelta once per game frame, and
// Present then Pace(Application::TargetFrameRate()) after drawing.
class Backend {
public:
    virtual ~Backend() = default;

    // Opens what the backend needs (window, OpenGL context). Returns an empty string on success, else one
    // clear sentence saying what failed (e.g. no OpenGL 3.3 context). Called once, before anything else.
    virtual std::string Init() = 0;

    // Starts the input frame (Input::BeginFrame) and fills it: key downs, pointer downs and ups (mouse and
    // touch, in drawable pixels from the top left), the screen size. Raises Application::OnFocus (focus
    // gained or lost), Application::OnPause (minimised or sent to the background, and back), and turns a
    // request to close the window into Application::Quit().
    virtual void PollEvents() = 0;

    // Seconds since the previous call (the first call: one nominal frame).
    virtual float NextFrameDelta() = 0;

    // Shows the frame drawn since the last Present.
    virtual void Present() = 0;

    // Waits so that frames start no faster than targetFrameRate per second (<= 0: no waiting).
    virtual void Pace(int targetFrameRate) = 0;

    // True once after the window was exposed (uncovered, resized) and must be drawn again even while the
    // game is suspended.
    virtual bool TakeRedrawRequest() { return false; }
    // Waits until an event arrives or timeoutMilliseconds pass (a suspended app waits instead of spinning).
    virtual void WaitForEvents(int /*timeoutMilliseconds*/) {}
    // Asked once per game frame: whether this frame is drawn. False only where frames run faster than
    // they can be shown (fixed frames in the browser, many per animation frame): the frame's game stages
    // run all the same, only its drawing is left out.
    virtual bool WantsDrawing() { return true; }
    // The next game frame is drawn even where WantsDrawing would leave it out (a run's last frame, a
    // screenshot's frame).
    virtual void DrawNextFrame() {}

    // Whether there is an OpenGL context to draw into (and a Renderer should be made).
    virtual bool CanRender() const = 0;
    // Size of the drawing surface in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Writes the frame drawn so far (call after rendering, before Present) as a PNG file. False when
    // nothing can be read back or the file cannot be written (logged).
    virtual bool SaveScreenshot(const std::string& path) = 0;

    // The sound output this backend owns (opened by Init; silent when there is no device). The app hands
    // it to AudioSystem::SetDevice.
    virtual AudioDevice& Audio() = 0;

    // Shows the image as the window's icon (the window copies it). Backends without a window ignore it.
    virtual void SetWindowIcon(const Texture& /*icon*/) {}
};

struct WindowOptions {
    std::string Title = "Skarn";
    int Width = 540;   // portrait and phone-shaped
    int Height = 960;
    bool Vsync = true;
    // > 0: every frame lasts this many seconds and nothing waits (as headless runs do), in the window;
    // 0: frames last the time that passed.
    float FixedFrameDelta = 0.0f;
};

// A window with an OpenGL 3.3 core context (SDL2 + libepoxy).
std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options = {});

// This platform's window: the SDL window on the desktop; in the browser, the page's canvas (id "canvas")
// with a WebGL 2 context (platform/backend/web/WebBackend).
std::unique_ptr<Backend> MakeWindowBackend(const WindowOptions& options = {});

// No window and no sound: a fixed frame time, no pacing. With rendering, an offscreen OpenGL 3.3 context
// (EGL surfaceless, e.g. Mesa's llvmpipe) of width x height pixels that the Renderer draws into, for
// screenshots; without it, CanRender is false and nothing is drawn.
std::unique_ptr<Backend> MakeHeadlessBackend(bool rendering, float frameDelta = 1.0f / 60.0f, int width = 540,
                                             int height = 960);

} // namespace Platform
