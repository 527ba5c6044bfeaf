#include "platform/backend/headless/HeadlessBackend.h"

namespace Platform {

// The browser build runs headless without drawing (node, the test programs): it has no offscreen context.
std::string HeadlessBackend::CreateContext() { return "a headless run in the browser build cannot render"; }
void HeadlessBackend::DestroyContext() {
    _contextReady = false;
    _display = _context = nullptr;
    _framebuffer = _colorBuffer = _depthBuffer = 0;
}

} // namespace Platform
