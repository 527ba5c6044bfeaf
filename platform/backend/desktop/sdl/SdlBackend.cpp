/*
 * Runs the game in an SDL window with an OpenGL context. Init has to succeed before frames are
 * run: it starts SDL, makes the window and the context, then sets up text entry and sound.
 * PollEvents drains SDL's queue into Input, TextInput and Application, and turns pointer positions
 * into drawable pixels with the sizes UpdateSize stores. Resizes and exposures only raise a flag,
 * which the loop collects through TakeRedrawRequest. Frame time comes from a steady clock, and
 * Pace sleeps off what is left of a frame; a fixed frame delta turns off both vsync and that
 * sleep.
 */
#include "platform/backend/desktop/sdl/SdlBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "platform/backend/ScreenshotWriter.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/TextInput.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace Platform {
namespace {
// The header holds SDL's handles as void*, so it needs no SDL types; the real type is put back
// here.
SDL_Window* AsWindow(void* window) { return static_cast<SDL_Window*>(window); }

// Both Enter keys give the same Key, while Android's back key keeps its own. A key without an
// entry becomes Key::Other, which PollEvents still passes on as a press.
Key MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Back;
        default: return Key::Other;
    }
}
// A gamepad does what the keyboard does: the d-pad steers and browses, A (or Start) presses the main
// button, B is the back key.
Key MapButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return Key::Enter;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
        default: return Key::Other;
    }
}
} // namespace

std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options) { return std::make_unique<SdlBackend>(options); }

// The frame clock reads the member _options, because the parameter has been moved from by then.
// This relies on _options being declared before _frameClock in the class.
SdlBackend::SdlBackend(WindowOptions options)
    : _options(std::move(options)), _frameClock(_options.FixedFrameDelta) {}

SdlBackend::~SdlBackend() {
    // TextInput holds a plain pointer to a member of this object, so it is cleared before that
    // member goes, and only if no other device has taken its place.
    if (TextInput::Device() == &_textInput) TextInput::SetDevice(nullptr);
    // The context goes before the window it was made for. The null checks here cover an Init that
    // stopped halfway. _audio is a member, so it closes itself after this body has run; SDL counts
    // the users of each subsystem, so the order does no harm.
    if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window != nullptr) SDL_DestroyWindow(AsWindow(_window));
    // Only what this backend started: audio may be run by someone else on the same SDL.
    for (void*& controller : _controllers) {
        if (controller != nullptr) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    }
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Returns the reason when a required step fails, and an empty text when the window is ready. A
// failed step cleans up nothing here: what was made so far is in the members, and the destructor
// releases it.
std::string SdlBackend::Init() {
    // The Android back key arrives as a key event instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Stop signals are the app's own (Application::InstallQuitSignals): they quit with the save.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return std::string("could not start SDL video: ") + SDL_GetError();
    }
    _sdlStarted = true;
    // Gamepads are extra: without them the game plays with mouse, touch and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("SdlBackend: no gamepad support (") + SDL_GetError() + ")");
    }

    // SDL reads these attributes when the window and the context are created, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // Phone-shaped, but never taller than the screen: shrink keeping the shape.
    int width = _options.Width, height = _options.Height;
    SDL_Rect usable;
    // For example, 540 x 1200 on a screen with 1000 usable rows: 1200 is over the limit of 900,
    // the scale is 0.75 and the window becomes 405 x 900. If SDL cannot tell the bounds, the size
    // stays as asked.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
        const float scale = static_cast<float>(usable.h) * 0.9f / static_cast<float>(height);
        width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
    }
    _window = SDL_CreateWindow(_options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) return std::string("could not open a window: ") + SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(AsWindow(_window));
    if (context == nullptr) return std::string("could not create an OpenGL 3.3 core context: ") + SDL_GetError();
    // Stored before it is made current, so the destructor deletes it even when the next step
    // fails.
    _context = context;
    if (SDL_GL_MakeCurrent(AsWindow(_window), context) != 0) {
        return std::string("could not use the OpenGL context: ") + SDL_GetError();
    }
    // epoxy gives the version as major * 10 + minor, so 3.3 is 33 and a context of 2.1 gives 21,
    // which the message splits back into 2 and 1.
    if (epoxy_gl_version() < 33) {
        return "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3 core";
    }
    // With a fixed frame delta the game's time does not follow the real clock, so no frame waits
    // for the display.
    const bool vsync = _options.Vsync && _options.FixedFrameDelta <= 0.0f;
    if (vsync && SDL_GL_SetSwapInterval(1) != 0) {
        // Common (software renderers, some compositors) and harmless: a notice, not a warning.
        Log::Info(std::string("SdlBackend: no vsync (") + SDL_GetError() + "), frames are paced by the clock");
    } else if (!vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    // Fills in the sizes before the first frame asks for them; no resize event is needed for that.
    // It also gives the text input its scale.
    UpdateSize();
    _textInput.Init();
    // Registered only after the steps that can fail, so a failed Init leaves TextInput without a
    // pointer to this object.
    TextInput::SetDevice(&_textInput);
    // Sound never stops the game: without a device the audio logs one warning and stays silent.
    _audio.Open();
    return {};
}

