#include "platform/backend/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/ScreenshotWriter.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/TextInput.h"
#include "platform/render/GlApi.h"

extern "C" {
// platform/backend/web/js/library_skarn_web.js
double skarn_web_safe_inset(int side);
}

namespace Platform {
namespace {

constexpr const char* CanvasSelector = "#canvas";
// A fixed run draws one frame in this many milliseconds of the page's time (about one per animation frame).
constexpr double FixedDrawIntervalMilliseconds = 15.0;
// Mouse events this soon after a touch are the browser's copies of it.
constexpr double TouchMouseQuietMilliseconds = 1000.0;

Key MapKey(const char* key) {
    struct Entry {
        const char* name;
        Key key;
    };
    static constexpr Entry Keys[] = {
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},   {"ArrowDown", Key::Down},
        {"a", Key::A},            {"A", Key::A},              {"d", Key::D},          {"D", Key::D},
        {" ", Key::Space},        {"Enter", Key::Enter},      {"Escape", Key::Escape}, {"BrowserBack", Key::Back},
        {"GoBack", Key::Back},
    };
    for (const Entry& entry : Keys) {
        if (std::strcmp(entry.name, key) == 0) return entry.key;
    }
    return Key::Other;
}

// The standard gamepad mapping's buttons, as the desktop maps SDL's game-controller buttons.
Key MapButton(int button) {
    switch (button) {
        case 0:  // A
        case 9: return Key::Enter;  // Start
        case 1:  // B
        case 8: return Key::Escape;  // Back (select)
        case 12: return Key::Up;
        case 13: return Key::Down;
        case 14: return Key::Left;
        case 15: return Key::Right;
        default: return Key::Other;
    }
}

bool IsCoarsePointer() {
    return EM_ASM_INT({ return (typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches) ? 1 : 0; }) != 0;
}

} // namespace

std::unique_ptr<Backend> MakeWindowBackend(const WindowOptions& options) { return std::make_unique<WebBackend>(options); }

WebBackend::WebBackend(WindowOptions options)
    : _options(std::move(options)), _frameClock(_options.FixedFrameDelta) {}

WebBackend::~WebBackend() {
    if (TextInput::Device() == &_textInput) TextInput::SetDevice(nullptr);
    if (_callbacksSet) {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_mousedown_callback(CanvasSelector, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_mousemove_callback(CanvasSelector, nullptr, true, nullptr);
        emscripten_set_touchstart_callback(CanvasSelector, nullptr, true, nullptr);
        emscripten_set_touchend_callback(CanvasSelector, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(CanvasSelector, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(CanvasSelector, nullptr, true, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_orientationchange_callback(nullptr, true, nullptr);
        emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    }
    if (_context != 0) emscripten_webgl_destroy_context(_context);
}

std::string WebBackend::Init() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // As the desktop's window: opaque, a depth buffer, no multisampling, no stencil.
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    _context = emscripten_webgl_create_context(CanvasSelector, &attributes);
    if (_context <= 0) {
        _context = 0;
        return "this browser cannot draw the game: it offers no WebGL 2 on the page's canvas";
    }
    if (emscripten_webgl_make_context_current(_context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return "could not use the WebGL 2 context";
    }

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKeyDown);
    emscripten_set_mousedown_callback(CanvasSelector, this, true, OnMouse);
    // Ups anywhere: a press that started on the canvas ends even when the button is let go outside it.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
    emscripten_set_mousemove_callback(CanvasSelector, this, true, OnMouse);
    emscripten_set_touchstart_callback(CanvasSelector, this, true, OnTouch);
    emscripten_set_touchend_callback(CanvasSelector, this, true, OnTouch);
    emscripten_set_touchmove_callback(CanvasSelector, this, true, OnTouch);
    emscripten_set_touchcancel_callback(CanvasSelector, this, true, OnTouch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnResize);
    emscripten_set_orientationchange_callback(this, true, OnOrientation);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, OnFullscreen);
    emscripten_set_visibilitychange_callback(this, true, OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnFocusChange);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnFocusChange);
    _callbacksSet = true;
    TextInput::SetDevice(&_textInput);

    UpdateSize();
    // A page opened in a background tab starts paused.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden) {
        OnVisibility(EMSCRIPTEN_EVENT_VISIBILITYCHANGE, &visibility, this);
    }
    // The browser keeps sound closed until the player acts: the device unlocks on the first tap or key.
    _audio.Open();
    return {};
}

void WebBackend::Queue(const QueuedEvent& event) {
    if (_queued < _queue.size()) {
        _queue[_queued++] = event;
        return;
    }
    // Full (a long stall): a move can be dropped, a press cannot; it takes the place of the last move.
    if (event.Kind == EventKind::PointerMove) return;
    for (std::size_t i = _queued; i-- > 0;) {
        if (_queue[i].Kind == EventKind::PointerMove) {
            std::move(_queue.begin() + static_cast<std::ptrdiff_t>(i) + 1, _queue.begin() + static_cast<std::ptrdiff_t>(_queued),
                      _queue.begin() + static_cast<std::ptrdiff_t>(i));
            _queue[_queued - 1] = event;
            return;
        }
    }
}

