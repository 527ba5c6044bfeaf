#include "platform/render/GlApi.h"

namespace Platform {

const char* GlApi::ShaderHeader() {
#if defined(__EMSCRIPTEN__)
    // High precision everywhere, as the desktop's GLSL has: the same look and the same fog bands.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

std::string GlApi::CheckContext() {
#if defined(__EMSCRIPTEN__)
    // The web backend makes only WebGL 2 contexts, which are OpenGL ES 3.0.
    return {};
#else
    if (epoxy_gl_version() >= 33) return {};
    return "the renderer needs OpenGL 3.3 (the context offers " + std::to_string(epoxy_gl_version()) + ")";
#endif
}

} // namespace Platform