void SdlBackend::SetWindowIcon(const Texture& icon) {
    if (_window == nullptr) return;
    // The texture's bytes are R, G, B, A in memory, whatever the machine's byte order.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    const Uint32 masks[4] = {0xff000000u, 0x00ff0000u, 0x0000ff00u, 0x000000ffu};
#else
    // On a little-endian machine the first byte is the lowest: the bytes 11 22 33 44 read as
    // 0x44332211, and the mask 0x000000ff picks out 11, the red.
    const Uint32 masks[4] = {0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0xff000000u};
#endif
    // The surface borrows the texture's pixels and does not copy them, so the icon must live until
    // the surface is freed. The cast is there because SDL takes a non-const pointer. Rows are
    // packed with no padding, hence a pitch of width * 4.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(const_cast<std::uint8_t*>(icon.Pixels().data()), icon.Width(), icon.Height(), 32,
                                 icon.Width() * 4, masks[0], masks[1], masks[2], masks[3]);
    if (surface == nullptr) {
        Log::Warning(std::string("SdlBackend: the window icon could not be made (") + SDL_GetError() + ")");
        return;
    }
    // SDL keeps its own copy of the icon, so the surface can be freed straight after.
    SDL_SetWindowIcon(AsWindow(_window), surface);
    SDL_FreeSurface(surface);
}

// Reads both sizes together, so the ratio between them always fits the current window. A 400 x 800
// window with a 600 x 1200 drawable gives the text input a scale of 1.5. A window size of zero
// leaves the old scale, which avoids dividing by zero.
void SdlBackend::UpdateSize() {
    SDL_GetWindowSize(AsWindow(_window), &_windowWidth, &_windowHeight);
    SDL_GL_GetDrawableSize(AsWindow(_window), &_drawableWidth, &_drawableHeight);
    if (_windowWidth > 0 && _windowHeight > 0) {
        _textInput.SetScale(static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth),
                            static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight));
    }
}

// Several events can tell of one change, such as hidden and minimised. Only a real change of state
// is reported, so the app hears of each pause and each resume once.
void SdlBackend::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    Application::ReportPause(paused);
}