EM_BOOL WebBackend::OnKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    // Typing into the page's text entry: the keys are the field's (WebTextInput), not the game's.
    if (WebTextInput::HasFocus()) return false;
    const bool enter = std::strcmp(event->key, "Enter") == 0;
    if (std::strcmp(event->key, "F11") == 0 || (event->altKey && enter)) {
        if (!event->repeat) backend->ToggleFullscreen();
        return true;
    }
    backend->_audio.Unlock();
    const Key key = MapKey(event->key);
    if (key == Key::Other) return false;  // the browser's own keys (reload, zoom, ...) stay the browser's
    if (!event->repeat) backend->Queue({EventKind::KeyDown, key});
    return true;  // the game's keys do not scroll the page
}

EM_BOOL WebBackend::OnMouse(int eventType, const EmscriptenMouseEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    // The mouse events a browser makes up from a touch (it may, when the touch could not be cancelled)
    // would count the tap twice.
    if (emscripten_get_now() - backend->_lastTouchMilliseconds < TouchMouseQuietMilliseconds) return false;
    const auto x = static_cast<float>(event->targetX);
    const auto y = static_cast<float>(event->targetY);
    switch (eventType) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            backend->_audio.Unlock();
            if (event->button != 0) return false;
            backend->Queue({EventKind::PointerDown, Key::Other, x, y, Input::MouseId});
            return true;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0) return false;
            backend->Queue({EventKind::PointerUp, Key::Other, x, y, Input::MouseId});
            return false;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: backend->Queue({EventKind::PointerMove, Key::Other, x, y, Input::MouseId}); return false;
        default: return false;
    }
}

EM_BOOL WebBackend::OnTouch(int eventType, const EmscriptenTouchEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    backend->_lastTouchMilliseconds = emscripten_get_now();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const auto x = static_cast<float>(touch.targetX);
        const auto y = static_cast<float>(touch.targetY);
        switch (eventType) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                backend->Queue({EventKind::PointerDown, Key::Other, x, y, backend->_touches.Down(touch.identifier)});
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                backend->Queue({EventKind::PointerMove, Key::Other, x, y, backend->_touches.Find(touch.identifier)});
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
            case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
                const int id = backend->_touches.Find(touch.identifier);
                backend->Queue({EventKind::PointerUp, Key::Other, x, y, id});
                backend->_touches.Release(id);
                break;
            }
            default: break;
        }
    }
    // A phone's game fills its screen: asked for on the first tap's end (a request the browser allows only
    // while it handles the player's own action).
    if (eventType == EMSCRIPTEN_EVENT_TOUCHEND) backend->_audio.Unlock();
    if (eventType == EMSCRIPTEN_EVENT_TOUCHEND && !backend->_fullscreenAsked) {
        backend->_fullscreenAsked = true;
        EmscriptenFullscreenChangeEvent status;
        if (IsCoarsePointer() && emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
            status.fullscreenEnabled && !status.isFullscreen) {
            emscripten_request_fullscreen(CanvasSelector, false);
        }
    }
    // No scrolling, zooming or made-up mouse events from touches on the game (the page's touch-action:
    // none does the same). Not for a touch's start: the browser refuses that (logging an error) when it
    // has made the event uncancellable, and the mouse events it then makes are ignored above.
    return eventType != EMSCRIPTEN_EVENT_TOUCHSTART;
}

EM_BOOL WebBackend::OnResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebBackend*>(self)->_sizeChanged = true;
    return false;
}

EM_BOOL WebBackend::OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* self) {
    static_cast<WebBackend*>(self)->_sizeChanged = true;
    return false;
}

EM_BOOL WebBackend::OnFullscreen(int, const EmscriptenFullscreenChangeEvent*, void* self) {
    static_cast<WebBackend*>(self)->_sizeChanged = true;
    return false;
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (event->hidden) {
        // At once, between frames: a hidden page may get no more animation frames (or be closed), and
        // what the game does on pause (saving) must not wait for them.
        if (!backend->_paused) {
            backend->_paused = true;
            Application::ReportPause(true);
        }
    } else {
        backend->Queue({EventKind::Resumed});
    }
    return false;
}

EM_BOOL WebBackend::OnFocusChange(int eventType, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebBackend*>(self)->Queue(
        {eventType == EMSCRIPTEN_EVENT_FOCUS ? EventKind::FocusGained : EventKind::FocusLost});
    return false;
}

