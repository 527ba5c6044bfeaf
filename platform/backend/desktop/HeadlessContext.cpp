// The desktop's offscreen context for headless rendering: EGL's surfaceless platform (Mesa), with an
// OpenGL 3.3 core context drawing into a framebuffer of the backend's size.
#include <epoxy/egl.h>

#include "platform/render/GlApi.h"

#include <cstring>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"

namespace Platform {
namespace {
// Matches whole names in a space-separated list, since strstr alone also finds a name inside a
// longer one. Looking for EGL_EXT_platform in "EGL_EXT_platform_base" finds a start, but the next
// character is '_', so the search goes on. A null list, which a failed eglQueryString gives, has
// no extensions.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        // The first test keeps p[-1] from reading before the list.
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}
} // namespace

// Returns an empty string on success, otherwise the reason for the failure. The display and the
// context are stored as soon as each exists, so DestroyContext can release what a failed attempt
// leaves.
std::string HeadlessBackend::CreateContext() {
    // These extensions can be asked for without a display, and must be: eglGetPlatformDisplayEXT
    // below comes from one of them.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
        !HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        return "offscreen rendering needs EGL with EGL_MESA_platform_surfaceless (Mesa's libegl-mesa0)";
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return "could not open the EGL surfaceless display for offscreen rendering";
    }
    _display = display;
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!HasExtension(displayExtensions, "EGL_KHR_surfaceless_context")) {
        return "the EGL display cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
    }
    // EGL creates OpenGL ES contexts unless told otherwise, so this has to come before
    // eglCreateContext.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return "EGL offers no desktop OpenGL";

    // Surfaceless displays may offer no configs at all; a context without one is fine then.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call can succeed and still find nothing, hence the test of the count.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount == 0) {
        if (!HasExtension(displayExtensions, "EGL_KHR_no_config_context")) {
            return "EGL offers no OpenGL config for offscreen rendering";
        }
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return "could not create an offscreen OpenGL 3.3 core context with EGL";
    _context = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        return "could not make the offscreen OpenGL context current";
    }
    // epoxy gives the version as ten times the major plus the minor number, so 3.3 is 33. It needs
    // the context to be current.
    if (epoxy_gl_version() < 33) return "the offscreen OpenGL context is older than 3.3";

    // A context without a surface has no default framebuffer to draw into, so these buffers take
    // its place.
    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glGenRenderbuffers(1, &_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return "the offscreen framebuffer is incomplete";
    }
    // It stays bound: the renderer draws into whatever framebuffer is bound.
    glViewport(0, 0, _width, _height);
    _contextReady = true;
    return {};
}

// Works after a failed or partial CreateContext too, and a second call does nothing more, because
// the handles are null by then.
void HeadlessBackend::DestroyContext() {
    if (_context != nullptr) {
        // The GL deletes need the context current, so they come before it is released. When setup
        // stopped halfway they are skipped, and the buffers go with the context.
        if (_contextReady) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &_framebuffer);
            glDeleteRenderbuffers(1, &_colorBuffer);
            glDeleteRenderbuffers(1, &_depthBuffer);
        }
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
        _context = nullptr;
    }
    if (_display != nullptr) {
        eglTerminate(_display);
        _display = nullptr;
    }
    _contextReady = false;
    _framebuffer = _colorBuffer = _depthBuffer = 0;
}

} // namespace Platform