void SdlBackend::PollEvents() {
    Input::BeginFrame();
    // Mouse positions come in window coordinates and finger positions as fractions of the window; the game
    // works in drawable pixels (they differ on HiDPI). Read at each event: a resize or a fullscreen toggle
    // earlier in this poll has already changed the sizes.
    const auto drawableW = [this] { return static_cast<float>(_drawableWidth); };
    const auto drawableH = [this] { return static_cast<float>(_drawableHeight); };
    const auto scaleX = [this] {
        // A mouse at x 100 in a window 400 wide with a drawable 800 wide lands on pixel 200. The
        // fallback of 1 keeps a window of no width from dividing by zero.
        return _windowWidth > 0 ? static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth) : 1.0f;
    };
    const auto scaleY = [this] {
        return _windowHeight > 0 ? static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight) : 1.0f;
    };
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: Application::ReportFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Buttons and fingers held while the focus goes will not send their ups to us.
                        Input::ReleaseAllPointers();
                        _touches.ReleaseAll();
                        // Reported after both releases, so whoever reacts to the lost focus does
                        // so once the held pointers have been let go.
                        Application::ReportFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: SetPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: SetPaused(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Done at once and not after the loop, because later events in this same
                        // poll are scaled with the new sizes.
                        UpdateSize();
                        _redrawRequested = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED: _redrawRequested = true; break;
                    case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                // F11 is let through so fullscreen can be toggled while typing. Alt+Enter is not:
                // in a field it commits the text like a plain Enter.
                if (TextInput::IsActive() && key != SDLK_F11) {
                    // The field's keys; a held Backspace repeats, as it does in any text field.
                    if (key == SDLK_BACKSPACE) TextInput::PushErase();
                    // From here on repeats are dropped, so holding Enter or Escape commits or
                    // cancels once. Backspace was handled above for that reason.
                    if (event.key.repeat != 0) break;
                    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) TextInput::PushCommit();
                    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) TextInput::PushCancel();
                    // Leaves the case with the key used up, whether or not it was an edit; typed
                    // characters come separately as SDL_TEXTINPUT.
                    break;
                }
                if (event.key.repeat != 0) break;
                const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    ToggleFullscreen();
                } else {
                    // Unmapped keys are pushed too, as Key::Other, unlike unmapped gamepad
                    // buttons, which are dropped below.
                    Input::PushKeyDown(MapKey(key));
                }
                break;
            }
            case SDL_TEXTINPUT: TextInput::PushText(event.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    Input::PushPointerDown(static_cast<float>(event.button.x) * scaleX(),
                                           static_cast<float>(event.button.y) * scaleY(), Input::MouseId);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    Input::PushPointerUp(static_cast<float>(event.button.x) * scaleX(),
                                         static_cast<float>(event.button.y) * scaleY(), Input::MouseId);
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves are passed on with no button held as well; only presses and releases are
                // limited to the left button.
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    Input::PushPointerMove(static_cast<float>(event.motion.x) * scaleX(),
                                           static_cast<float>(event.motion.y) * scaleY(), Input::MouseId);
                }
                break;
            case SDL_FINGERDOWN:
                // Finger positions run from 0 to 1 across the window: x 0.25 on a drawable 1080
                // wide is pixel 270. Down gives the finger the small id that its later moves and
                // its release look up with Find.
                Input::PushPointerDown(event.tfinger.x * drawableW(), event.tfinger.y * drawableH(),
                                       _touches.Down(static_cast<long long>(event.tfinger.fingerId)));
                break;
            case SDL_FINGERMOTION:
                Input::PushPointerMove(event.tfinger.x * drawableW(), event.tfinger.y * drawableH(),
                                       _touches.Find(static_cast<long long>(event.tfinger.fingerId)));
                break;
            case SDL_FINGERUP: {
                // The id is looked up first and given back last, so the pointer's release is
                // pushed under the id its press had.
                const int id = _touches.Find(static_cast<long long>(event.tfinger.fingerId));
                Input::PushPointerUp(event.tfinger.x * drawableW(), event.tfinger.y * drawableH(), id);
                _touches.Release(id);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (const Key key = MapButton(event.cbutton.button); key != Key::Other) Input::PushKeyDown(key);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    // The raw axis goes up to 32767, so the division gives about -1 to 1: 16384
                    // becomes 0.5. _stick sees each horizontal move and answers Key::Other when
                    // there is nothing to press. The vertical axis is not read.
                    const Key key = _stick.Update(static_cast<double>(event.caxis.value) / SDL_JOYSTICK_AXIS_MAX);
                    if (key != Key::Other) Input::PushKeyDown(key);
                }
                break;
            default: break;
        }
    }
    // Set after the queue is empty, so a resize in this poll already counts for the frame.
    Input::SetScreenSize(drawableW(), drawableH());
}

