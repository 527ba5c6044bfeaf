#pragma once
// The OpenGL API of this platform, for the sources of platform/ that draw: desktop OpenGL 3.3 core with
// its functions loaded by libepoxy, or OpenGL ES 3.0 (WebGL 2) in the browser build, whose functions
// the runtime provides. The renderer uses only what both have.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace Platform {

class GlApi {
public:
    // The first lines of every shader on this platform: the GLSL version (3.30 core, or 3.00 es) and, for
    // ES, the precisions, so one set of shader sources compiles on both.
    static const char* ShaderHeader();
    // Empty when the current context has what the renderer needs (OpenGL 3.3, or ES 3.0), else why not.
    static std::string CheckContext();
};

} // namespace Platform
