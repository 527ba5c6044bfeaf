/*
 * Runs the game without a window, at a fixed size and frame time. Init checks both and makes a
 * context only when rendering is on; the drawing calls then depend on that context being ready.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/render/GlApi.h"

#include "platform/backend/ScreenshotWriter.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace Platform {

std::unique_ptr<Backend> MakeHeadlessBackend(bool rendering, float frameDelta, int width, int height) {
    return std::make_unique<HeadlessBackend>(rendering, frameDelta, width, height);
}

HeadlessBackend::HeadlessBackend(bool rendering, float frameDelta, int width, int height)
    : _rendering(rendering), _frameDelta(frameDelta), _width(width), _height(height) {}

HeadlessBackend::~HeadlessBackend() { DestroyContext(); }

std::string HeadlessBackend::Init() {
    // Checked before the rendering switch, so runs that draw nothing need valid values too.
    if (_frameDelta <= 0.0f) return "the headless frame time must be positive";
    if (_width <= 0 || _height <= 0) return "the headless frame size must be positive";
    if (!_rendering) return {};
    std::string error = CreateContext();
    // Whatever a failed start left behind is released at once.
    if (!error.empty()) DestroyContext();
    return error;
}


void HeadlessBackend::PollEvents() {
    Input::BeginFrame();
    Input::SetScreenSize(static_cast<float>(_width), static_cast<float>(_height));
}

void HeadlessBackend::Present() {
    // There are no buffers to swap, so the commands are only sent on their way.
    if (_contextReady) glFlush();
}

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
    if (!_contextReady) {
        Log::Error("Screenshot " + path + ": this headless run does not render (make it with rendering on)");
        return false;
    }
    // Bound again because drawing may have left another framebuffer current.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return ScreenshotWriter::Write(path, _width, _height);
}

} // namespace Platform