// SDL's added event carries a device index, which is good for opening but not for recognising the
// gamepad later. The gamepad takes the first free slot; with all four in use it is ignored. If
// opening fails, the slot stays null and free.
void SdlBackend::OpenController(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
    for (void*& slot : _controllers) {
        if (slot == nullptr) {
            slot = SDL_GameControllerOpen(deviceIndex);
            if (slot != nullptr) Log::Info(std::string("SdlBackend: gamepad ") + SDL_GameControllerName(static_cast<SDL_GameController*>(slot)));
            return;
        }
    }
}

// The removed event carries an instance id, not the device index of the added event, so each open
// gamepad is asked for its own. Emptying the slot makes room for the next one.
void SdlBackend::CloseController(int instanceId) {
    for (void*& slot : _controllers) {
        auto* controller = static_cast<SDL_GameController*>(slot);
        if (controller != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == instanceId) {
            SDL_GameControllerClose(controller);
            slot = nullptr;
        }
    }
}

void SdlBackend::ToggleFullscreen() {
    // The state is asked from SDL and not kept here, so it holds even if the mode was changed by
    // other means.
    const bool fullscreen = (SDL_GetWindowFlags(AsWindow(_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(AsWindow(_window), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("SdlBackend: could not change the fullscreen mode (") + SDL_GetError() + ")");
    }
    // Read again right away, whether or not the switch worked, so events still waiting in this
    // poll are scaled by the actual size.
    UpdateSize();
}

// Reading clears the flag: any number of resizes and exposures between two calls ask for one
// redraw.
bool SdlBackend::TakeRedrawRequest() {
    const bool requested = _redrawRequested;
    _redrawRequested = false;
    return requested;
}

// With a null event SDL only waits and leaves what arrived in the queue, so the next PollEvents
// still gets it.
void SdlBackend::WaitForEvents(int timeoutMilliseconds) { SDL_WaitEventTimeout(nullptr, timeoutMilliseconds); }

// The steady clock does not jump when the system time is changed. Its reading goes in as seconds
// in a double, since a float would lose the milliseconds after a long uptime.
float SdlBackend::NextFrameDelta() {
    return _frameClock.Next(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
}

void SdlBackend::Present() {
    if (_window != nullptr) SDL_GL_SwapWindow(AsWindow(_window));
}

void SdlBackend::Pace(int targetFrameRate) {
    const Clock::time_point now = Clock::now();
    // With no limit the time is still noted, so a limit set later counts from the latest frame and
    // not from an old one.
    if (targetFrameRate <= 0 || _options.FixedFrameDelta > 0.0f) {
        _lastPace = now;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    // At 50 frames a second the period is 20 ms: if the last mark was at 100 ms and it is now 112,
    // this sleeps until 120.
    const Clock::time_point deadline = _lastPace + period;
    if (now < deadline) {
        std::this_thread::sleep_until(deadline);
        // The mark is the deadline and not the time of waking, so a sleep that runs over by 1 ms
        // shortens the next wait instead of slowing every frame.
        _lastPace = deadline;
    } else {
        // Behind (a slow frame or the first one): start afresh instead of rushing to catch up.
        _lastPace = now;
    }
}

// Takes the drawable size, not the window size, since the picture is in pixels and the two differ
// on HiDPI.
bool SdlBackend::SaveScreenshot(const std::string& path) {
    if (_context == nullptr) {
        Log::Error("Screenshot " + path + ": no window to read from");
        return false;
    }
    return ScreenshotWriter::Write(path, _drawableWidth, _drawableHeight);
}

} // namespace Platform