void WebBackend::UpdateSize() {
    _sizeChanged = false;
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(CanvasSelector, &cssWidth, &cssHeight);
    _cssWidth = std::max(1.0, cssWidth);
    _cssHeight = std::max(1.0, cssHeight);
    int width = _options.Width, height = _options.Height;
    if (_options.FixedFrameDelta <= 0.0f) {
        // Sharp on every screen: one drawn pixel per device pixel.
        const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
        width = std::max(1, static_cast<int>(std::lround(_cssWidth * ratio)));
        height = std::max(1, static_cast<int>(std::lround(_cssHeight * ratio)));
    }
    if (width != _drawableWidth || height != _drawableHeight) {
        _drawableWidth = width;
        _drawableHeight = height;
        emscripten_set_canvas_element_size(CanvasSelector, width, height);
        _redrawRequested = true;
    }
    // The page's safe area (env(safe-area-inset-*), the paddings of its #safe-area element) in CSS
    // pixels, as drawn pixels. A replay keeps the recorded session's instead (its player, Input's tap,
    // refuses these).
    const double scaleX = _drawableWidth / _cssWidth;
    const double scaleY = _drawableHeight / _cssHeight;
    _textInput.SetScale(scaleX, scaleY);
    const auto inset = [](int side) { return skarn_web_safe_inset(side); };
    const Input::Insets insets{static_cast<float>(inset(0) * scaleX), static_cast<float>(inset(1) * scaleY),
                               static_cast<float>(inset(2) * scaleX), static_cast<float>(inset(3) * scaleY)};
    const Input::Insets before = Input::SafeInsets();
    if (insets.Left != before.Left || insets.Top != before.Top || insets.Right != before.Right || insets.Bottom != before.Bottom) {
        Input::SetSafeInsets(insets);
        _redrawRequested = true;
    }
}

void WebBackend::ToggleFullscreen() {
    EmscriptenFullscreenChangeEvent status;
    if (emscripten_get_fullscreen_status(&status) != EMSCRIPTEN_RESULT_SUCCESS || !status.fullscreenEnabled) return;
    if (status.isFullscreen) {
        emscripten_exit_fullscreen();
    } else {
        emscripten_request_fullscreen(CanvasSelector, false);
    }
}

void WebBackend::PollGamepads() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::min(emscripten_get_num_gamepads(), MaxGamepads);
    for (int pad = 0; pad < count; ++pad) {
        EmscriptenGamepadEvent state;
        auto& held = _buttonsHeld[static_cast<std::size_t>(pad)];
        StickKeys& stick = _sticks[static_cast<std::size_t>(pad)];
        if (emscripten_get_gamepad_status(pad, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected) {
            held.fill(false);
            stick.Reset();
            continue;
        }
        const int buttons = std::min(state.numButtons, GamepadButtons);
        for (int b = 0; b < buttons; ++b) {
            const bool down = state.digitalButton[b] != 0;
            if (down && !held[static_cast<std::size_t>(b)]) {
                if (const Key key = MapButton(b); key != Key::Other) Input::PushKeyDown(key);
            }
            held[static_cast<std::size_t>(b)] = down;
        }
        if (state.numAxes > 0) {
            if (const Key key = stick.Update(state.axis[0]); key != Key::Other) Input::PushKeyDown(key);
        }
    }
}

void WebBackend::PollEvents() {
    Input::BeginFrame();
    if (_sizeChanged) UpdateSize();
    // Positions come in CSS pixels of the canvas; the game works in drawn pixels.
    const float scaleX = static_cast<float>(_drawableWidth / _cssWidth);
    const float scaleY = static_cast<float>(_drawableHeight / _cssHeight);
    for (std::size_t i = 0; i < _queued; ++i) {
        const QueuedEvent& event = _queue[i];
        switch (event.Kind) {
            case EventKind::KeyDown: Input::PushKeyDown(event.KeyValue); break;
            case EventKind::PointerDown: Input::PushPointerDown(event.X * scaleX, event.Y * scaleY, event.Id); break;
            case EventKind::PointerUp: Input::PushPointerUp(event.X * scaleX, event.Y * scaleY, event.Id); break;
            case EventKind::PointerMove: Input::PushPointerMove(event.X * scaleX, event.Y * scaleY, event.Id); break;
            case EventKind::Resumed:
                if (_paused) {
                    _paused = false;
                    Application::ReportPause(false);
                }
                break;
            case EventKind::FocusGained: Application::ReportFocus(true); break;
            case EventKind::FocusLost:
                // Buttons and fingers held while the focus goes will not send their ups to us.
                Input::ReleaseAllPointers();
                _touches.ReleaseAll();
                Application::ReportFocus(false);
                break;
        }
    }
    _queued = 0;
    _textInput.Flush();
    PollGamepads();
    Input::SetScreenSize(static_cast<float>(_drawableWidth), static_cast<float>(_drawableHeight));
}

float WebBackend::NextFrameDelta() { return _frameClock.Next(emscripten_get_now() / 1000.0); }

bool WebBackend::WantsDrawing() {
    if (_options.FixedFrameDelta <= 0.0f) return true;
    const double now = emscripten_get_now();
    if (_drawNext) {
        _drawNext = false;
        _lastDrawnMilliseconds = now;
        return true;
    }
    if (now - _lastDrawnMilliseconds < FixedDrawIntervalMilliseconds) return false;
    _lastDrawnMilliseconds = now;
    return true;
}

bool WebBackend::TakeRedrawRequest() {
    const bool requested = _redrawRequested;
    _redrawRequested = false;
    return requested;
}

bool WebBackend::SaveScreenshot(const std::string& path) {
    if (_context == 0) {
        Log::Error("Screenshot " + path + ": no canvas to read from");
        return false;
    }
    return ScreenshotWriter::Write(path, _drawableWidth, _drawableHeight);
}

} // namespace Platform
